// game/objects/obj_button/draw.cpp: obj_button's Draw and Draw End: the face in the style of the
// button's state (blinking, disabled, pressed, highlighted or normal) with its option arrows, the
// icon picture, the four progress badges of a level button, the slider bar, and the present
// marker over the top-right corner. Inside a level the face is drawn without the 3D state, which
// is restored afterwards.
#include "objects/obj_button/button.h"

#include "framework/game_assets.h"

#include "core/refarray.h"

namespace {
constexpr double kBackgroundPresent = 33, kBadgeLeastJumps = 75, kBadgeTime = 76, kBadgeCompleted = 77, kBadgeModel = 78;
constexpr double kBlinkBorder = 13421772, kSliderTrack = 13353142;

double Global(int32_t slot) { return rvalue_real(Game_Global(slot)); }

// A background stretched to a rectangle: plainly, or tinted black (an unearned badge) at alpha.
void Picture(QXObjectBase* self, QXObjectBase* other, double background, double x, double y, double w, double h)
{
    GameValue b(background), px(x), py(y), pw(w), ph(h);
    Game_CallDiscard(bf::draw_background_stretched, self, other, {b.p(), px.p(), py.p(), pw.p(), ph.p()});
}
void Silhouette(QXObjectBase* self, QXObjectBase* other, double background, double x, double y, double side, double alpha)
{
    GameValue b(background), px(x), py(y), size(side), black(0.0), a(alpha);
    Game_CallDiscard(bf::draw_background_stretched_ext, self, other, {b.p(), px.p(), py.p(), size.p(), size.p(), black.p(), a.p()});
}

// Element i of a global flag array as true (a missing element is false).
bool Flag(int32_t slot, double i)
{
    RValue* a = Game_Global(slot);
    if (rvalue_kind(a) != VALUE_ARRAY || !(i >= 0 && i < 2147483647.0))
        return false;
    RValue* cell = rvalue_array_cell(a, int32_t(i));
    return cell && Game_True(cell);
}

// The arrow colour of an arrow state: -1 disabled, 0 normal, 1 highlighted, 2 pressed; none else.
double ArrowColour(double state)
{
    const struct {
        double state;
        int32_t colour;
    } kColours[] = {{-1, gv::mn_btn_arrow_disabled}, {0, gv::mn_btn_arrow_normal}, {1, gv::mn_btn_arrow_highlighted},
                    {2, gv::mn_btn_arrow_pressed}};
    for (const auto& c : kColours)
        if (Game_Equal(state, c.state))
            return Global(c.colour);
    return -1;
}

// The face through scr_draw_button in one style.
void Face(QXObjectBase* self, QXObjectBase* other, double size, double border, double back1, double back2, double text,
          double left, double right)
{
    GameValue v[7] = {GameValue(size), GameValue(border), GameValue(back1), GameValue(back2), GameValue(text), GameValue(left),
                      GameValue(right)};
    Game_Script(cll_Script_scr_draw_button, self, other, {v[0].p(), v[1].p(), v[2].p(), v[3].p(), v[4].p(), v[5].p(), v[6].p()});
}

// The four badges of a level-select button, each a square of 32 s from the right edge: earned
// plainly, else a black silhouette (dimmed on a disabled button).
void Badges(QXObjectBase* self, QXObjectBase* other, bool dimmed)
{
    double whole = 0;
    if (!Button_ShowsBadges(self, &whole))
        return;
    const double s = Global(gv::s), side = 32 * s, x2 = Button_Own(self, iv::x2), y = Game_BuiltinReal(self, bv::y);
    const double model = Button_Own(self, iv::my_model);
    const struct {
        double background;
        bool earned, shown;
        double left, top;
    } kBadges[] = {
        {kBadgeCompleted, Flag(gv::completed_levels, whole), true, x2 - 76 * s, y + 6 * s},
        {kBadgeModel, Flag(gv::collected_models, model), !Game_Equal(model, -1), x2 - 38 * s, y + 6 * s},
        {kBadgeLeastJumps, Flag(gv::least_jump_trophy, whole), true, x2 - 76 * s, y + 42 * s},
        {kBadgeTime, Flag(gv::time_trial, whole), true, x2 - 38 * s, y + 42 * s},
    };
    for (const auto& b : kBadges) {
        if (!b.shown)
            continue;
        if (b.earned)
            Picture(self, other, b.background, b.left, b.top, side, side);
        else
            Silhouette(self, other, b.background, b.left, b.top, side, dimmed ? 0.5 : 1);
    }
}

// The slider's track and, above its minimum, its value.
void Slider(QXObjectBase* self, QXObjectBase* other, double imageSize)
{
    const double low = Button_Own(self, iv::bar_min);
    if (Game_Equal(low, -1))
        return;
    const double s = Global(gv::s), x = Game_BuiltinReal(self, bv::x), x2 = Button_Own(self, iv::x2), y2 = Button_Own(self, iv::y2);
    Game_CallNumbers(bf::draw_set_colour, self, other, {kSliderTrack});
    Game_NativeReal(bn::draw_rectangle, self, other, {x + 5 * s + imageSize, y2 - 10 * s, x2 - 5 * s, y2 - 5 * s, 0});
    const double value = Button_Own(self, iv::bar_value);
    if (Game_Equal(value, low))
        return;
    const double w = (x2 - x) - 12 * s - imageSize;
    const double left = x + 6 * s + imageSize;
    Game_CallNumbers(bf::draw_set_colour, self, other, {Global(gv::mn_btn_arrow_normal)});
    Game_NativeReal(bn::draw_rectangle, self, other,
                    {left, y2 - 9 * s, left + w * (value - low) / (Button_Own(self, iv::bar_max) - low), y2 - 6 * s, 0});
}
}  // namespace

