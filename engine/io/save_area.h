// io/save_area.h: the one place where file names that scripts and the engine use become real
// paths: the save area (the only place the game writes to) and the packaged files beside the
// game data file (read only). Every file builtin, the ini documents, zip extraction, buffer
// save and load, HTTP downloads and the game's save files map their names here.
//
// A name is refused (maps to the empty path) when it is null, empty, holds a NUL byte or is
// longer than SAVE_PATH_MAX - 1 bytes, when one of its components is longer than
// SAVE_NAME_MAX bytes, or when it lands outside both areas after
// backslashes became '/' and ".", ".." and repeated separators were resolved. Containment
// is tested at a path-component boundary. Writes also check the real path (links resolved)
// of the target's folder, so a link inside the save area cannot lead a write outside it.
//
// Opening the save area (its first use) takes an advisory lock on it: a second instance of the
// game on the same area writes nothing into it. The first instance also removes the temporary
// files that writes cut short by a kill or a power loss left behind.
#pragma once
#include "io/save_status.h"

#include <cstddef>
#include <string>

// Size of every path buffer; a mapped path keeps at most SAVE_PATH_MAX - 1 bytes.
constexpr size_t SAVE_PATH_MAX = 2048;
// Longest component (file or folder name) a path may hold.
constexpr size_t SAVE_NAME_MAX = 255;

// Sets the program directory (the folder of the game data file, where packaged files are
// read from); relative folders are taken from the current directory. Relative file names
// are resolved against it. Called once when the game file is known; tests call it freely.
void SaveArea_SetProgramDirectory(const char* folder);
// The program directory with a trailing '/', or "/" while none is set.
const std::string& SaveArea_ProgramDirectory();
// The working directory (what `working_directory` shows): the program directory with a
// trailing '/', or empty while none is set.
const std::string& SaveArea_WorkingDirectory();
// The save area with a trailing '/', created (mode 0700) on first use; empty when this
// machine has none (neither XDG_DATA_HOME nor HOME usable).
const std::string& SaveArea_SaveDirectory();
// The save area's folder that game packages are unpacked into (emptied before every package
// runs), with no trailing '/'; empty when this machine has no save area. A game whose folder lies
// in it is a package's: its save names map to the save area itself, as every other game's do,
// never into the folder it was unpacked in.
std::string SaveArea_PackageFolder();
// Why the save area can't be used: SAVE_NO_AREA (it can't be made: path and errno say where
// and why) or SAVE_LOCKED (another instance holds it, so nothing is written into it); SAVE_FINE
// when it is usable. Opens the save area when it is not open yet.
SaveProblem SaveArea_Problem();
// Forgets the directories and both allow lists (and lets the save area's lock go), so the next use computes them again from
// the environment. For tests and restarts.
void SaveArea_Reset();

// True when the text of the given length is usable as a file name: not null, no NUL byte
// within the length, shorter than SAVE_PATH_MAX.
bool SaveArea_NameIsValid(const char* name, size_t length);

// The absolute, standardised form of a name: backslashes become '/', a leading "~" is the
// home folder, a relative name is joined to the working directory (the program directory
// while none is set), and ".", ".." and repeated or trailing separators are resolved.
// False, with an empty buffer, for a refused name.
bool StandardisePath(const char* name, char* out, size_t size);

// The name's place in the save area, keeping its letter case and spaces; false with the
// empty path when the name is refused or falls outside the save area and the write list. A
// name in the game's folder takes the same place below the save area; a path already inside
// the save area maps to itself, so mapping is idempotent (and a game whose folder lies in the
// save area keeps its saves beside it, but for a package's game: see SaveArea_PackageFolder).
bool MapSavePath(char* out, const char* name);
// The name's place among the packaged files, where names are stored lower-cased with every
// space written as '_' (the exact-case file is used when only it exists); false with the
// empty path when the name is refused or falls outside the program directory and the
// read list.
bool MapReadPath(char* out, const char* name);
// MapSavePath for writing: also refused when the real path of the target's folder (or of
// the target itself, when it is a link) leads outside the save area and the write list, and
// for every path in the save area while another instance holds it. A refusal is noted with
// its reason (io/save_status.h).
bool SaveArea_MapForWrite(char* out, const char* name);
// The real-path check of SaveArea_MapForWrite for a path that is already mapped.
bool SaveArea_IsWritablePath(const char* path);

// Allow lists: paths outside both areas that the player chose in a file dialog (file
// entries), or folders the engine opened up (folder entries). Newest entry first; only the
// engine removes an entry it added (a workshop item's folder once the item is gone).
struct FileAccessEntry {
    FileAccessEntry* next;
    std::string text;      // standardised absolute path
    std::string realText;  // its real path when it could be resolved, else empty
    bool folder;
};
struct FileAccessList {
    FileAccessEntry* head = nullptr;
};
// Paths that may be read although they are outside the program directory.
extern FileAccessList g_FileReadList;
// Paths that may be written although they are outside the save area.
extern FileAccessList g_FileWriteList;

// Pushes a new entry at the head of the list; a refused path is not added.
void FileAccessList_Add(FileAccessList* list, const char* path, bool folder);
// Removes the newest entry made for exactly that path (standardised) and kind; false when none.
bool FileAccessList_Remove(FileAccessList* list, const char* path, bool folder);
// True when some entry admits the path: a file entry that exact path, a folder entry the
// folder itself and every path below it (at a separator: /a/b does not admit /a/bc).
bool FileAccessList_Allows(const FileAccessList* list, const char* path);
// True when some folder entry admits the path (file entries are not looked at).
bool FileAccessList_Contains(const FileAccessList* list, const char* path);
// Frees every entry.
void FileAccessList_Clear(FileAccessList* list);
