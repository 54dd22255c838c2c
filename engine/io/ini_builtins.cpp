// io/ini_builtins.cpp: the ini builtins over one current document: open from a file or a
// text, read, write, test, delete, and close (writing a changed file document back).
#include "io/ini_builtins.h"

#include "core/arg_readers.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "core/value_text.h"
#include "io/file_builtins_internal.h"
#include "io/ini_file.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Owned here and null when nothing is open. At most one document exists at a time, so both open
// builtins close the old one before they make a new one.
IniFile* s_current = nullptr;
const char* const kReadUndefined = "Trying to read from undefined INI file";
const char* const kChangeUndefined = "Trying to change undefined INI file";
}  // namespace

IniFile* Ini_Current()
{
    return s_current;
}

// Unlike F_IniClose, this drops the text that Flush returns; all that remains is the write to
// file, which Flush does only for a changed document that has a file name.
void Ini_CloseCurrent()
{
    if (!s_current)
        return;
    s_current->Flush();
    delete s_current;
    s_current = nullptr;
}

// The current document, or none after the runtime error.
static IniFile* Ini_Require(const char* message)
{
    if (!s_current)
        runtime_error(message, false);
    return s_current;
}

// The name is checked before the old document is closed, so a null name leaves that document
// current. The result of Open is ignored: when no file can be read, an empty document that
// remembers the name becomes current, and later writes can still be saved under it.
FILE_BUILTIN(F_IniOpen)
{
    const char* name = FileArg_Name(args, 0);
    if (!name)
        return;
    Ini_CloseCurrent();
    s_current = new IniFile;
    s_current->Open(name);
}

// A document made this way has no file name, so changes to it reach the caller only as the text
// that ini_close returns.
FILE_BUILTIN(F_IniOpenFromString)
{
    const char* text = FileArg_TextOrNull(args, 0);
    Ini_CloseCurrent();
    s_current = new IniFile;
    s_current->LoadFromText(text ? text : "");
}

FILE_BUILTIN(F_IniClose)
{
    if (!s_current) {
        RValue_SetString(result, "");
        return;
    }
    // Flush returns the text by value, so it outlives the document deleted next.
    std::string text = s_current->Flush();
    delete s_current;
    s_current = nullptr;
    RValue_SetString(result, text.c_str());
}

FILE_BUILTIN(F_IniReadString)
{
    IniFile* ini = Ini_Require(kReadUndefined);
    if (!ini)
        return;
    const char* value = ini->FindKey(FileArg_TextOrNull(args, 0), FileArg_TextOrNull(args, 1));
    if (value) {
        RValue_SetString(result, value);
        return;
    }
    // The default may be of another kind than string, so it is turned into text in a buffer that
    // this function must free.
    char* buffer = nullptr;
    char* cursor = nullptr;
    int32_t capacity = 0;
    rvalue_to_text(&cursor, &buffer, &capacity, &args[2]);
    RValue_SetString(result, buffer ? buffer : "");
    MemFree(buffer);
}

// The default stands in only for an absent key. A value that atof can't read gives 0, and "12abc"
// gives 12.
double ini_read_real_native(const char* section, const char* key, double def)
{
    IniFile* ini = Ini_Require(kReadUndefined);
    const char* value = ini ? ini->FindKey(section, key) : nullptr;
    return value ? std::atof(value) : def;
}

FILE_BUILTIN(F_IniReadReal)
{
    double def = arg_real(args, 2);
    rvalue_set_real(result, ini_read_real_native(FileArg_TextOrNull(args, 0), FileArg_TextOrNull(args, 1), def));
}

FILE_BUILTIN(F_IniWriteString)
{
    IniFile* ini = Ini_Require(kReadUndefined);
    if (ini)
        ini->WriteString(FileArg_TextOrNull(args, 0), FileArg_TextOrNull(args, 1), arg_string(args, 2));
}

FILE_BUILTIN(F_IniWriteReal)
{
    IniFile* ini = Ini_Require(kReadUndefined);
    if (!ini)
        return;
    // Reals are stored with six decimals, so 1.5 becomes "1.500000".
    char text[256];
    std::snprintf(text, sizeof text, "%f", arg_real(args, 2));
    ini->WriteString(FileArg_TextOrNull(args, 0), FileArg_TextOrNull(args, 1), text);
}

FILE_BUILTIN(F_IniKeyExists)
{
    IniFile* ini = Ini_Require(kReadUndefined);
    if (ini)
        rvalue_set_real(result, ini->FindKey(FileArg_TextOrNull(args, 0), FileArg_TextOrNull(args, 1)) ? 1 : 0);
}

// A section without keys counts as existing, since only its header is looked up.
FILE_BUILTIN(F_IniSectionExists)
{
    IniFile* ini = Ini_Require(kReadUndefined);
    if (ini)
        rvalue_set_real(result, ini->FindSection(FileArg_TextOrNull(args, 0)) ? 1 : 0);
}

// An absent key or section is no error, and the document then stays unmarked, so closing it
// doesn't rewrite the file for this call.
FILE_BUILTIN(F_IniKeyDelete)
{
    IniFile* ini = Ini_Require(kChangeUndefined);
    if (ini)
        ini->DeleteKey(FileArg_TextOrNull(args, 0), FileArg_TextOrNull(args, 1));
}

FILE_BUILTIN(F_IniSectionDelete)
{
    IniFile* ini = Ini_Require(kChangeUndefined);
    if (ini)
        ini->DeleteSection(FileArg_TextOrNull(args, 0));
}
