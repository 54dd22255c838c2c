// game/scripts/menu/scr_set_mp_setup_text.cpp: scr_set_mp_setup_text: the two-player set-up
// panel, drawn by its menu text every frame: pads that went away lose their player, each player's
// heading (ready or not) and button prompts are drawn, and the panel's text is rebuilt to explain
// what each player can press (icons sit in the five-space gaps after the prompts' first word).
#include "framework/game_assets.h"
#include "framework/game_code.h"

namespace {
constexpr double kSpriteKeys = 44;

// The panel being built: the caller, its left edge and top, the scale and the icons' left edge.
struct Panel {
    QXObjectBase* self;
    QXObjectBase* other;
    double left, top, s, iconX;
};

// The icons' left edge: the 24-unit icon centred in the five-space gap after the prompts' first
// word, measured in the body's font (the gap's place depends on the font and the language).
double IconX(QXObjectBase* self, QXObjectBase* other, double left, double s)
{
    RValue* prompt = Game_Global(gv::str_play_with_gp);
    if (rvalue_kind(prompt) != VALUE_STRING)
        return left + 54 * s;
    const double length = Game_CallReal(bf::string_length, self, other, {prompt});
    double at = 1;  // the first space
    for (GameValue c, space(" "); at <= length; at++) {
        GameValue position(at);
        Game_Call(bf::string_char_at, self, other, c.p(), {prompt, position.p()});
        if (Game_ValueEqual(c.p(), space.p()))
            break;
    }
    Game_NativeReal(bn::draw_set_font, self, other, {double(kFontMain)});
    GameValue one(1.0), wordLength(at - 1), withGap(at + 4), word, spaced;
    Game_Call(bf::string_copy, self, other, word.p(), {prompt, one.p(), wordLength.p()});
    Game_Call(bf::string_copy, self, other, spaced.p(), {prompt, one.p(), withGap.p()});
    const double w0 = Game_CallReal(bf::string_width, self, other, {word.p()});
    const double w1 = Game_CallReal(bf::string_width, self, other, {spaced.p()});
    return left + (w0 + (w1 - w0 - 24) / 2) * s;
}

bool Supported(const Panel& p) { return Game_ScriptReal(cll_Script_gamepad_is_supported_2, p.self, p.other) > 0.5; }
bool Connected(const Panel& p, RValue* slot)
{
    return Game_ScriptReal(cll_Script_gamepad_is_connected_2, p.self, p.other, {slot}) > 0.5;
}
// A device code that names a gamepad slot (0 and up).
bool IsPad(RValue* device) { return rvalue_real(device) + 1 > 1e-10; }

// text += a text global (nothing when it holds no string) or a literal.
void Append(const Panel& p, RValue* part)
{
    if (rvalue_kind(part) == VALUE_STRING)
        rvalue_add_assign(Game_Instance(p.self, iv::text), part);
}
void Append(const Panel& p, const char* part)
{
    GameValue v(part);
    Append(p, v.p());
}

// A template with its first "%%" replaced.
void Fill(const Panel& p, RValue* pattern, RValue* value, RValue* out)
{
    GameValue placeholder("%%");
    Game_Call(bf::string_replace, p.self, p.other, out, {pattern, placeholder.p(), value});
}

// A prompt icon, 24 s square, in the gap of the line d s below the panel's top.
void Icon(const Panel& p, double sprite, double frame, double d)
{
    Game_CallNumbers(bf::draw_sprite_stretched, p.self, p.other, {sprite, frame, p.iconX, p.top + d * p.s, 24 * p.s, 24 * p.s});
}
double PadSprite() { return rvalue_real(Game_Global(gv::gp_sprite)); }

// A player's heading (ready or not) at height hy.
void Heading(const Panel& p, bool ready, const char* player, double hy)
{
    GameValue number(player), heading, x(p.left), y(hy), sep(27.0), scale(p.s), angle(0.0), alpha(1.0);
    Fill(p, Game_Global(ready ? gv::str_player_ready : gv::str_player_not_ready), number.p(), heading.p());
    RValue* c = Game_Global(gv::mn_title_color);
    Game_CallDiscard(bf::draw_text_ext_transformed_colour, p.self, p.other,
                     {x.p(), y.p(), heading.p(), sep.p(), Game_Instance(p.self, iv::text_width), scale.p(), scale.p(),
                      angle.p(), c, c, c, c, alpha.p()});
}

// "Playing with <name>", the cancel prompt and a blank line.
void PlayingWith(const Panel& p, RValue* name)
{
    GameValue line;
    Fill(p, Game_Global(gv::str_playing_with), name, line.p());
    Append(p, line.p());
    Append(p, "#");
    Append(p, Game_Global(gv::str_play_cancel));
    Append(p, "##");
}

// The shown name of the pad of a device code.
void PadName(const Panel& p, RValue* device, RValue* out)
{
    cll_Script_scr_clean_controller_name(p.self, p.other, out, 1, &device);
}

// Drops a player's pad that is no longer there.
void DropVanished(const Panel& p, int32_t player)
{
    RValue* device = Game_Global(player);
    if (IsPad(device) && !(Supported(p) && Connected(p, device)))
        rvalue_set_real(device, -1);
}
}  // namespace

