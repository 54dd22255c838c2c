// io/save_status.cpp: reasons a save-area file can't be used, and the last failed write.
#include "io/save_status.h"

#include "io/save_area.h"
#include "platform/files.h"

#include <cerrno>
#include <cstring>

namespace {
SaveProblem s_failure;
// Tells whether s_failure holds an untaken failure; the two change together, so a noted problem
// counts whatever its reason or err.
bool s_failed = false;
}  // namespace

SaveReason SaveStatus_ReasonOf(int err)
{
    switch (err) {
    case 0: return SAVE_FINE;
    case ENOENT: return SAVE_MISSING;
    case EISDIR: return SAVE_FOLDER;
    case ENXIO: return SAVE_SPECIAL;
    case EROFS:
    case EACCES:
    case EPERM: return SAVE_READ_ONLY;
    // A used-up quota and a file over the size limit count as a full disk too, so the player reads
    // the same words for all three.
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return SAVE_FULL;
    default: return SAVE_OTHER;
    }
}

const char* SaveStatus_ReasonWords(SaveReason reason, int err)
{
    switch (reason) {
    case SAVE_FINE: return "no fault";
    case SAVE_MISSING: return "it is missing";
    case SAVE_FOLDER: return "a folder stands in its place";
    case SAVE_SPECIAL: return "it is not a regular file";
    case SAVE_DANGLING: return "it is a link that leads nowhere";
    case SAVE_OUTSIDE: return "it leads outside the save folder";
    case SAVE_NO_AREA: return "the save folder can't be made";
    case SAVE_READ_ONLY: return "the folder can't be written";
    case SAVE_FULL: return "the disk is full";
    case SAVE_LOCKED: return "another copy of the game is using the save folder";
    case SAVE_OTHER: break;
    }
    // Only SAVE_OTHER gets here. With err 0, strerror would describe success, so EIO's text stands
    // in.
    return std::strerror(err ? err : EIO);
}

SaveReason SaveStatus_Inspect(const char* path)
{
    switch (Platform_PathKind(path)) {
    case PATH_NONE: return SAVE_MISSING;
    case PATH_FILE: return SAVE_FINE;
    case PATH_FOLDER: return SAVE_FOLDER;
    case PATH_SPECIAL: return SAVE_SPECIAL;
    // Only links go on to the checks below; every other kind has been answered from the path
    // itself.
    case PATH_LINK: break;
    }
    std::string target;
    // Must come before the writable check, which also fails for a link that can't be resolved: a
    // dangling link would otherwise be reported as SAVE_OUTSIDE.
    if (!Platform_RealPath(path, target))
        return SAVE_DANGLING;
    if (!SaveArea_IsWritablePath(path))
        return SAVE_OUTSIDE;
    const PlatformPathKind kind = Platform_PathKind(target.c_str());
    return kind == PATH_FILE ? SAVE_FINE : kind == PATH_FOLDER ? SAVE_FOLDER : SAVE_SPECIAL;
}

void SaveStatus_NoteFailure(const char* path, SaveReason reason, int err)
{
    s_failure = SaveProblem{reason, err, path ? path : ""};
    s_failed = true;
}

bool SaveStatus_TakeFailure(SaveProblem* out)
{
    if (!s_failed)
        return false;
    // A null out still clears the noted failure, which discards it.
    if (out)
        *out = s_failure;
    s_failed = false;
    s_failure = SaveProblem{};
    return true;
}
