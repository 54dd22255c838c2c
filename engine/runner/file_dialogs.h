// runner/file_dialogs.h: the open and save file dialogs of get_open_filename and its kin: the
// filter text ("description|*.txt;*.doc|description|*.png") turned into extensions, the
// platform's chooser run, and a chosen file let through the file layer's allow lists.
#pragma once
#include <string>
#include <vector>

// The extensions a filter allows, in order; empty when it allows every file (no field, a
// single "*", "*.", "*.*" or ".*", or patterns that give no extension).
std::vector<std::string> FileFilter_Parse(const char* filter);
// Runs an open (save) dialog; the chosen path, or "" when the player cancelled or no chooser is
// installed (said once on the output console). Any argument may be null. The game window's
// events are pumped while the chooser is open.
std::string FileDialog_GetOpenFileName(const char* filter, const char* name, const char* directory, const char* title);
std::string FileDialog_GetSaveFileName(const char* filter, const char* name, const char* directory, const char* title);
// Replaces what runs about every 50 ms while a chooser is open (null: the window's event pump).
void FileDialog_SetPump(void (*pump)());
