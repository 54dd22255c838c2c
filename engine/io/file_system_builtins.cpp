// io/file_system_builtins.cpp: files and folders by name (existence, delete, rename, copy,
// folders, search), the pieces of a file name, the command-line parameters and environment
// variables, and the argument helpers of the file area's builtins. Changes happen only in the
// save area.
#include "core/arg_readers.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "ds/ds_list.h"
#include "io/file_builtins.h"
#include "io/file_builtins_internal.h"
#include "io/file_names.h"
#include "io/save_area.h"
#include "io/whole_file.h"
#include "platform/files.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The file search: names found by file_find_first, in order, and the one returned last.
struct FileFindState {
    // Set when file_find_first found at least one name.
    bool active = false;
    // Owned by the search; FileFind_Close frees it.
    FileList names;
    // Position of the name returned last; equal to names.count once the search has run out.
    int32_t index = 0;
};
// There is one search for the whole program, so starting another drops the names of the one
// before.
FileFindState s_find;

}  // namespace

const char* FileArg_Name(const RValue* args, int pos)
{
    const char* text = arg_string(args, pos);
    const RValue* v = &args[pos];
    // The check gets the stored length because the text as a C string ends at the first NUL: a
    // name holding a.txt, a NUL and .png would otherwise pass as a.txt. Numbers skip the check,
    // having no stored string.
    if (text && rvalue_kind(v) == VALUE_STRING && v->pStr &&
        !SaveArea_NameIsValid(text, static_cast<size_t>(v->pStr->m_length)))
        return nullptr;
    return text;
}

const char* FileArg_TextOrNull(const RValue* args, int pos)
{
    const RValue* v = &args[pos];
    if (rvalue_kind(v) != VALUE_STRING || !v->pStr)
        return nullptr;
    // This points into the argument's own string, so it must not be freed or kept longer than that
    // string.
    return v->pStr->m_text;
}

bool FileArg_Locate(char* out, const char* name)
{
    // The save area is asked first, so a saved file hides a packaged one of the same name. The out
    // buffer needs SAVE_PATH_MAX characters, as the callers here provide.
    if (SaveFileExists(name))
        return MapSavePath(out, name);
    if (BundleFileExists(name))
        return MapReadPath(out, name);
    out[0] = '\0';
    return false;
}

FILE_BUILTIN(F_FileExists)
{
    const char* name = FileArg_Name(args, 0);
    rvalue_set_real(result, BundleFileExists(name) || SaveFileExists(name) ? 1 : 0);
}

FILE_BUILTIN(F_FileDelete)
{
    const char* name = FileArg_Name(args, 0);
    // A packaged file is not touched, so file_exists can still give 1 after a successful delete
    // when the name is also packaged.
    rvalue_set_real(result, SaveFileExists(name) && DeleteSaveFile(name) ? 1 : 0);
}

FILE_BUILTIN(F_FileRename)
{
    const char* from = FileArg_Name(args, 0);
    const char* to = FileArg_Name(args, 1);
    char fromPath[SAVE_PATH_MAX], toPath[SAVE_PATH_MAX];
    // The order matters: each path buffer is filled by its mapping before Platform_Rename reads
    // it, and a failed step stops the chain. A file that is just packaged gives 0.
    bool ok = SaveFileExists(from) && SaveArea_MapForWrite(fromPath, from) && SaveArea_MapForWrite(toPath, to) &&
              Platform_Rename(fromPath, toPath);
    rvalue_set_real(result, ok ? 1 : 0);
}

FILE_BUILTIN(F_FileCopy)
{
    const char* from = FileArg_Name(args, 0);
    const char* to = FileArg_Name(args, 1);
    // Failure is set up front so that the early returns below report it. Success is 0 here, unlike
    // the 1 of the delete and rename builtins.
    rvalue_set_real(result, -1);
    char source[SAVE_PATH_MAX], dest[SAVE_PATH_MAX];
    int length = 0;
    // The whole source is in memory before the destination is opened.
    void* bytes = FileArg_Locate(source, from) ? ReadWholeFile(source, &length) : nullptr;
    if (!bytes) {
        g_OutputConsole->Output("Unable to open source file %s\n", from ? from : "");
        return;
    }
    bool ok = SaveArea_MapForWrite(dest, to);
    if (ok) {
        // The folder has to exist before a file can be created in it.
        CreateParentDirectory(dest);
        ok = WriteWholeFile(dest, bytes, length);
    }
    // Freed before the result is looked at, so that the failure return does not leak the block.
    MemFree(bytes);
    if (!ok) {
        g_OutputConsole->Output("Unable to open destination file %s\n", to ? to : "");
        return;
    }
    rvalue_set_real(result, 0);
}

