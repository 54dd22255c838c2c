// runner/action_draw_builtins.cpp: the legacy actions that keep and show the score, lives and
// health, the drawing actions, the particle actions with their own system, type and emitter
// slots, and the cursor, web page, full screen, snapshot, effect and CD actions.
#include "runner/action_builtins.h"

#include "assets/background.h"
#include "assets/sprite.h"
#include "assets/sprite_draw.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "ds/math_builtins.h"
#include "graphics/draw_2d.h"
#include "graphics/draw_colour.h"
#include "graphics/window_state.h"
#include "object/event.h"
#include "object/instance.h"
#include "platform/window.h"
#include "runner/commands.h"
#include "runner/highscore.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/run_state.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

// Implements the actions for score, lives and health, for drawing, and for particles, plus a few
// window, effect and CD actions. The counters and captions live in g_RunState, and drawing goes
// either straight to the GR_ and asset functions or through action::Forward. The particle actions
// share one system and two tables of slots, where -1 means empty: System and TypeSlot create what
// is missing on first use, and Part turns each builtin's answer into a number. ResetParticleSlots
// has to run before any of them, which RegisterActionBuiltins takes care of.
#define ACTION(name) static void name(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args)

namespace {
// Projects address particle types and emitters by a slot from 0 to 15, while the tables hold the
// real indices that the part_* builtins gave back.
constexpr int kSlots = 16;
int32_t s_system = -1;
int32_t s_types[kSlots];
int32_t s_emitters[kSlots];

// Back colours by index (-1: no back) and bar colours {low, middle, high}.
constexpr int32_t kBack[17] = {-1,       0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x008000, 0x008080, 0x800000,
                               0x800080, 0x808000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};
// The first two entries are fillers, because bar choices 0 and 1 are three-colour ramps set in
// A_DrawHealth. From 2 on the colours are those of kBack one place earlier, so kBar[2] equals
// kBack[1].
constexpr uint32_t kBar[18] = {0,        0,        0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x008000, 0x008080,
                               0x800000, 0x800080, 0x808000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};

float F(RValue* a, int i) { return arg_float(a, i); }
int32_t I(RValue* a, int i) { return arg_int32(a, i); }
bool Rel() { return g_ArgumentRelative; }
// A value set, or added to old when the action is relative, held to the int32 range (a score
// or lives past it stays at its end).
int32_t Set(int32_t value, int32_t old)
{
    // The sum is made in 64 bits so that it cannot overflow before it is limited: 2147483000 plus
    // 1000 gives 2147484000, which is stored as 2147483647.
    return int32_t(std::clamp<int64_t>(int64_t(value) + (Rel() ? old : 0), INT32_MIN, INT32_MAX));
}
void Result(RValue* r, double d) { rvalue_set_real(r, d); }

// Draws a text with draw_text at (x, y).
void DrawText(QXObjectBase* self, QXObjectBase* other, const char* actionName, const char* text, float x, float y)
{
    // The string value is owned here and lives until the builtin has returned. The builtin's own
    // result is caught in a local and dropped.
    RValue t;
    RValue_InitString(&t, text);
    RValue ignored = {{0.0}, 0, VALUE_UNDEFINED};
    action::Forward(actionName, "draw_text", self, other, &ignored, {action::Num(x), action::Num(y), t});
    rvalue_free(&ignored);
    rvalue_free(&t);
}

// --- score, lives and health

ACTION(A_SetScore)
{
    (void)result, (void)self, (void)other, (void)argc;
    g_RunState.score = Set(I(args, 0), g_RunState.score);
}
// The limit is read as a real, so a score can be tested against 99.5; A_IfLife reads a whole
// number.
ACTION(A_IfScore)
{
    (void)self, (void)other, (void)argc;
    Result(result, action::Compare(g_RunState.score, arg_real(args, 0), I(args, 1)));
}
// Caption followed by a number, drawn at (x, y).
void DrawCaptionNumber(QXObjectBase* self, QXObjectBase* other, const char* actionName, RValue* args, int32_t n)
{
    float x = F(args, 0), y = F(args, 1);
    action::Relative(self, &x, &y);
    char* caption = action::HashText(&args[2]);
    // The caption is copied into the string before its buffer is freed. "Score: " with 50 is drawn
    // as "Score: 50".
    const std::string text = std::string(caption) + std::to_string(n);
    MemFree(caption);
    DrawText(self, other, actionName, text.c_str(), x, y);
}
ACTION(A_DrawScore)
{
    (void)result, (void)argc;
    DrawCaptionNumber(self, other, "action_draw_score", args, g_RunState.score);
}
ACTION(A_HighscoreShow)
{
    (void)argc, (void)args;
    CRoom* room = Run_Room();
    // The table is drawn in a 200 by 200 box round the middle of the room: for 640 by 480 that is
    // (220, 140) to (420, 340). The action's own arguments are not used.
    const int32_t cx = room ? room->width / 2 : 0, cy = room ? room->height / 2 : 0;
    action::Forward("action_highscore_show", "draw_highscore", self, other, result,
                    {action::Num(cx - 100), action::Num(cy - 100), action::Num(cx + 100), action::Num(cy + 100)});
}
ACTION(A_HighscoreClear) { (void)result, (void)self, (void)other, (void)argc, (void)args, Highscore_Clear(); }
ACTION(A_SetLife)
{
    (void)result, (void)self, (void)other, (void)argc;
    const int32_t old = g_RunState.lives;
    g_RunState.lives = Set(I(args, 0), old);
    // The event fires only on the step from above zero to zero or less: 1 to 0 raises it, 0 to -1
    // does not. The new count is stored first, so the event's code sees it and can set it again.
    if (old > 0 && g_RunState.lives <= 0)
        PerformEventAll(EV_OTHER, 6);
}
ACTION(A_IfLife)
{
    (void)self, (void)other, (void)argc;
    Result(result, action::Compare(g_RunState.lives, I(args, 0), I(args, 1)));
}
ACTION(A_DrawLife)
{
    (void)result, (void)argc;
    DrawCaptionNumber(self, other, "action_draw_life", args, g_RunState.lives);
}
ACTION(A_DrawLifeImages)
{
    (void)result, (void)other, (void)argc;
    float x = F(args, 0), y = F(args, 1);
    action::Relative(self, &x, &y);
    CSprite* s = Sprite_Get(I(args, 2));
    if (!s || g_RunState.lives <= 0)
        return;
    // Places one copy per life, a sprite width apart: 3 lives with a width of 16 from x 10 land at
    // 10, 26 and 42. The width is unscaled, matching the scale of 1.
    for (int32_t i = 0; i < g_RunState.lives; ++i)
        CSprite_DrawExt(s, 0, 0xFFFFFF, x + float(i * s->width), y, 1, 1, 0, 1);
}
ACTION(A_SetHealth)
{
    (void)result, (void)self, (void)other, (void)argc;
    const double old = g_RunState.health;
    // Unlike score and lives the value is a real with no limit applied here. The event below again
    // fires only when the value drops from above zero.
    g_RunState.health = arg_real(args, 0) + (Rel() ? old : 0.0);
    if (old > 0 && g_RunState.health <= 0)
        PerformEventAll(EV_OTHER, 9);
}
ACTION(A_IfHealth)
{
    (void)self, (void)other, (void)argc;
    Result(result, action::Compare(g_RunState.health, arg_real(args, 0), I(args, 1)));
}
ACTION(A_DrawHealth)
{
    (void)result, (void)other, (void)argc;
    float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3);
    // Both corners get the same offset, so the bar moves with the caller and keeps its size.
    action::Relative(self, &x1, &y1);
    action::Relative(self, &x2, &y2);
    const int32_t back = I(args, 4), bar = I(args, 5);
    // Index 0 and anything outside the table give colour 0. The difference shows in the draw call,
    // where only index 0 leaves the back out: index 20 still draws a black back.
    const uint32_t backColour = back >= 0 && back <= 16 && kBack[back] >= 0 ? uint32_t(kBack[back]) : 0;
    uint32_t low = 0, middle = 0, high = 0;
    // Colours are stored as blue, green, red from the high byte down, so choice 0 runs from red
    // through yellow to green. Choice 1 is a grey ramp, 2 to 17 use one colour throughout, and
    // others stay black.
    if (bar == 0) {
        low = 0x0000FF, middle = 0x00FFFF, high = 0x00FF00;
    } else if (bar == 1) {
        low = 0x000000, middle = 0x808080, high = 0xFFFFFF;
    } else if (bar >= 2 && bar <= 17) {
        low = middle = high = kBar[bar];
    }
    GR_Draw_Healthbar(backColour, low, middle, high, 0, back != 0, x1, y1, x2, y2, float(g_RunState.health), true);
}
// Replaces a caption with a copy of a text.
void SetCaption(RefString** caption, const char* text)
{
    // The caption field holds a reference of its own, which is given up before the pointer is
    // replaced. A null text is stored as an empty string.
    if (*caption)
        RefString::Release(*caption);
    *caption = RefString::Create(text ? text : "");
}
ACTION(A_SetCaption)
{
    (void)result, (void)self, (void)other, (void)argc;
    g_RunState.showScore = arg_bool(args, 0);
    SetCaption(&g_RunState.captionScore, arg_string(args, 1));
    g_RunState.showLives = arg_bool(args, 2);
    SetCaption(&g_RunState.captionLives, arg_string(args, 3));
    g_RunState.showHealth = arg_bool(args, 4);
    SetCaption(&g_RunState.captionHealth, arg_string(args, 5));
    // Raised after all six values are in place, to mark them as new.
    g_RunState.captionChanged = true;
}

