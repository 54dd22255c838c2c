// io/save_status.h: why a file of the save area can't be used or written. The file layer notes
// every refused or failed write into the save area here, so that a game can tell the player
// instead of losing progress in silence; readers classify what stands at a save path.
#pragma once
#include <string>

// Why a save-area file can't be used, or SAVE_FINE.
enum SaveReason {
    SAVE_FINE = 0,   // a regular file (or a link inside the area to one)
    SAVE_MISSING,    // nothing there: not a fault, a save still to be written
    SAVE_FOLDER,     // a folder stands in its place
    SAVE_SPECIAL,    // a FIFO, socket or device stands in its place
    SAVE_DANGLING,   // a link that leads nowhere
    SAVE_OUTSIDE,    // a link or name that leads outside the save area
    SAVE_NO_AREA,    // the save area itself can't be made
    SAVE_READ_ONLY,  // the disk or folder takes no writes
    SAVE_FULL,       // the disk (or the user's quota) is full
    SAVE_LOCKED,     // another instance of the game holds the save area
    SAVE_OTHER,      // another system error (its errno kept beside)
};

// A refused or failed access: why, the system's errno when there is one, and the path.
struct SaveProblem {
    SaveReason reason = SAVE_FINE;
    int err = 0;
    std::string path;
};

// The reason an errno stands for (SAVE_OTHER for most).
SaveReason SaveStatus_ReasonOf(int err);
// A few words saying why, for console lines ("it is a folder", "the disk is full", ...).
const char* SaveStatus_ReasonWords(SaveReason reason, int err);
// What stands at a mapped save-area path: SAVE_FINE, SAVE_MISSING, or why it can't be used
// (a link is followed once; one leading outside the save area is SAVE_OUTSIDE).
SaveReason SaveStatus_Inspect(const char* path);

// Notes a refused or failed write into the save area (the latest one is kept).
void SaveStatus_NoteFailure(const char* path, SaveReason reason, int err);
// The failure noted since the last take, cleared; false when there was none.
bool SaveStatus_TakeFailure(SaveProblem* out);
