// io/ini_builtins.h: the one current ini document of the ini builtins, and the direct entry
// that compiled code calls for typed ini reads.
#pragma once

class IniFile;

// ini_read_real without the dispatcher: atof of the key's value, or def when the key is
// absent; reports "Trying to read from undefined INI file" and gives def without a document.
double ini_read_real_native(const char* section, const char* key, double def);
// The current document, or none.
IniFile* Ini_Current();