// --- drawing

ACTION(A_DrawSprite)
{
    (void)result, (void)other, (void)argc;
    CSprite* s = Sprite_Get(I(args, 0));
    // An unknown sprite gives a message here, while A_DrawLifeImages passes over it silently.
    if (!s) {
        runtime_error("Trying to draw a non-existing sprite.", false);
        return;
    }
    float x = F(args, 1), y = F(args, 2);
    action::Relative(self, &x, &y);
    int32_t frame = I(args, 3);
    // A negative frame means the caller's current one, cut to a whole number: an image index of
    // 2.8 draws frame 2. With no calling instance it is frame 0.
    if (frame < 0) {
        CInstance* i = action::Caller(self);
        frame = i ? int32_t(i->i_imageindex) : 0;
    }
    CSprite_DrawExt(s, frame, 0xFFFFFF, x, y, 1, 1, 0, 1);
}
ACTION(A_DrawBackground)
{
    (void)result, (void)other, (void)argc;
    CBackground* b = Background_Get(I(args, 0));
    if (!b) {
        runtime_error("Trying to draw a non-existing background.", false);
        return;
    }
    float x = F(args, 1), y = F(args, 2);
    action::Relative(self, &x, &y);
    // One argument turns tiling on for both directions together. The area is the whole room, or
    // empty when there is no room.
    const bool tiled = I(args, 3) > 0;
    CRoom* room = Run_Room();
    const float w = room ? float(room->width) : 0.0f, h = room ? float(room->height) : 0.0f;
    CBackground_DrawTiled(b, tiled, tiled, 0xFFFFFF, x, y, 1, 1, 0, 0, w, h, 1);
}
ACTION(A_DrawVariable)
{
    (void)result, (void)argc;
    float x = F(args, 1), y = F(args, 2);
    action::Relative(self, &x, &y);
    // The value is drawn as it converts to text; unlike in A_DrawText, '#' is not turned into a
    // line break here.
    char* text = ValueToText(&args[0]);
    DrawText(self, other, "action_draw_variable", text, x, y);
    MemFree(text);
}
ACTION(A_DrawText)
{
    (void)result, (void)argc;
    float x = F(args, 1), y = F(args, 2);
    action::Relative(self, &x, &y);
    char* text = action::HashText(&args[0]);
    DrawText(self, other, "action_draw_text", text, x, y);
    MemFree(text);
}
ACTION(A_DrawTextTransformed)
{
    (void)argc;
    float x = F(args, 1), y = F(args, 2);
    action::Relative(self, &x, &y);
    char* text = action::HashText(&args[0]);
    RValue t;
    // The value keeps its own copy of the text, which is why the buffer can be freed at once,
    // while the value must last until the call is over.
    RValue_InitString(&t, text);
    MemFree(text);
    action::Forward("action_draw_text_transformed", "draw_text_transformed", self, other, result,
                    {action::Num(x), action::Num(y), t, action::Num(F(args, 3)), action::Num(F(args, 4)),
                     action::Num(F(args, 5))});
    rvalue_free(&t);
}
// The four coordinates of a drawing action, relative when the flag is set.
void Corners(QXObjectBase* self, RValue* args, float c[4])
{
    for (int k = 0; k < 4; ++k)
        c[k] = F(args, k);
    // Both corners are shifted by the caller's position, so a relative shape keeps its size.
    action::Relative(self, &c[0], &c[1]);
    action::Relative(self, &c[2], &c[3]);
}
ACTION(A_DrawRectangle)
{
    (void)result, (void)other, (void)argc;
    float c[4];
    Corners(self, args, c);
    GR_Draw_Rectangle(I(args, 4) > 0, c[0], c[1], c[2], c[3]);
}
ACTION(A_DrawGradientHor)
{
    (void)result, (void)other, (void)argc;
    float c[4];
    Corners(self, args, c);
    const uint32_t a = uint32_t(I(args, 4)), b = uint32_t(I(args, 5));
    // The corner colours go round from the top left, so this order puts the first colour on the
    // left side and the second on the right. A_DrawGradientVert uses a, a, b, b to put them at top
    // and bottom.
    GR_Draw_RectangleColour(a, b, b, a, false, c[0], c[1], c[2], c[3]);
}
ACTION(A_DrawGradientVert)
{
    (void)result, (void)other, (void)argc;
    float c[4];
    Corners(self, args, c);
    const uint32_t a = uint32_t(I(args, 4)), b = uint32_t(I(args, 5));
    GR_Draw_RectangleColour(a, a, b, b, false, c[0], c[1], c[2], c[3]);
}
ACTION(A_DrawEllipse)
{
    (void)result, (void)other, (void)argc;
    float c[4];
    Corners(self, args, c);
    GR_Draw_Ellipse(arg_bool(args, 4), c[0], c[1], c[2], c[3]);
}
ACTION(A_DrawEllipseGradient)
{
    (void)result, (void)other, (void)argc;
    float c[4];
    Corners(self, args, c);
    GR_Draw_EllipseColour(uint32_t(I(args, 4)), uint32_t(I(args, 5)), false, c[0], c[1], c[2], c[3]);
}
ACTION(A_DrawLine)
{
    (void)result, (void)other, (void)argc;
    float c[4];
    Corners(self, args, c);
    GR_Draw_Line(c[0], c[1], c[2], c[3]);
}
ACTION(A_DrawArrow)
{
    (void)result, (void)other, (void)argc;
    float c[4];
    Corners(self, args, c);
    GR_Draw_Arrow(c[0], c[1], c[2], c[3], F(args, 4));
}
// Sets the current drawing colour and draws nothing itself.
ACTION(A_Colour) { (void)result, (void)self, (void)other, (void)argc, GR_SetColour(uint32_t(I(args, 0))); }
ACTION(A_Font)
{
    (void)result, (void)argc;
    const int32_t align = I(args, 1);
    RValue ignored = {{0.0}, 0, VALUE_UNDEFINED};
    // The alignment is tried only when the font builtin was found, so a missing pair gives one
    // message and not two. Alignments other than 1 and 2 become 0.
    if (action::Forward("action_font", "draw_set_font", self, other, &ignored, {action::Num(I(args, 0))}))
        action::Forward("action_font", "draw_set_halign", self, other, &ignored,
                        {action::Num(align == 1 ? 1 : align == 2 ? 2 : 0)});
    rvalue_free(&ignored);
}