FILE_BUILTIN(F_DirectoryExists)
{
    const char* name = FileArg_Name(args, 0);
    char save[SAVE_PATH_MAX], read[SAVE_PATH_MAX];
    bool found = (MapSavePath(save, name) && Platform_DirectoryExists(save)) ||
                 (MapReadPath(read, name) && Platform_DirectoryExists(read));
    rvalue_set_real(result, found ? 1 : 0);
}

FILE_BUILTIN(F_DirectoryCreate)
{
    const char* name = FileArg_Name(args, 0);
    char path[SAVE_PATH_MAX];
    // A folder that already exists counts as success, since File_MakeDirectories returns true for
    // it.
    rvalue_set_real(result, SaveArea_MapForWrite(path, name) && File_MakeDirectories(path) ? 1 : 0);
}

FILE_BUILTIN(F_DirectoryDestroy)
{
    const char* name = FileArg_Name(args, 0);
    char path[SAVE_PATH_MAX];
    // A name that cannot be mapped is passed over silently, and the result is not set in either
    // case.
    if (SaveArea_MapForWrite(path, name))
        File_DirectoryDestroy(path);
}

// Adds the names that a mapped mask matches, each once, without "." and "..". The area's
// own folder at the front of the mask is matched literally, whatever characters it holds.
static void FileFind_Collect(const char* mask, const std::string& area)
{
    std::string pattern;
    // The length of the area's folder when the mask starts with it, else 0, which leaves the whole
    // mask to be read as a pattern.
    size_t literal = area.size() <= std::strlen(mask) && std::strncmp(mask, area.c_str(), area.size()) == 0 ? area.size() : 0;
    for (size_t i = 0; i < literal; ++i) {
        if (std::strchr("*?[]\\", mask[i]))
            pattern += '\\';
        pattern += mask[i];
    }
    pattern += mask + literal;
    // The folder of each match is dropped, so scripts get bare names and cannot tell which area a
    // name came from.
    for (const std::string& match : Platform_Glob(pattern.c_str()))
        FileList_Add(&s_find.names, File_GetName(match.c_str()).c_str());
}

void FileFind_Close()
{
    FileList_Free(&s_find.names);
    s_find.active = false;
    s_find.index = 0;
}

FILE_BUILTIN(F_FileFindFirst)
{
    // This must come before the collecting, which adds to s_find.names and would otherwise mix in
    // the names of the last search.
    FileFind_Close();
    const char* mask = FileArg_Name(args, 0);
    char save[SAVE_PATH_MAX], read[SAVE_PATH_MAX];
    // The save area's names are collected ahead of the packaged ones; a mask that one area cannot
    // map is still tried in the other.
    if (MapSavePath(save, mask))
        FileFind_Collect(save, SaveArea_SaveDirectory());
    if (MapReadPath(read, mask))
        FileFind_Collect(read, SaveArea_ProgramDirectory());
    // With no match the search stays inactive and file_find_next goes on giving the empty text.
    s_find.active = s_find.names.count > 0;
    RValue_SetString(result, s_find.active ? s_find.names.names[0] : "");
}

FILE_BUILTIN(F_FileFindNext)
{
    // The index moves before the name is read. With two names, file_find_first gives names[0], the
    // next call names[1], and the one after sets the index to 2 and gives the empty text, as do
    // later calls.
    if (s_find.active && s_find.index + 1 < s_find.names.count) {
        RValue_SetString(result, s_find.names.names[++s_find.index]);
        return;
    }
    if (s_find.active)
        s_find.index = s_find.names.count;
    RValue_SetString(result, "");
}

FILE_BUILTIN(F_FileFindClose)
{
    FileFind_Close();
}

FILE_BUILTIN(F_FileAttributes)
{
    rvalue_set_real(result, 0);
}

FILE_BUILTIN(F_FilenameName)
{
    RValue_SetString(result, File_GetName(arg_string(args, 0)).c_str());
}