// () -> 0; draws the headings and icons and rebuilds the caller's text.
RValue* cll_Script_scr_set_mp_setup_text(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_set_mp_setup_text", 0);
    Game_ResultZero(result);
    const double s = rvalue_real(Game_Global(gv::s));
    const double left = Game_BuiltinReal(self, bv::x) - rvalue_real(Game_Instance(self, iv::text_width)) / 2 * s;
    const Panel p{self, other, left, Game_BuiltinReal(self, bv::y), s, IconX(self, other, left, s)};
    rvalue_assign_cstring(Game_Instance(self, iv::text), "");
    DropVanished(p, gv::gp_1);
    DropVanished(p, gv::gp_2);
    Game_NativeReal(bn::draw_set_font, self, other, {double(kFontBold)});
    Game_NativeReal(bn::draw_set_halign, self, other, {0});

    RValue* gp1 = Game_Global(gv::gp_1);
    Append(p, "#");
    if (Game_Equal(rvalue_real(gp1), -1)) {
        Heading(p, false, "1", p.top - 3);
        Append(p, Game_Global(gv::str_play_with_gp));
        Append(p, "#");
        Icon(p, PadSprite(), 2, 36);
        Append(p, Game_Global(gv::str_play_with_kb));
        Append(p, "#");
        Icon(p, kSpriteKeys, 0, 64);
        Append(p, "#");
    } else {
        Heading(p, true, "1", p.top - 3);
        if (IsPad(gp1) && Supported(p) && Connected(p, gp1)) {
            GameValue name;
            PadName(p, gp1, name.p());
            PlayingWith(p, name.p());
            Icon(p, PadSprite(), 2, 64);
        } else {
            PlayingWith(p, Game_Global(gv::str_keyboard));
            Icon(p, kSpriteKeys, 0, 64);
        }
    }

    RValue* gp2 = Game_Global(gv::gp_2);
    Append(p, "#");
    if (Game_Equal(rvalue_real(gp2), -1)) {
        Heading(p, false, "2", p.top + 105 * s);
        Icon(p, PadSprite(), 3, 143);
        Append(p, Game_Global(gv::str_play_with_gp));
        Append(p, "#");
        Append(p, "##");
    } else {
        Heading(p, true, "2", p.top + 105 * s);
        if (Supported(p) && Connected(p, gp2)) {
            Icon(p, PadSprite(), 3, 171);
            GameValue name;
            PadName(p, gp2, name.p());
            PlayingWith(p, name.p());
        } else {
            rvalue_set_real(gp2, -1);
        }
    }

    Game_NativeReal(bn::draw_set_font, self, other, {double(kFontMain)});
    Icon(p, kSpriteKeys, 1, 225);
    Append(p, Game_Global(gv::str_play_keyboard_only));
    return result;
}
