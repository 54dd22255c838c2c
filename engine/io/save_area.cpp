// io/save_area.cpp: file-name mapping to the save area and the packaged files, and the
// allow lists for paths the player chose outside them.
#include "io/save_area.h"

#include "core/console.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

FileAccessList g_FileReadList;
FileAccessList g_FileWriteList;

namespace {
std::string s_programDir = "/";  // with trailing '/'
std::string s_workingDir;        // with trailing '/', empty while unset
std::string s_saveDir;           // with trailing '/'
std::string s_saveDirReal;       // real path of the save area, without trailing '/'
bool s_saveDirKnown = false;
SaveProblem s_areaProblem;       // why the save area can't be used (SAVE_FINE: it can)
int s_lockFd = -1;               // the save area's lock while this instance holds it
}  // namespace

// Resolves ".", ".." and empty components of an absolute path; the result starts with '/'
// and has no trailing '/' (except the root itself).
static std::string SaveArea_Normalise(const std::string& path)
{
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos)
            j = path.size();
        std::string part = path.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

// The standardised absolute form of a name, or false when it is refused.
static bool SaveArea_Standardise(const char* name, std::string& out)
{
    out.clear();
    if (!name)
        return false;
    size_t len = strnlen(name, SAVE_PATH_MAX);
    if (len == 0 || len >= SAVE_PATH_MAX)
        return false;
    std::string s(name, len);
    for (char& c : s)  // before anything else, so "..\" climbs like "../"
        if (c == '\\')
            c = '/';
    if (s[0] == '~' && (s.size() == 1 || s[1] == '/')) {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return false;
        s = std::string(home) + s.substr(1);
    }
    if (s[0] != '/')
        s = (s_workingDir.empty() ? s_programDir : s_workingDir) + s;
    out = SaveArea_Normalise(s);
    // A component longer than any file system takes names nothing that could be written.
    for (size_t at = 1, end; at < out.size(); at = end + 1) {
        end = out.find('/', at);
        if (end == std::string::npos)
            end = out.size();
        if (end - at > SAVE_NAME_MAX) {
            out.clear();
            return false;
        }
    }
    return out.size() < SAVE_PATH_MAX;
}

// True when path lies strictly inside folder (given with a trailing '/').
static bool SaveArea_Under(const std::string& path, const std::string& folderSlash)
{
    return !folderSlash.empty() && path.size() > folderSlash.size() &&
           path.compare(0, folderSlash.size(), folderSlash) == 0;
}

