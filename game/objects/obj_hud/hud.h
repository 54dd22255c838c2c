// game/objects/obj_hud/hud.h: what the level controller's units share: its first instance's
// numbers, the play-mode suffix of the record sections, and the clamped record read.
#pragma once
#include "framework/game_assets.h"
#include "framework/game_code.h"

#include <string>

// The HUD's level number; 0 when the room's creation code gave it none (a test or unfinished room).
inline double Hud_Level(QXObjectBase* hud)
{
    RValue* v = Game_Instance(hud, iv::level);
    return Game_Holds(v) ? rvalue_real(v) : 0;
}
// A variable of the first obj_hud as a number (0 without one).
double Hud_Get(int32_t slot);
// The record sections' mode digit: 2 in two-player play, else 1.
int32_t Hud_Mode();
// floor(clamp(ini_read_real(section + mode, string(level - 1), -1), -1, 1000000)) of the open save.
double Hud_ReadRecord(QXObjectBase* self, QXObjectBase* other, const char* section, int32_t mode, double level);
// The text of string(v) as the game writes it.
std::string Hud_String(QXObjectBase* self, QXObjectBase* other, double v);
// out = string_replace(global text, "%%", string(level)).
void Hud_Title(QXObjectBase* self, QXObjectBase* other, int32_t text, double level, RValue* out);
// open_savefile(save_file_name(slot)).
void Hud_OpenSave(QXObjectBase* self, QXObjectBase* other, RValue* slot);
// close_savefile(1): the document written back.
void Hud_CloseSave(QXObjectBase* self, QXObjectBase* other);