// --- particles (through the part_* builtins)

// Calls a particle builtin; its number result (-1 when it is missing or gives no number).
double Part(QXObjectBase* self, QXObjectBase* other, const char* actionName, const char* builtin,
            std::initializer_list<RValue> args)
{
    RValue r = {{0.0}, 0, VALUE_UNDEFINED};
    double n = -1;
    // Both tests are needed: the builtin must exist and must have answered with a number.
    // Otherwise -1 is returned, which the slot tables read as empty.
    if (action::Forward(actionName, builtin, self, other, &r, args) && rvalue_is_real(&r))
        n = r.val;
    rvalue_free(&r);
    return n;
}
// The system of the actions, made when there is none; false when none can be made.
bool System(QXObjectBase* self, QXObjectBase* other, const char* actionName)
{
    // A failed creation leaves -1 behind, so the next particle action simply tries again.
    if (s_system < 0)
        s_system = int32_t(Part(self, other, actionName, "part_system_create", {}));
    return s_system >= 0;
}
// The particle type of a slot, made when the slot is empty; -1 for a slot outside 0..15.
int32_t TypeSlot(QXObjectBase* self, QXObjectBase* other, const char* actionName, int32_t slot)
{
    // The range is tested first, so a bad slot neither reaches the table nor creates a system. No
    // type is made unless there is a system.
    if (slot < 0 || slot >= kSlots || !System(self, other, actionName))
        return -1;
    if (s_types[slot] < 0)
        s_types[slot] = int32_t(Part(self, other, actionName, "part_type_create", {}));
    return s_types[slot];
}
using action::Num;

