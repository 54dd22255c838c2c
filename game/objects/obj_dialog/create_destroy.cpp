// game/objects/obj_dialog/create_destroy.cpp: obj_dialog's Create and Destroy: a dialog freezes
// the game, shows the cursor and pauses the looping effects while it exists; closing the
// level-start panel starts play with every camera behind its hero. The game stays paused, and the
// screen's buttons frozen, while any other dialog remains open.
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "framework/neighbour_scripts.h"

#include "core/refarray.h"

namespace {
constexpr int32_t kSndStone = 9;
// The looping effects a dialog holds, in the order they are paused and resumed.
constexpr struct {
    int32_t index;
    const char* name;
} kLoopingEffects[] = {{kSndIceSkate, "snd_ice_skate"}, {kSndStone, "snd_stone"}, {kSndParachute, "snd_parachute"}};

// The three looping effects through a pause or resume wrapper.
void LoopingEffects(CompiledScriptFn wrapper, QXObjectBase* self, QXObjectBase* other)
{
    for (const auto& e : kLoopingEffects) {
        GameValue index(double(e.index)), name(e.name);
        Game_Script(wrapper, self, other, {index.p(), name.p()});
    }
}

void ShowCursor(QXObjectBase* self, QXObjectBase* other, double show)
{
    GameValue v(show);
    Game_Script(cll_Script_window_set_show_cursor, self, other, {v.p()});
}

void Set(QXObjectBase* s, int32_t slot, double v) { rvalue_set_real(Game_Instance(s, slot), v); }

// Play begins: every hero's camera turns to its hero's facing (top-down over levels 2-2 and 2-6)
// and takes its chase position, and the hero's culling runs.
void StartPlay(QXObjectBase* self, QXObjectBase* other)
{
    const bool twoPlayer = Game_True(Game_Global(gv::two_player));
    if (twoPlayer) {
        GameValue on(1.0);
        Game_SetBuiltinVar(self, bv::view_visible, on.p(), 1);
    }
    const double room = Game_BuiltinReal(self, bv::room);
    const bool topDown = Game_Equal(room, kRoomLevel2_2) || Game_Equal(room, kRoomLevel2_6);
    Game_With(kObjPlayer, self, other, [topDown](QXObjectBase* hero, QXObjectBase* o) {
        const double facing = Game_BuiltinReal(hero, bv::direction);
        const int32_t camera = int32_t(rvalue_real(Game_Instance(hero, iv::my_projection)));
        Game_With(camera, hero, o, [facing, topDown](QXObjectBase* cam, QXObjectBase* h) {
            Set(cam, iv::camera_direction, facing);
            if (topDown) {
                Set(cam, iv::cam_angle, 0.7);
                Set(cam, iv::top_down, 1);
            }
            Game_Script(cll_Script_scr_set_chase_cam_cords, cam, h);
        });
        Game_Script(g_NeighbourScripts.deactivate_far_away_objects, hero, o);
    });
    if (twoPlayer)
        Game_Script(cll_Script_scr_splitscreen_views, self, other);
}
}  // namespace

// Create: an empty message with an OK button; the game, its looping effects and the menu keys
// wait.
void cll_Object_obj_dialog_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_dialog_Create_0", 0);
    rvalue_assign_cstring(Game_Instance(self, iv::title), "");
    Set(self, iv::image, -1);
    rvalue_assign_cstring(Game_Instance(self, iv::text), "");
    rvalue_assign(Game_Instance(self, iv::btn_positive), Game_Global(gv::str_ok));
    rvalue_assign_cstring(Game_Instance(self, iv::btn_neutral), "");
    rvalue_assign_cstring(Game_Instance(self, iv::btn_negative), "");
    rvalue_set_real(Game_Global(gv::pause_for_dialog), 1);
    rvalue_set_real(Game_Global(gv::pause), 1);
    Set(self, iv::dialog_height, 150);
    Set(self, iv::title_height, 20);
    Set(self, iv::text_height, 20);
    Set(self, iv::dialog_has_buttons, 0);
    ShowCursor(self, other, 1);
    Set(self, iv::level_start, 0);
    Set(self, iv::level_end, 0);
    LoopingEffects(cll_Script_audio_pause_sound_2, self, other);
    rvalue_set_real(array_lvalue(Game_Instance(self, iv::tutorial_spot), 1), -1);
    rvalue_set_real(array_lvalue(Game_Instance(self, iv::tutorial_spot), 0), -1);
    GameValue blocked(3.0);
    Game_SetTargetSlot(kObjGlobal, iv::key_nav_blocked, blocked.p());
    rvalue_set_real(Game_Global(gv::dialog_exists), 1);
}

// Destroy: the last dialog to go lifts the dialog's pause (a room change keeps its own) and gives
// the buttons frozen for it back; the cursor hides again inside a level; the effects go on.
void cll_Object_obj_dialog_Destroy_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_dialog_Destroy_0", 0);
    const bool another = Game_NativeReal(bn::instance_number, self, other, {double(kObjDialog)}) > 1;
    rvalue_set_real(Game_Global(gv::dialog_exists), another ? 1 : 0);
    if (!another) {
        rvalue_set_real(Game_Global(gv::pause_for_dialog), 0);
        if (!Game_True(Game_Global(gv::pause_for_transition)))
            rvalue_set_real(Game_Global(gv::pause), 0);
        Game_With(kObjButton, self, other, [](QXObjectBase* s, QXObjectBase*) {
            if (!Game_True(Game_Instance(s, iv::disabled_for_pause)))
                return;
            Set(s, iv::disabled, 0);
            Set(s, iv::disabled_for_pause, 0);
            if (rvalue_int64(Game_Global(gv::key_nav)) > 0 && Game_Equal(rvalue_real(Game_Instance(s, iv::index)), 1))
                Set(s, iv::highlighted, 1);
        });
    }
    if (Game_True(Game_Global(gv::hud_exists)))
        ShowCursor(self, other, 0);
    LoopingEffects(cll_Script_audio_resume_sound_2, self, other);
    if (Game_True(Game_Instance(self, iv::level_start)))
        StartPlay(self, other);
}
