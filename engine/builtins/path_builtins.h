// builtins/path_builtins.h: the path builtins: creating, duplicating, assigning, appending and
// deleting paths, querying them and their points, editing points and transforming them.
#pragma once

// Registers the path builtins.
void RegisterPathBuiltins();