ACTION(A_PartSystCreate)
{
    (void)result, (void)argc;
    // A system that already exists is reused: it is cleared and given the new depth, not made a
    // second time.
    if (!System(self, other, "action_partsyst_create"))
        return;
    Part(self, other, "action_partsyst_create", "part_system_clear", {Num(s_system)});
    Part(self, other, "action_partsyst_create", "part_system_depth", {Num(s_system), Num(F(args, 0))});
    // The slots are emptied along with the system, so later actions fill them with new types and
    // emitters.
    for (int k = 0; k < kSlots; ++k)
        s_types[k] = s_emitters[k] = -1;
}
ACTION(A_PartSystDestroy)
{
    (void)result, (void)argc, (void)args;
    if (s_system >= 0)
        Part(self, other, "action_partsyst_destroy", "part_system_destroy", {Num(s_system)});
    s_system = -1;
}
ACTION(A_PartSystClear)
{
    (void)result, (void)argc, (void)args;
    // Clearing does not create a system; with none there is nothing to do.
    if (s_system >= 0)
        Part(self, other, "action_partsyst_clear", "part_particles_clear", {Num(s_system)});
}
ACTION(A_PartTypeCreateOld)
{
    (void)result, (void)argc;
    const char* a = "action_parttype_create_old";
    const int32_t t = TypeSlot(self, other, a, I(args, 0));
    if (t < 0)
        return;
    Part(self, other, a, "part_type_shape", {Num(t), Num(I(args, 1))});
    // The two sizes are a smallest and a largest one; the last two values are 0, so the size does
    // not change over time. A_PartTypeCreate takes the change from its sixth argument instead.
    Part(self, other, a, "part_type_size", {Num(t), Num(F(args, 2)), Num(F(args, 3)), Num(0), Num(0)});
    Part(self, other, a, "part_type_colour2", {Num(t), Num(I(args, 4)), Num(I(args, 5))});
}
ACTION(A_PartTypeCreate)
{
    (void)result, (void)argc;
    const char* a = "action_parttype_create";
    const int32_t t = TypeSlot(self, other, a, I(args, 0));
    if (t < 0)
        return;
    Part(self, other, a, "part_type_shape", {Num(t), Num(I(args, 1))});
    Part(self, other, a, "part_type_sprite", {Num(t), Num(I(args, 2)), Num(1), Num(0), Num(0)});
    Part(self, other, a, "part_type_size", {Num(t), Num(F(args, 3)), Num(F(args, 4)), Num(F(args, 5)), Num(0)});
}
ACTION(A_PartTypeColour)
{
    (void)result, (void)argc;
    const char* a = "action_parttype_color";
    const int32_t t = TypeSlot(self, other, a, I(args, 0));
    if (t < 0)
        return;
    // Mode 0 selects the mixing builtin and any other mode the two-colour one. Both take the same
    // three values, so only the name differs.
    Part(self, other, a, I(args, 1) == 0 ? "part_type_colour_mix" : "part_type_colour2",
         {Num(t), Num(I(args, 2)), Num(I(args, 3))});
    Part(self, other, a, "part_type_alpha2", {Num(t), Num(F(args, 4)), Num(F(args, 5))});
}
ACTION(A_PartTypeLife)
{
    (void)result, (void)argc;
    const char* a = "action_parttype_life";
    const int32_t t = TypeSlot(self, other, a, I(args, 0));
    if (t >= 0)
        Part(self, other, a, "part_type_life", {Num(t), Num(I(args, 1)), Num(I(args, 2))});
}
ACTION(A_PartTypeSpeed)
{
    (void)result, (void)argc;
    const char* a = "action_parttype_speed";
    const int32_t t = TypeSlot(self, other, a, I(args, 0));
    if (t < 0)
        return;
    // The last argument is a friction, so it is negated to become the change of speed per step:
    // 0.1 is passed as -0.1.
    Part(self, other, a, "part_type_speed", {Num(t), Num(F(args, 1)), Num(F(args, 2)), Num(-F(args, 5)), Num(0)});
    Part(self, other, a, "part_type_direction", {Num(t), Num(F(args, 3)), Num(F(args, 4)), Num(0), Num(0)});
}
ACTION(A_PartTypeGravity)
{
    (void)result, (void)argc;
    const char* a = "action_parttype_gravity";
    const int32_t t = TypeSlot(self, other, a, I(args, 0));
    if (t >= 0)
        Part(self, other, a, "part_type_gravity", {Num(t), Num(F(args, 1)), Num(F(args, 2))});
}
// The type held by a slot (-1 when the slot is empty or outside 0..15).
int32_t SlotType(int32_t slot) { return slot >= 0 && slot < kSlots ? s_types[slot] : -1; }
ACTION(A_PartTypeSecondary)
{
    (void)result, (void)argc;
    const char* a = "action_parttype_secondary";
    const int32_t t = TypeSlot(self, other, a, I(args, 0));
    if (t < 0)
        return;
    // The action names the type before the count and the builtin wants the count first, so the two
    // are swapped. SlotType creates nothing, so an empty secondary slot is passed as -1; those
    // types have to be made beforehand.
    Part(self, other, a, "part_type_step", {Num(t), Num(I(args, 2)), Num(SlotType(I(args, 1)))});
    Part(self, other, a, "part_type_death", {Num(t), Num(I(args, 4)), Num(SlotType(I(args, 3)))});
}
ACTION(A_PartEmitCreate)
{
    (void)result, (void)argc;
    const char* a = "action_partemit_create";
    const int32_t slot = I(args, 0);
    if (slot < 0 || slot >= kSlots || !System(self, other, a))
        return;
    // A slot that already holds an emitter keeps it and only gets the new region. If creation
    // failed, the slot stays at -1 and the region call is skipped.
    if (s_emitters[slot] < 0)
        s_emitters[slot] = int32_t(Part(self, other, a, "part_emitter_create", {Num(s_system)}));
    if (s_emitters[slot] >= 0)
        Part(self, other, a, "part_emitter_region",
             {Num(s_system), Num(s_emitters[slot]), Num(F(args, 2)), Num(F(args, 3)), Num(F(args, 4)),
              Num(F(args, 5)), Num(I(args, 1)), Num(0)});
}
ACTION(A_PartEmitDestroy)
{
    (void)result, (void)argc;
    const char* a = "action_partemit_destroy";
    const int32_t slot = I(args, 0);
    // The slot range is tested before the table is read, and the order of the conditions matters
    // for that.
    if (slot < 0 || slot >= kSlots || !System(self, other, a) || s_emitters[slot] < 0)
        return;
    Part(self, other, a, "part_emitter_destroy", {Num(s_system), Num(s_emitters[slot])});
    // Marks the slot as empty, so a later create action makes a new emitter and bursts are refused
    // until then.
    s_emitters[slot] = -1;
}
// Bursts or streams from an emitter slot.
void Emit(QXObjectBase* self, QXObjectBase* other, const char* a, const char* builtin, RValue* args)
{
    const int32_t slot = I(args, 0);
    if (slot < 0 || slot >= kSlots || !System(self, other, a))
        return;
    // Emitters are not made on demand as types are, because their region is known only to the
    // create action. A message is given instead.
    if (s_emitters[slot] < 0) {
        runtime_error("The particle emitter must first be created.", false);
        return;
    }
    // The type argument is a slot number and is translated to the real index, which is -1 for an
    // empty slot. The count goes through unchanged.
    Part(self, other, a, builtin, {Num(s_system), Num(s_emitters[slot]), Num(SlotType(I(args, 1))), Num(I(args, 2))});
}
ACTION(A_PartEmitBurst)
{
    (void)result, (void)argc;
    Emit(self, other, "action_partemit_burst", "part_emitter_burst", args);
}
ACTION(A_PartEmitStream)
{
    (void)result, (void)argc;
    Emit(self, other, "action_partemit_stream", "part_emitter_stream", args);
}

