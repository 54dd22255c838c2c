// game/objects/obj_global/navigation.cpp: the menu navigation by keys and gamepad in obj_global's
// Step: the highlight moves along the items' order or their explicit links, options change on
// the release of their arrows, the highlighted item fires when the confirm input is released
// after a press on it, and Back and Quit press the matching buttons.
#include "core/epsilon.h"
#include "framework/game_assets.h"
#include "framework/neighbour_scripts.h"
#include "objects/obj_global/controller.h"

namespace {
// What a direction input does to the highlighted item.
enum class Move { Up, Prev, Left, Right, LeftHeld, RightHeld, LeftReleased, RightReleased, Down, Next };

// A number of an instance.
double Real(QXObjectBase* s, int32_t slot) { return rvalue_real(Game_Instance(s, slot)); }
void Set(QXObjectBase* s, int32_t slot, double v) { rvalue_set_real(Game_Instance(s, slot), v); }

// The ordinary move of h: up (or its wrap form on the first item), down (or its wrap form on the
// last of n items).
void Ordinary(QXObjectBase* h, QXObjectBase* other, bool up, double n)
{
    if (up)
        Game_Script(Game_Equal(Real(h, iv::index), 1) ? g_NeighbourScripts.select_up_wrap : g_NeighbourScripts.select_up, h, other);
    else
        Game_Script(Game_Equal(Real(h, iv::index), n) ? g_NeighbourScripts.select_down_wrap : g_NeighbourScripts.select_down, h, other);
}

// The items of index target take the highlight from h; a disabled one is passed over, or, for an
// up or down link, sends h along its ordinary move.
void Link(QXObjectBase* h, QXObjectBase* other, double target, bool vertical, bool up, double n)
{
    Game_With(kObjMenuItem, h, other, [&](QXObjectBase* k, QXObjectBase*) {
        if (!Game_Equal(Real(k, iv::index), target))
            return;
        if (Game_True(Game_Instance(k, iv::disabled))) {
            if (vertical)
                Ordinary(h, other, up, n);
            return;
        }
        Set(h, iv::highlighted, 0);
        Set(k, iv::highlighted, 1);
    });
}

// The up or down move: ordinary without a link, nothing when blocked (-2), else the link.
void Vertical(QXObjectBase* h, QXObjectBase* other, bool up, double n)
{
    const double link = Real(h, up ? iv::go_up_index : iv::go_down_index);
    if (Game_Equal(link, -1))
        Ordinary(h, other, up, n);
    else if (!Game_Equal(link, -2))
        Link(h, other, link, true, up, n);
}

// Handles a direction input on the highlighted item h.
void Handle(Move move, QXObjectBase* h, QXObjectBase* other, double n)
{
    const bool arrows = Game_True(Game_Instance(h, iv::has_arrows));
    const bool arrowItem = rvalue_int64(Game_Instance(h, iv::has_arrows)) >= 1;
    switch (move) {
    case Move::Up:
    case Move::Down:
        Vertical(h, other, move == Move::Up, n);
        break;
    case Move::Prev:
    case Move::Next:
        Ordinary(h, other, move == Move::Prev, n);
        break;
    case Move::Left:
    case Move::Right: {
        const double link = Real(h, move == Move::Left ? iv::go_left_index : iv::go_right_index);
        if (!arrows && !Game_Equal(link, -1))
            Link(h, other, link, false, false, n);
        break;
    }
    case Move::LeftHeld:
    case Move::RightHeld: {
        const int32_t arrow = move == Move::LeftHeld ? iv::left_arrow : iv::right_arrow;
        if (arrowItem && !Game_Equal(Real(h, arrow), -1))
            Set(h, arrow, 2);
        break;
    }
    case Move::LeftReleased:
    case Move::RightReleased: {
        const bool left = move == Move::LeftReleased;
        const int32_t arrow = left ? iv::left_arrow : iv::right_arrow;
        if (arrowItem && !Game_Equal(Real(h, arrow), -1)) {
            Game_NativeReal(bn::event_user, h, other, {left ? 2.0 : 1.0});
            Set(h, arrow, 0);
        }
        break;
    }
    }
}

// The first direction input of this step, handled on the highlighted item.
void Directions(QXObjectBase* self, QXObjectBase* other, double n)
{
    const NeighbourScripts& t = g_NeighbourScripts;
    const struct {
        CompiledScriptFn test;
        Move move;
    } kTests[] = {
        {t.navigate_up, Move::Up},
        {t.navigate_prev, Move::Prev},
        {t.navigate_left, Move::Left},
        {t.navigate_right, Move::Right},
        {t.navigate_left_held, Move::LeftHeld},
        {t.navigate_right_held, Move::RightHeld},
        {t.navigate_left_released, Move::LeftReleased},
        {t.navigate_right_released, Move::RightReleased},
        {t.navigate_down, Move::Down},
        {t.navigate_next, Move::Next},
    };
    for (const auto& test : kTests) {
        if (Game_ScriptReal(test.test, self, other) <= 0.5)
            continue;
        bool done = false;
        Game_With(kObjMenuItem, self, other, [&](QXObjectBase* s, QXObjectBase* o) {
            if (done)
                return;
            Set(s, iv::pressed, 0);
            if (Game_True(Game_Instance(s, iv::highlighted))) {
                Handle(test.move, s, o, n);
                done = true;
            }
        });
        return;
    }
}

// Presses a button: pressed = 1 and its action.
void Press(QXObjectBase* s, QXObjectBase* o)
{
    Set(s, iv::pressed, 1);
    Game_NativeReal(bn::event_user, s, o, {0});
}

// Back: the screen's Back button (or a Cancel outside a dialog), then the dialog's Cancel, or its
// OK when it offers no Cancel.
void Back(QXObjectBase* self, QXObjectBase* other)
{
    Game_With(kObjButton, self, other, [](QXObjectBase* s, QXObjectBase* o) {
        RValue* text = Game_Instance(s, iv::text);
        if ((!Game_True(Game_Instance(s, iv::disabled)) && Game_ValueEqual(text, Game_Global(gv::str_back))) ||
            (!Game_True(Game_Instance(s, iv::for_dialog)) && Game_ValueEqual(text, Game_Global(gv::str_cancel))))
            Press(s, o);
    });
    bool offersCancel = false;
    for (int32_t slot : {iv::btn_positive, iv::btn_neutral, iv::btn_negative}) {
        GameValue label;
        Game_GetTargetSlot(kObjDialog, slot, label.p());
        offersCancel = offersCancel || Game_ValueEqual(label.p(), Game_Global(gv::str_cancel));
    }
    Game_With(kObjButton, self, other, [offersCancel](QXObjectBase* s, QXObjectBase* o) {
        if (!Game_True(Game_Instance(s, iv::for_dialog)))
            return;
        RValue* text = Game_Instance(s, iv::text);
        if (Game_ValueEqual(text, Game_Global(gv::str_cancel)) ||
            (!offersCancel && Game_ValueEqual(text, Game_Global(gv::str_ok))))
            Press(s, o);
    });
}
}  // namespace

