// game/objects/obj_global/step.cpp: obj_global's Step: pointer activity switches the menus to
// pointer mode, a full-screen change is recorded in the player's save, then the fade and the
// menu navigation run.
#include "framework/game_assets.h"
#include "objects/obj_global/controller.h"

namespace {
// Pointer activity: pointer mode, unless it is one of the changes ignored after a room change.
void PointerSection(QXObjectBase* self, QXObjectBase* other)
{
    GameValue device(0.0), button(1.0);
    const double held = Game_CallReal(bf::device_mouse_check_button, self, other, {device.p(), button.p()});
    RValue* oldX = Game_Instance(self, iv::old_mouse_x);
    RValue* oldY = Game_Instance(self, iv::old_mouse_y);
    const bool moved = !Game_Equal(rvalue_real(Game_Global(gv::cursor_x)), rvalue_real(oldX)) ||
                       !Game_Equal(rvalue_real(Game_Global(gv::cursor_y)), rvalue_real(oldY));
    const bool down = int64_t(held) >= 1;
    if (!moved && !down)
        return;
    RValue* newRoom = Game_Instance(self, iv::new_room);
    if (!Game_Equal(rvalue_real(newRoom), 0) && !down) {
        rvalue_set_real(newRoom, rvalue_real(newRoom) - 1);
    } else {
        if (Game_True(Game_Global(gv::key_nav))) {
            GameValue zero(0.0);
            Game_SetTargetSlot(kObjMenuItem, iv::highlighted, zero.p());
        }
        rvalue_set_real(Game_Global(gv::show_touch), 1);
        rvalue_set_real(Game_Global(gv::key_nav), 0);
        rvalue_set_real(Game_Global(gv::gamepad_mode), 0);
    }
    rvalue_assign(oldX, Game_Global(gv::cursor_x));
    rvalue_assign(oldY, Game_Global(gv::cursor_y));
}

// Records the full-screen state in the player's save.
void RecordFullscreen(QXObjectBase* self, QXObjectBase* other)
{
    GameValue name;
    RValue* user = Game_Global(gv::user);
    cll_Script_save_file_name(self, other, name.p(), 1, &user);
    Game_Script(cll_Script_open_savefile, self, other, {name.p()});
    GameValue section("Settings"), key("Fullscreen");
    Game_Script(cll_Script_ini_write_real2, self, other, {section.p(), key.p(), Game_Global(gv::fullscreen)});
    GameValue one(1.0);
    Game_Script(cll_Script_close_savefile, self, other, {one.p()});
}

// Full screen entered or left: recorded (leaving waits until no dialog is open), and the
// full-screen buttons relabelled.
void FullscreenSection(QXObjectBase* self, QXObjectBase* other)
{
    const double f = Game_CallReal(bf::window_get_fullscreen, self, other);
    if (Game_Equal(f, rvalue_real(Game_Global(gv::fullscreen))))
        return;
    if (f > 0.5 || !Game_True(Game_Global(gv::dialog_exists))) {
        rvalue_set_real(Game_Global(gv::fullscreen), f);
        RecordFullscreen(self, other);
    }
    GameValue label, placeholder("%%"), empty("");
    Game_Call(bf::string_replace, self, other, label.p(), {Game_Global(gv::str_fullscreen), placeholder.p(), empty.p()});
    Game_With(kObjButton, self, other, [&label, &placeholder](QXObjectBase* s, QXObjectBase* o) {
        if (Game_CallReal(bf::string_count, s, o, {label.p(), Game_Instance(s, iv::text)}) < 1)
            return;
        RValue* value = Game_Instance(s, iv::value);
        rvalue_assign(value, Game_Global(gv::fullscreen));
        RValue* state = Game_Global(Game_True(value) ? gv::str_enabled : gv::str_disabled);
        Game_Call(bf::string_replace, s, o, Game_Instance(s, iv::text), {Game_Global(gv::str_fullscreen), placeholder.p(), state});
    });
}
}  // namespace

// Step.
void cll_Object_obj_global_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_global_Step_0", 0);
    PointerSection(self, other);
    FullscreenSection(self, other);
    if (Game_True(Game_Global(gv::pause_for_transition)))
        Controller_Fade(self);
    Controller_Navigate(self, other);
}
