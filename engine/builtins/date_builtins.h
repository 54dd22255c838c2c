// builtins/date_builtins.h: making, testing, taking apart, shifting, comparing and formatting
// date values, and the choice of local time or UTC.
#pragma once

// Registers the forty-nine date builtins.
void RegisterDateBuiltins();