// Draw.
void cll_Object_obj_button_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_button_Draw_0", 0);
    Game_CallNumbers(bf::d3d_set_hidden, self, other, {0});
    GameValue off(0.0), on(1.0);
    Game_Script(cll_Script_d3d_fog_enabled, self, other, {off.p(), off.p()});
    Game_Script(cll_Script_draw_allow_alpha, self, other, {on.p()});
    Game_NativeReal(bn::draw_set_font, self, other, {double(kFontMain)});
    Game_NativeReal(bn::draw_set_valign, self, other, {1});
    Game_NativeReal(bn::draw_set_halign, self, other, {Game_True(Game_Instance(self, iv::center_text)) ? 1.0 : 0.0});

    const double s = Global(gv::s);
    const bool hasImage = !Game_Equal(Button_Own(self, iv::image), -1);
    const double imageSize =
        hasImage ? (Button_Own(self, iv::y2) - Game_BuiltinReal(self, bv::y)) - (Global(gv::mn_btn_border_size) + 1) * 2 * s : 0;
    Button_Set(self, iv::image_size, imageSize);

    const bool disabled = Game_True(Game_Instance(self, iv::disabled));
    const bool dimmed = disabled && !Game_True(Game_Instance(self, iv::disabled_for_pause));
    double left = -1, right = -1;
    if (Game_True(Game_Instance(self, iv::has_arrows))) {
        if (disabled) {
            left = right = Global(gv::mn_btn_arrow_disabled);
        } else {
            left = ArrowColour(Button_Own(self, iv::left_arrow));
            right = ArrowColour(Button_Own(self, iv::right_arrow));
        }
    }
    const bool live = Button_InputLive(self);
    if (Game_True(Game_Instance(self, iv::blink)))
        Face(self, other, Global(gv::mn_btn_pressed_border_size), kBlinkBorder, Global(gv::mn_btn_pressed_back_1),
             Global(gv::mn_btn_pressed_back_2), Global(gv::mn_btn_text_pressed_color), left, right);
    else if (dimmed)
        Face(self, other, Global(gv::mn_btn_disabled_border_size), Global(gv::mn_btn_disabled_border_color),
             Global(gv::mn_btn_disabled_back_1), Global(gv::mn_btn_disabled_back_2), Global(gv::mn_btn_text_disabled_color), left,
             right);
    else if (Game_True(Game_Instance(self, iv::pressed)) && live)
        Face(self, other, Global(gv::mn_btn_pressed_border_size), Global(gv::mn_btn_pressed_border_color),
             Global(gv::mn_btn_pressed_back_1), Global(gv::mn_btn_pressed_back_2), Global(gv::mn_btn_text_pressed_color), left,
             right);
    else if (Game_True(Game_Instance(self, iv::highlighted)) && live)
        Face(self, other, Global(gv::mn_btn_highlight_border_size), Global(gv::mn_btn_highlight_border_color),
             Global(gv::mn_btn_highlight_back_1), Global(gv::mn_btn_highlight_back_2), Global(gv::mn_btn_text_highlight_color),
             left, right);
    else
        Face(self, other, Global(gv::mn_btn_border_size), Global(gv::mn_btn_border_color), Global(gv::mn_btn_back_1),
             Global(gv::mn_btn_back_2), Global(gv::mn_btn_text_color), left, right);

    if (hasImage) {
        Game_NativeReal(bn::draw_set_alpha, self, other, {dimmed ? 0.5 : 1.0});
        const double inset = (Global(gv::mn_btn_border_size) + 2) * s;
        Picture(self, other, Button_Own(self, iv::image), Game_BuiltinReal(self, bv::x) + inset, Game_BuiltinReal(self, bv::y) + inset,
                imageSize, imageSize);
        Game_NativeReal(bn::draw_set_alpha, self, other, {1});
    }
    if (Game_NativeReal(bn::instance_number, self, other, {double(kObjProjection)}) >= 1) {
        Game_Script(cll_Script_draw_allow_alpha, self, other, {off.p()});
        Game_Script(cll_Script_scr_fog_setup, self, other);
    }
    Badges(self, other, dimmed);
    Slider(self, other, imageSize);
    Game_CallNumbers(bf::d3d_set_hidden, self, other, {1});
}

// Draw End: the present marker, a square of half the button's height over its top-right corner.
void cll_Object_obj_button_Draw_73(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_button_Draw_73", 0);
    if (!Game_True(Game_Instance(self, iv::show_present)))
        return;
    const double y = Game_BuiltinReal(self, bv::y), h = Button_Own(self, iv::y2) - y;
    Picture(self, other, kBackgroundPresent, Button_Own(self, iv::x2) - h / 3, y - h / 6, h / 2, h / 2);
}