// --- other actions

ACTION(A_SetCursor)
{
    (void)result, (void)self, (void)other, (void)argc;
    // The sprite used as cursor and the visibility of the system pointer are set independently, so
    // both can show together.
    g_RunState.cursorSprite = I(args, 0);
    Platform_Window_ShowCursor(I(args, 1) > 0);
}
ACTION(A_Webpage)
{
    (void)result, (void)self, (void)other, (void)argc, (void)args;
    // Pages are not opened from the legacy actions on this platform.
    runtime_error("Failed to open the webpage.", false);
}
ACTION(A_Fullscreen)
{
    (void)result, (void)self, (void)other, (void)argc;
    const int32_t mode = I(args, 0);
    // Mode 2 turns full screen on and mode 1 turns it off; any other mode switches to the opposite
    // of the present state.
    GR_Window_SetFullscreen(mode == 2 ? true : mode == 1 ? false : !GR_Window_GetFullscreen());
}
ACTION(A_Snapshot)
{
    (void)result, (void)self, (void)other, (void)argc;
    Command_ScreenSave(arg_string(args, 0));
}
ACTION(A_Effect)
{
    (void)argc;
    float x = F(args, 1), y = F(args, 2);
    action::Relative(self, &x, &y);
    // Only the position follows the relative flag. The last argument picks the builtin and is not
    // passed on.
    action::Forward("action_effect", arg_bool(args, 5) ? "effect_create_above" : "effect_create_below", self, other,
                    result, {Num(I(args, 0)), Num(x), Num(y), Num(I(args, 3)), Num(I(args, 4))});
}
ACTION(A_CdNothing) { (void)result, (void)self, (void)other, (void)argc, (void)args; }
// Answers that a disc is present although the play actions do nothing, while A_CdPlaying answers
// 0.
ACTION(A_CdPresent) { (void)self, (void)other, (void)argc, (void)args, Result(result, 1); }
ACTION(A_CdPlaying) { (void)self, (void)other, (void)argc, (void)args, Result(result, 0); }
}  // namespace