// True when path is folder itself or lies below it (folder without a trailing '/').
static bool SaveArea_WithinFolder(const std::string& path, const std::string& folder)
{
    if (folder.empty())
        return false;
    if (folder == "/")
        return path[0] == '/';
    return path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// Copies a result into a SAVE_PATH_MAX buffer; false (empty buffer) for an empty result.
static bool SaveArea_Emit(char* out, const std::string& path)
{
    if (!out)
        return false;
    if (path.empty() || path.size() >= SAVE_PATH_MAX) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

void SaveArea_SetProgramDirectory(const char* folder)
{
    std::string f = folder ? folder : "";
    for (char& c : f)
        if (c == '\\')
            c = '/';
    if (f.empty()) {
        s_programDir.assign(1, '/');
        s_workingDir.clear();
        return;
    }
    if (f[0] != '/')
        f.insert(0, Platform_CurrentDirectory() + "/");
    f = SaveArea_Normalise(f);
    s_programDir = f == "/" ? f : f + "/";
    s_workingDir = s_programDir;
}

const std::string& SaveArea_ProgramDirectory()
{
    return s_programDir;
}

const std::string& SaveArea_WorkingDirectory()
{
    return s_workingDir;
}

// Locks the save area for this instance, or notes that another one holds it; the holder
// removes what interrupted writes left behind.
static void SaveArea_Claim()
{
    bool busy = false;
    if (Platform_LockFolder(s_saveDir.c_str(), &s_lockFd, &busy)) {
        Platform_RemoveStaleTempFiles(s_saveDir.c_str());
    } else if (busy) {
        s_areaProblem = SaveProblem{SAVE_LOCKED, EWOULDBLOCK, s_saveDir};
        g_OutputConsole->Output("Another instance of the game is using the save area %s: this one saves nothing.\n",
                                s_saveDir.c_str());
    }
}

const std::string& SaveArea_SaveDirectory()
{
    if (!s_saveDirKnown) {
        s_saveDirKnown = true;
        s_saveDir.clear();
        s_saveDirReal.clear();
        s_areaProblem = SaveProblem{};
        std::string dir = Platform_SaveAreaPath();
        errno = 0;
        if (!dir.empty() && Platform_EnsureSaveArea()) {
            s_saveDir = SaveArea_Normalise(dir);
            if (s_saveDir != "/")
                s_saveDir += "/";
            Platform_RealPath(s_saveDir.c_str(), s_saveDirReal);
            SaveArea_Claim();
        } else {
            s_areaProblem = SaveProblem{SAVE_NO_AREA, dir.empty() ? ENOENT : errno ? errno : ENOTDIR, dir};
        }
    }
    return s_saveDir;
}

std::string SaveArea_PackageFolder()
{
    const std::string& save = SaveArea_SaveDirectory();
    return save.empty() ? save : save + "game";
}

SaveProblem SaveArea_Problem()
{
    SaveArea_SaveDirectory();
    return s_areaProblem;
}

void SaveArea_Reset()
{
    s_programDir.assign(1, '/');
    s_workingDir.clear();
    s_saveDir.clear();
    s_saveDirReal.clear();
    s_saveDirKnown = false;
    s_areaProblem = SaveProblem{};
    Platform_UnlockFolder(s_lockFd);
    s_lockFd = -1;
    FileAccessList_Clear(&g_FileReadList);
    FileAccessList_Clear(&g_FileWriteList);
}

bool SaveArea_NameIsValid(const char* name, size_t length)
{
    return name && length > 0 && length < SAVE_PATH_MAX && !std::memchr(name, '\0', length);
}

bool StandardisePath(const char* name, char* out, size_t size)
{
    std::string s;
    if (!out || size == 0)
        return false;
    if (!SaveArea_Standardise(name, s) || s.size() >= size) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, s.c_str(), s.size() + 1);
    return true;
}

bool MapSavePath(char* out, const char* name)
{
    std::string s;
    if (!SaveArea_Standardise(name, s))
        return SaveArea_Emit(out, {});
    const std::string& save = SaveArea_SaveDirectory();
    // A package's game saves into the save area itself: the folder it was unpacked in is
    // emptied at its next start.
    const bool packaged = !save.empty() && !s_workingDir.empty() &&
                          SaveArea_WithinFolder(s_workingDir, SaveArea_PackageFolder());
    if (packaged && SaveArea_Under(s, s_workingDir))
        return SaveArea_Emit(out, save + s.substr(s_workingDir.size()));
    // A path already in the save area stays as it is, so mapping a mapped path changes nothing
    // (the game folder may lie above the save area: a home folder over ~/.local/share).
    if (SaveArea_Under(s, save))
        return SaveArea_Emit(out, s);
    if (!s_workingDir.empty() && SaveArea_Under(s, s_workingDir))
        return SaveArea_Emit(out, save.empty() ? std::string() : save + s.substr(s_workingDir.size()));
    if (FileAccessList_Allows(&g_FileWriteList, s.c_str()))
        return SaveArea_Emit(out, s);
    return SaveArea_Emit(out, {});
}

bool MapReadPath(char* out, const char* name)
{
    std::string s;
    if (!SaveArea_Standardise(name, s))
        return SaveArea_Emit(out, {});
    if (!s_workingDir.empty() && SaveArea_Under(s, s_workingDir)) {
        std::string rest = s.substr(s_workingDir.size());
        std::string lower = rest;
        for (char& c : lower) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (c == ' ')
                c = '_';
        }
        std::string packaged = s_programDir + lower;
        std::string exact = s_programDir + rest;
        if (lower != rest && !Platform_PathExists(packaged.c_str()) && Platform_PathExists(exact.c_str()))
            packaged = exact;  // this file system tells letter case apart
        return SaveArea_Emit(out, packaged);
    }
    if (FileAccessList_Allows(&g_FileReadList, s.c_str()))
        return SaveArea_Emit(out, s);
    return SaveArea_Emit(out, {});
}