// The folder part of a name for filename_path and filename_dir; a bare name of a file in
// the save area or among the packaged files gives the folder it is in there.
static bool Filename_Folder(const RValue* args, const char* builtin, std::string& out)
{
    // A number is refused here rather than converted, unlike in filename_name. On false the
    // callers return without setting a result.
    const char* name = FileArg_TextOrNull(args, 0);
    if (!name) {
        std::string message = std::string("null string passed to ") + builtin;
        runtime_error(message.c_str(), true);
        return false;
    }
    out = File_GetPath(name);
    // Besides bare names this also takes in names whose one separator is the first character, such
    // as /c.txt. If the file is found in neither place, the folder stays empty and that still
    // counts as success.
    if (out.empty()) {
        char path[SAVE_PATH_MAX];
        if (FileArg_Locate(path, name))
            out = File_GetPath(path);
    }
    return true;
}

FILE_BUILTIN(F_FilenamePath)
{
    std::string folder;
    if (!Filename_Folder(args, "filename_path", folder))
        return;
    // a/b/c.txt gives a/b/ with the slash added back. The temporary string lives until the end of
    // the full expression, so the pointer is valid during the call.
    RValue_SetString(result, folder.empty() ? "" : (folder + "/").c_str());
}

FILE_BUILTIN(F_FilenameDir)
{
    std::string folder;
    if (!Filename_Folder(args, "filename_dir", folder))
        return;
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    RValue_SetString(result, folder.c_str());
}

FILE_BUILTIN(F_FilenameDrive)
{
    RValue_SetString(result, File_GetDrive(arg_string(args, 0)).c_str());
}

FILE_BUILTIN(F_FilenameExt)
{
    RValue_SetString(result, File_GetExtension(arg_string(args, 0)).c_str());
}

FILE_BUILTIN(F_FilenameChangeExt)
{
    const char* nameText = arg_string(args, 0);
    std::string name = nameText ? nameText : "";
    const char* extText = arg_string(args, 1);
    std::string ext = extText ? extText : "";
    // With a dot present, everything from the last one on is replaced by ext as given: a.txt and
    // .bak give a.bak. Without one a dot is supplied when ext lacks it: save and bak give
    // save.bak, while an empty ext leaves the name alone.
    size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name = name.substr(0, dot) + ext;
    else if (ext.empty() || ext[0] == '.')
        name += ext;
    else
        name += "." + ext;
    RValue_SetString(result, name.c_str());
}

FILE_BUILTIN(F_ExecuteProgram)
{
    // No program is started; the request goes to the console and the script gets -1.
    const char* program = FileArg_TextOrNull(args, 0);
    g_OutputConsole->Output("Cannot execute %s\n", program ? program : "");
    rvalue_set_real(result, -1);
}

FILE_BUILTIN(F_ExecuteShell)
{
    const char* program = FileArg_TextOrNull(args, 0);
    // An argument that is no text gives 0 without a console line, which sets it apart from the -1
    // of a refused program.
    if (!program) {
        rvalue_set_real(result, 0);
        return;
    }
    g_OutputConsole->Output("Cannot execute %s\n", program);
    rvalue_set_real(result, -1);
}

namespace {
const std::vector<std::string> kNoParameters;
// Not null at any time, so the parameter builtins use it without a check.
const std::vector<std::string>* s_parameters = &kNoParameters;
}  // namespace

// Points the parameter builtins at the runner's tokens.
void FileBuiltins_SetParameters(const std::vector<std::string>* parameters)
{
    // The pointer is kept, not a copy, so the caller's list must outlive its use by the builtins.
    s_parameters = parameters ? parameters : &kNoParameters;
}

FILE_BUILTIN(F_ParameterCount)
{
    rvalue_set_real(result, static_cast<double>(s_parameters->size()));
}

FILE_BUILTIN(F_ParameterString)
{
    const std::vector<std::string>& parameters = *s_parameters;
    int64_t index = arg_int64(args, 0);
    // The range is tested on the signed value, before the cast to size_t would turn -1 into a huge
    // index. With 3 tokens, 0 to 2 are valid and any other index gives the empty text.
    bool inside = index >= 0 && index < static_cast<int64_t>(parameters.size());
    RValue_SetString(result, inside ? parameters[static_cast<size_t>(index)].c_str() : "");
}

FILE_BUILTIN(F_EnvironmentGetVariable)
{
    std::optional<std::string> value = Env_GetVariable(arg_string(args, 0));
    // A variable that is not set and one set to nothing both give the empty text.
    RValue_SetString(result, value ? value->c_str() : "");
}