// Every slot empty.
void action::ResetParticleSlots()
{
    // Only forgets the indices; no particle builtin is called, so this can run before those are
    // registered.
    s_system = -1;
    for (int k = 0; k < kSlots; ++k)
        s_types[k] = s_emitters[k] = -1;
}

// Registers this unit's actions.
void action::RegisterScoreDrawParticleActions()
{
    register_builtin("action_set_score", A_SetScore, 1);
    register_builtin("action_if_score", A_IfScore, 2);
    register_builtin("action_draw_score", A_DrawScore, 3);
    // Declared with eleven arguments, although the handler reads none of them.
    register_builtin("action_highscore_show", A_HighscoreShow, 11);
    register_builtin("action_highscore_clear", A_HighscoreClear, 0);
    register_builtin("action_set_life", A_SetLife, 1);
    register_builtin("action_if_life", A_IfLife, 2);
    register_builtin("action_draw_life", A_DrawLife, 3);
    register_builtin("action_draw_life_images", A_DrawLifeImages, 3);
    register_builtin("action_set_health", A_SetHealth, 1);
    register_builtin("action_if_health", A_IfHealth, 2);
    register_builtin("action_draw_health", A_DrawHealth, 6);
    register_builtin("action_set_caption", A_SetCaption, 6);
    register_builtin("action_draw_sprite", A_DrawSprite, 4);
    register_builtin("action_draw_background", A_DrawBackground, 4);
    register_builtin("action_draw_variable", A_DrawVariable, 3);
    register_builtin("action_draw_text", A_DrawText, 3);
    register_builtin("action_draw_text_transformed", A_DrawTextTransformed, 6);
    register_builtin("action_draw_rectangle", A_DrawRectangle, 5);
    register_builtin("action_draw_gradient_hor", A_DrawGradientHor, 6);
    register_builtin("action_draw_gradient_vert", A_DrawGradientVert, 6);
    register_builtin("action_draw_ellipse", A_DrawEllipse, 5);
    register_builtin("action_draw_ellipse_gradient", A_DrawEllipseGradient, 6);
    register_builtin("action_draw_line", A_DrawLine, 4);
    register_builtin("action_draw_arrow", A_DrawArrow, 5);
    register_builtin("action_color", A_Colour, 1);
    register_builtin("action_colour", A_Colour, 1);
    register_builtin("action_font", A_Font, 2);
    register_builtin("action_partsyst_create", A_PartSystCreate, 1);
    register_builtin("action_partsyst_destroy", A_PartSystDestroy, 0);
    register_builtin("action_partsyst_clear", A_PartSystClear, 0);
    register_builtin("action_parttype_create_old", A_PartTypeCreateOld, 6);
    register_builtin("action_parttype_create", A_PartTypeCreate, 6);
    register_builtin("action_parttype_color", A_PartTypeColour, 6);
    register_builtin("action_parttype_colour", A_PartTypeColour, 6);
    register_builtin("action_parttype_life", A_PartTypeLife, 3);
    register_builtin("action_parttype_speed", A_PartTypeSpeed, 6);
    register_builtin("action_parttype_gravity", A_PartTypeGravity, 3);
    register_builtin("action_parttype_secondary", A_PartTypeSecondary, 5);
    register_builtin("action_partemit_create", A_PartEmitCreate, 6);
    register_builtin("action_partemit_destroy", A_PartEmitDestroy, 1);
    register_builtin("action_partemit_burst", A_PartEmitBurst, 3);
    register_builtin("action_partemit_stream", A_PartEmitStream, 3);
    register_builtin("action_set_cursor", A_SetCursor, 2);
    register_builtin("action_webpage", A_Webpage, 1);
    register_builtin("action_fullscreen", A_Fullscreen, 1);
    register_builtin("action_snapshot", A_Snapshot, 1);
    register_builtin("action_effect", A_Effect, 6);
    // Play, stop, pause and resume share the handler that does nothing, whatever number of
    // arguments they take.
    register_builtin("action_cd_play", A_CdNothing, 2);
    register_builtin("action_cd_stop", A_CdNothing, 0);
    register_builtin("action_cd_pause", A_CdNothing, 0);
    register_builtin("action_cd_resume", A_CdNothing, 0);
    register_builtin("action_cd_present", A_CdPresent, 0);
    register_builtin("action_cd_playing", A_CdPlaying, 0);
}
