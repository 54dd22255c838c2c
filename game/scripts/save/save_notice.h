// game/scripts/save/save_notice.h: what the player is told about the save files: a save that
// can't be used, progress that could not be saved, a damaged save kept aside, a save area
// shared with another running copy of the game. Each is said once a session, in the player's
// language, as a banner across the top of the screen for a few seconds; a damaged save is told
// on the save-slot screen, where the player chooses a save.
#pragma once
#include "io/save_status.h"

#include <string>
#include <utility>
#include <vector>

struct QXObjectBase;

// Forgets what was told (a new session: the game starts), then says why the save area itself
// can't be used when it can't (it can't be made, or another copy of the game holds it).
void SaveNotice_Start();
// The save file name can't be used (why.path names it): told once a file.
void SaveNotice_Unusable(const std::string& name, const SaveProblem& why);
// Progress could not be written (why.path names the file): told once a session, and not for a
// file or save area already told unusable.
void SaveNotice_NotSaved(const SaveProblem& why);
// The save file name did not read whole and was kept as kept before it is written again: told
// on the save-slot screen.
void SaveNotice_Damaged(const std::string& name, const std::string& kept);
// The notices still to show, in words, oldest first, each with whether it waits for the
// save-slot screen.
std::vector<std::pair<std::string, bool>> SaveNotice_Queued();
// Draws the banner of the notice due in this room over the GUI and counts its time down
// (obj_global's Draw GUI).
void SaveNotice_Draw(QXObjectBase* self, QXObjectBase* other);
