// io/file_builtins.cpp: registration of the file area's builtins in their fixed order, and
// the area's shut-down.
#include "io/file_builtins.h"

#include "io/file_builtins_internal.h"
#include "io/http_builtins.h"

#include <cstring>

namespace {

// Connects the script names of the file area to their functions through one table, which
// registration walks from top to bottom. The HTTP builtins are registered partway through that
// walk, so their place depends on a row of the table. Registration begins by closing binary and
// text files, and the shut-down does the same and also ends the file search.
struct FileBuiltinEntry {
    const char* name;
    TBuiltinFunction function;
    // Must cover the highest argument index the function reads: F_FileBinSeek uses args 0 and 1,
    // so its row has 2. The file_text_ rows that act on an open file count its handle, which is
    // why file_text_close has 1 and file_close has 0.
    int argc;
    // Rows with three values leave this at 0; load_csv is the only one that sets it.
    uint8_t flags = 0;
};

// Row order is registration order, so moving a row changes the sequence in which register_builtin
// sees the names.
const FileBuiltinEntry kFileBuiltins[] = {
    {"file_bin_open", F_FileBinOpen, 2},
    {"file_bin_rewrite", F_FileBinRewrite, 1},
    {"file_bin_close", F_FileBinClose, 1},
    {"file_bin_position", F_FileBinPosition, 1},
    {"file_bin_size", F_FileBinSize, 1},
    {"file_bin_seek", F_FileBinSeek, 2},
    {"file_bin_read_byte", F_FileBinReadByte, 1},
    {"file_bin_write_byte", F_FileBinWriteByte, 2},
    {"file_text_open_from_string", F_FileTextOpenFromString, 1},
    {"file_text_open_read", F_FileTextOpenRead, 1},
    {"file_text_open_write", F_FileTextOpenWrite, 1},
    {"file_text_open_append", F_FileTextOpenAppend, 1},
    {"file_text_close", F_FileTextClose, 1},
    {"file_text_read_string", F_FileTextReadString, 1},
    {"file_text_read_real", F_FileTextReadReal, 1},
    {"file_text_readln", F_FileTextReadln, 1},
    {"file_text_eof", F_FileTextEof, 1},
    {"file_text_eoln", F_FileTextEoln, 1},
    {"file_text_write_string", F_FileTextWriteString, 2},
    {"file_text_write_real", F_FileTextWriteReal, 2},
    {"file_text_writeln", F_FileTextWriteln, 1},
    {"file_open_read", F_FileOpenRead, 1},
    {"file_open_write", F_FileOpenWrite, 1},
    {"file_open_append", F_FileOpenAppend, 1},
    {"file_close", F_FileClose, 0},
    {"file_read_string", F_FileReadString, 0},
    {"file_read_real", F_FileReadReal, 0},
    {"file_readln", F_FileReadln, 0},
    {"file_eof", F_FileEof, 0},
    {"file_write_string", F_FileWriteString, 1},
    {"file_write_real", F_FileWriteReal, 1},
    {"file_writeln", F_FileWriteln, 0},
    {"file_exists", F_FileExists, 1},
    {"file_delete", F_FileDelete, 1},
    {"file_rename", F_FileRename, 2},
    {"file_copy", F_FileCopy, 2},
    {"directory_exists", F_DirectoryExists, 1},
    {"directory_create", F_DirectoryCreate, 1},
    {"directory_destroy", F_DirectoryDestroy, 1},
    {"file_find_first", F_FileFindFirst, 2},
    {"file_find_next", F_FileFindNext, 0},
    {"file_find_close", F_FileFindClose, 0},
    {"file_attributes", F_FileAttributes, 2},
    {"filename_name", F_FilenameName, 1},
    {"filename_path", F_FilenamePath, 1},
    {"filename_dir", F_FilenameDir, 1},
    {"filename_drive", F_FilenameDrive, 1},
    {"filename_ext", F_FilenameExt, 1},
    {"filename_change_ext", F_FilenameChangeExt, 2},
    {"execute_program", F_ExecuteProgram, 3},
    {"execute_shell", F_ExecuteShell, 2},
    {"parameter_count", F_ParameterCount, 0},
    {"parameter_string", F_ParameterString, 1},
    {"environment_get_variable", F_EnvironmentGetVariable, 1},
    {"ini_open_from_string", F_IniOpenFromString, 1},
    {"ini_open", F_IniOpen, 1},
    {"ini_close", F_IniClose, 0},
    {"ini_read_string", F_IniReadString, 3},
    {"ini_read_real", F_IniReadReal, 3},
    {"ini_write_string", F_IniWriteString, 3},
    {"ini_write_real", F_IniWriteReal, 3},
    {"ini_key_exists", F_IniKeyExists, 2},
    {"ini_section_exists", F_IniSectionExists, 1},
    {"ini_key_delete", F_IniKeyDelete, 2},
    {"ini_section_delete", F_IniSectionDelete, 1},
    {"json_encode", F_JsonEncode, 1},
    {"json_decode", F_JsonDecode, 1},
    {"zip_unzip", F_ZipUnzip, 2},
    {"load_csv", F_LoadCsv, 1, 1},
};

}  // namespace

void RegisterFileBuiltins()
{
    // Handles still open from before stop being valid here, so the builtins start with empty
    // binary and text tables even if registration runs again.
    FileBin_CloseAll();
    FileText_CloseAll();
    for (const FileBuiltinEntry& e : kFileBuiltins) {
        // The json_encode row is the trigger as well as an entry: ini_section_delete is
        // registered, then the HTTP group, then json_encode itself. Renaming or removing that row
        // would leave the HTTP builtins out, and a second row of that name would register them
        // twice.
        if (std::strcmp(e.name, "json_encode") == 0)
            RegisterHttpBuiltins();  // the HTTP builtins sit between ini and JSON
        register_builtin(e.name, e.function, e.argc, e.flags);
    }
}

void CloseAllFiles()
{
    // Binary records are reset rather than just closed, so their handles are refused afterwards
    // and a later open starts again at 1.
    FileBin_CloseAll();
    FileText_CloseAll();
    // The search is ended only here; registration leaves it alone.
    FileFind_Close();
}
