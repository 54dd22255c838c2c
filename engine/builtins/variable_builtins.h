// builtins/variable_builtins.h: reaching global and instance variables by name at run time.
#pragma once

// Registers the seven variable_global_* and variable_instance_* builtins.
void RegisterVariableBuiltins();
