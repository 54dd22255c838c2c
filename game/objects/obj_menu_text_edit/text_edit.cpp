// game/objects/obj_menu_text_edit/text_edit.cpp: the name field of the save-naming screen: it
// takes A-Z, 0-9 (main row or keypad) and space from the physical keyboard, one character a step,
// and Backspace, all through scr_key_pressed; it draws itself as a white box of 24 design units a
// character, 30 high, with the centred text (capitals, digits and the tilde of Ñ inside the box),
// a blinking caret and the key flash's frame, and it holds the menu's typing flag (editing_text)
// while it exists.
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "scripts/menu/keys.h"

namespace {
constexpr double kMaxSize = 12, kWhite = 16777215, kCaretBlue = 16711680;
// The box's height and where the text's line starts in it, in design units: the bold font's
// capitals stand in its middle, with room above them for the tilde of Ñ.
constexpr double kBoxHeight = 30, kTextTop = 1;

void Set(QXObjectBase* self, int32_t slot, double v) { rvalue_set_real(Game_Instance(self, slot), v); }
double Own(QXObjectBase* self, int32_t slot) { return rvalue_real(Game_Instance(self, slot)); }

// Whether a key went down this step on any keyboard.
bool Pressed(QXObjectBase* self, QXObjectBase* other, double key)
{
    GameValue keyboard(-1.0), code(key);
    return Game_ScriptReal(cll_Script_keyboard_check_pressed_2, self, other, {keyboard.p(), code.p()}) > 0.5;
}

// scr_key_pressed(character, 1): typed on the physical keyboard.
void Type(QXObjectBase* self, QXObjectBase* other, const char* character)
{
    GameValue c(character), fromKeyboard(1.0);
    Game_Script(cll_Script_scr_key_pressed, self, other, {c.p(), fromKeyboard.p()});
}

// The first character key down this step, in the order A-Z, 0-9 (row then keypad), space; 0 none.
char FirstCharacter(QXObjectBase* self, QXObjectBase* other)
{
    for (char c = 'A'; c <= 'Z'; ++c)
        if (Pressed(self, other, c))
            return c;
    for (int d = 0; d <= 9; ++d)
        if (Pressed(self, other, 48 + d) || Pressed(self, other, 96 + d))
            return char('0' + d);
    return Pressed(self, other, 32) ? ' ' : 0;
}

// text drawn at (x, y) with the field's settings in one colour.
void Text(QXObjectBase* self, QXObjectBase* other, double x, double y, RValue* text, double colour)
{
    const double s = rvalue_real(Game_Global(gv::s));
    GameValue px(x), py(y), sep(27.0), w(10000.0), scale(s), angle(0.0), c(colour), alpha(1.0);
    Game_CallDiscard(bf::draw_text_ext_transformed_colour, self, other,
                     {px.p(), py.p(), text, sep.p(), w.p(), scale.p(), scale.p(), angle.p(), c.p(), c.p(), c.p(), c.p(), alpha.p()});
}

void Colour(QXObjectBase* self, QXObjectBase* other, double colour)
{
    GameValue c(colour);
    Game_CallDiscard(bf::draw_set_colour, self, other, {c.p()});
}

void ClearTyping() { rvalue_set_real(Game_Global(gv::editing_text), 0); }
}  // namespace

// Create.
void cll_Object_obj_menu_text_edit_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_menu_text_edit_Create_0", 0);
    Set(self, iv::start_y, Game_BuiltinReal(self, bv::y));
    rvalue_assign_cstring(Game_Instance(self, iv::text), "");
    Set(self, iv::text_max_size, kMaxSize);
    Set(self, iv::blank, 0);
    Set(self, iv::outline, -1);
    rvalue_set_real(Game_Global(gv::editing_text), 1);
    Set(self, iv::my_button, -1);
}

// Step: at most one character from the keyboard, then Backspace, then the caret's phase.
void cll_Object_obj_menu_text_edit_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_menu_text_edit_Step_0", 0);
    if (const char c = FirstCharacter(self, other)) {
        const char character[2] = {c, 0};
        Type(self, other, character);
    }
    if (Pressed(self, other, 8))
        Type(self, other, "");
    // The caret blinks about every two thirds of a second at any frame rate; before the first
    // second is measured (fps 0) the room's speed stands in for it.
    double fps = Game_BuiltinReal(self, bv::fps);
    if (!(fps >= 1))
        fps = Game_BuiltinReal(self, bv::room_speed);
    if (!(fps >= 1))
        fps = 30;
    const double blank = Own(self, iv::blank);
    Set(self, iv::blank, Game_Less(blank, 1) ? blank + 0.025 * 60 / fps : 0);
}

// Alarm 0: the key flash ends; the lit on-screen key goes dark.
void cll_Object_obj_menu_text_edit_Alarm_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_menu_text_edit_Alarm_0", 0);
    Set(self, iv::outline, -1);
    const double lit = Own(self, iv::my_button);
    if (Game_Equal(lit, -1))
        return;
    Keys_Blink(self, other, lit, 0);
    Set(self, iv::my_button, -1);
}

// Draw: the field placed from its design position, its frame, box, text and caret.
void cll_Object_obj_menu_text_edit_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_menu_text_edit_Draw_0", 0);
    Game_NativeReal(bn::draw_set_font, self, other, {double(kFontBold)});
    const double s = rvalue_real(Game_Global(gv::s));
    const double x = rvalue_real(Game_Global(gv::width)) / 2 + (Game_BuiltinReal(self, bv::xstart) - 512) * s;
    const double y = rvalue_real(Game_Global(gv::height)) / 2 + (Own(self, iv::start_y) - 384) * s;
    GameValue gx(x), gy(y);
    Game_SetBuiltinVar(self, bv::x, gx.p());
    Game_SetBuiltinVar(self, bv::y, gy.p());
    Game_NativeReal(bn::draw_set_valign, self, other, {0});
    Game_NativeReal(bn::draw_set_halign, self, other, {1});
    const double w = 24 * s * Own(self, iv::text_max_size) / 2;
    const double outline = Own(self, iv::outline);
    if (!Game_Equal(outline, -1)) {
        Colour(self, other, outline);
        Game_NativeReal(bn::draw_rectangle, self, other, {x - w - 3 * s, y - 3 * s, x + w + 3 * s, y + (kBoxHeight + 3) * s, 0});
    }
    Colour(self, other, kWhite);
    Game_NativeReal(bn::draw_rectangle, self, other, {x - w, y, x + w, y + kBoxHeight * s, 0});
    RValue* text = Game_Instance(self, iv::text);
    Text(self, other, x, y + kTextTop * s, text, 0);
    if (Game_Greater(Own(self, iv::blank), 0.5)) {
        const double width = Game_CallReal(bf::string_width, self, other, {text});
        GameValue caret("|");
        Text(self, other, x + (width / 2 + 2) * s, y + kTextTop * s, caret.p(), kCaretBlue);
    }
}

// Room End: typing ends with the screen.
void cll_Object_obj_menu_text_edit_Other_5(QXObjectBase*, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_menu_text_edit_Other_5", 0);
    ClearTyping();
}

// Destroy.
void cll_Object_obj_menu_text_edit_Destroy_0(QXObjectBase*, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_menu_text_edit_Destroy_0", 0);
    ClearTyping();
}