void Controller_Navigate(QXObjectBase* self, QXObjectBase* other)
{
    RValue* blocked = Game_Instance(self, iv::key_nav_blocked);
    if (rvalue_real(blocked) > g_MathEpsilon) {
        rvalue_set_real(blocked, rvalue_real(blocked) - rvalue_real(Game_Global(gv::lag)));
        return;
    }
    const double n = Game_NativeReal(bn::instance_number, self, other, {double(kObjMenuItem)});
    if (n <= g_MathEpsilon)
        return;
    const NeighbourScripts& t = g_NeighbourScripts;
    // A confirm press while a dialog asks in pointer mode answers it: key mode at once with the
    // dialog's own button highlighted (as the End Step would give it), so the press lands on that
    // button and its release acts, instead of only waking the keys.
    if (!Game_True(Game_Global(gv::key_nav)) && Game_True(Game_Global(gv::pause_for_dialog)) &&
        Game_ScriptReal(t.navigate_press, self, other) > 0.5) {
        rvalue_set_real(Game_Global(gv::show_touch), 0);
        rvalue_set_real(Game_Global(gv::key_nav), 1);
        Game_Script(t.highlight_dialog_button, self, other);
    }
    if (Game_True(Game_Global(gv::key_nav))) {
        if (Game_Greater(n, 1))
            Directions(self, other, n);
        if (Game_ScriptReal(t.navigate_press, self, other) > 0.5) {
            Game_With(kObjMenuItem, self, other, [](QXObjectBase* s, QXObjectBase*) {
                if (Game_True(Game_Instance(s, iv::highlighted)))
                    Set(s, iv::pressed, 1);
            });
        } else if (Game_ScriptReal(t.navigate_act, self, other) > 0.5) {
            Game_With(kObjMenuItem, self, other, [](QXObjectBase* s, QXObjectBase* o) {
                if (rvalue_int64(Game_Instance(s, iv::highlighted)) >= 1 && rvalue_int64(Game_Instance(s, iv::pressed)) >= 1) {
                    Game_NativeReal(bn::event_user, s, o, {0});
                    Set(s, iv::pressed, 0);
                }
            });
        }
    }
    if (Game_ScriptReal(t.navigate_back, self, other) > 0.5)
        Back(self, other);
    if (Game_ScriptReal(t.navigate_quit_game, self, other) > 0.5) {
        Game_With(kObjButton, self, other, [](QXObjectBase* s, QXObjectBase* o) {
            if (Game_ValueEqual(Game_Instance(s, iv::text), Game_Global(gv::str_quit)))
                Press(s, o);
        });
    }
}