// True when a real (link-free) path may be written: inside the save area's real path, or
// admitted by the write list.
static bool SaveArea_RealPathWritable(const std::string& real)
{
    SaveArea_SaveDirectory();
    if (!s_saveDirReal.empty() && real.size() > s_saveDirReal.size() && SaveArea_WithinFolder(real, s_saveDirReal))
        return true;
    return FileAccessList_Allows(&g_FileWriteList, real.c_str());
}

bool SaveArea_IsWritablePath(const char* path)
{
    if (!path || path[0] != '/')
        return false;
    std::string p(path);
    // The deepest folder above the target that exists, resolved; the folders still to be
    // made below it are plain names (no "." or ".." after standardising).
    size_t cut = p.rfind('/');
    std::string tail = p.substr(cut);
    std::string folder = cut == 0 ? "/" : p.substr(0, cut);
    std::string real;
    while (!Platform_RealPath(folder.c_str(), real)) {
        if (folder == "/")
            return false;
        size_t up = folder.rfind('/');
        tail = folder.substr(up) + tail;
        folder = up == 0 ? "/" : folder.substr(0, up);
    }
    if (real == "/")
        real.clear();
    if (!SaveArea_RealPathWritable(real + tail))
        return false;
    if (Platform_IsSymlink(path)) {  // a link as the target: where it leads must pass too
        std::string target;
        if (!Platform_RealPath(path, target))
            return false;
        return SaveArea_RealPathWritable(target);
    }
    return true;
}

bool SaveArea_MapForWrite(char* out, const char* name)
{
    SaveReason refused = SAVE_FINE;
    if (!MapSavePath(out, name))
        refused = SaveArea_SaveDirectory().empty() ? SAVE_NO_AREA : SAVE_OUTSIDE;
    else if (s_areaProblem.reason == SAVE_LOCKED && SaveArea_Under(out, s_saveDir))
        refused = SAVE_LOCKED;
    else if (!SaveArea_IsWritablePath(out))
        refused = SaveStatus_Inspect(out) == SAVE_DANGLING ? SAVE_DANGLING : SAVE_OUTSIDE;
    if (refused == SAVE_FINE)
        return true;
    SaveStatus_NoteFailure(out[0] ? out : name, refused, refused == SAVE_NO_AREA ? s_areaProblem.err : 0);
    out[0] = '\0';
    return false;
}

void FileAccessList_Add(FileAccessList* list, const char* path, bool folder)
{
    std::string s;
    if (!list || !path || path[0] != '/' || !SaveArea_Standardise(path, s))
        return;
    auto* e = new FileAccessEntry{list->head, s, {}, folder};
    Platform_RealPath(s.c_str(), e->realText);
    list->head = e;
}

bool FileAccessList_Remove(FileAccessList* list, const char* path, bool folder)
{
    std::string s;
    if (!list || !path || path[0] != '/' || !SaveArea_Standardise(path, s))
        return false;
    for (FileAccessEntry** at = &list->head; *at; at = &(*at)->next)
        if ((*at)->text == s && (*at)->folder == folder) {
            FileAccessEntry* e = *at;
            *at = e->next;
            delete e;
            return true;
        }
    return false;
}

// True when the entry admits the path (folder entries only when foldersOnly).
static bool FileAccessList_EntryAdmits(const FileAccessEntry* e, const std::string& p, bool foldersOnly)
{
    if (e->folder)
        return SaveArea_WithinFolder(p, e->text) || SaveArea_WithinFolder(p, e->realText);
    return !foldersOnly && (p == e->text || (!e->realText.empty() && p == e->realText));
}

// True when some entry of the list admits the path (only folder entries when foldersOnly).
static bool FileAccessList_Admits(const FileAccessList* list, const char* path, bool foldersOnly)
{
    if (!list || !path || path[0] != '/')
        return false;
    std::string p(path);
    for (const FileAccessEntry* e = list->head; e; e = e->next)
        if (FileAccessList_EntryAdmits(e, p, foldersOnly))
            return true;
    return false;
}

bool FileAccessList_Allows(const FileAccessList* list, const char* path)
{
    return FileAccessList_Admits(list, path, false);
}

bool FileAccessList_Contains(const FileAccessList* list, const char* path)
{
    return FileAccessList_Admits(list, path, true);
}

void FileAccessList_Clear(FileAccessList* list)
{
    if (!list)
        return;
    while (FileAccessEntry* e = list->head) {
        list->head = e->next;
        delete e;
    }
}
