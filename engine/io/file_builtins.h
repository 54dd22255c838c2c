// io/file_builtins.h: registration and shut-down of the file area's builtins (text, binary
// and single-file handles, file system and file names, ini documents, JSON, zip and CSV).
#pragma once
#include <string>
#include <vector>

// Clears the file handle tables and registers every builtin of the file area.
void RegisterFileBuiltins();
// Shut-down: writes and closes every binary, text and single file still open.
void CloseAllFiles();
// Installs the command-line tokens that parameter_count and parameter_string read (the runner's
// parse installs its list; until then there are none). Null restores the empty list.
void FileBuiltins_SetParameters(const std::vector<std::string>* parameters);
