// game/objects/obj_dialog/draw.cpp: obj_dialog's Draw: the tint over the screen, the bordered
// panel, the icon and title, the body, and for the level-start, level-complete and pause panels
// the records, the challenge targets and the hidden-model state; inside a level the HUD over it
// and the level's render state back.
#include "framework/game_assets.h"
#include "framework/game_code.h"

#include "core/refarray.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kFontTitle = 1, kFontGoal = 4, kTextSeparation = 27, kTextWidth = 630;
// The level panels' two columns span 600 units, with at least kColumnGap between a row's texts.
constexpr double kColumns = 600, kColumnGap = 24;
constexpr int32_t kObjGrassFloor = 14;

double Global(int32_t slot) { return rvalue_real(Game_Global(slot)); }
double Own(QXObjectBase* self, int32_t slot) { return rvalue_real(Game_Instance(self, slot)); }

// A variable of the HUD as a number (0 without a HUD).
double Hud(int32_t slot)
{
    GameValue v;
    Game_GetTargetSlot(kObjHud, slot, v.p());
    return rvalue_is_real(v.p()) ? rvalue_real(v.p()) : 0;
}

// Element [row, column] of a two-index global number array (0 when missing).
double Table(int32_t slot, int32_t row, int32_t column)
{
    RValue* a = Game_Global(slot);
    if (rvalue_kind(a) != VALUE_ARRAY || row < 0 || column < 0)
        return 0;
    RValue* cell = rvalue_array_cell(a, row * 32000 + column);
    return cell ? rvalue_real(cell) : 0;
}

// A template text with its first "%%" replaced by a value's text, into out.
void Fill(QXObjectBase* self, QXObjectBase* other, RValue* templ, RValue* value, RValue* out)
{
    GameValue placeholder("%%");
    Game_Call(bf::string_replace, self, other, out, {templ, placeholder.p(), value});
}
void FillNumber(QXObjectBase* self, QXObjectBase* other, int32_t templ, double n, RValue* out)
{
    GameValue v(n), text;
    Game_Call(bf::string, self, other, text.p(), {v.p()});
    Fill(self, other, Game_Global(templ), text.p(), out);
}
void FillTime(QXObjectBase* self, QXObjectBase* other, int32_t templ, double seconds, RValue* out)
{
    GameValue v(seconds), hours(0.0), text;
    RValue* args[2] = {v.p(), hours.p()};
    cll_Script_format_time(self, other, text.p(), 2, args);
    Fill(self, other, Game_Global(templ), text.p(), out);
}

void Font(QXObjectBase* self, QXObjectBase* other, double font) { Game_NativeReal(bn::draw_set_font, self, other, {font}); }
void HAlign(QXObjectBase* self, QXObjectBase* other, double a) { Game_NativeReal(bn::draw_set_halign, self, other, {a}); }

// One wrapped row in the dialog's text colour at scale s, or at fit times s on one line.
void Row(QXObjectBase* self, QXObjectBase* other, double x, double y, RValue* text, double fit = 1)
{
    const double s = Global(gv::s);
    const double wrap = fit < 1 ? 100000 : kTextWidth;  // a fitted row never wraps
    GameValue px(x), py(y), sep(kTextSeparation), w(wrap), scale(s * fit), angle(0.0), alpha(1.0);
    RValue* c = Game_Global(gv::dialog_text_color);
    Game_CallDiscard(bf::draw_text_ext_transformed_colour, self, other,
                     {px.p(), py.p(), text, sep.p(), w.p(), scale.p(), scale.p(), angle.p(), c, c, c, c, alpha.p()});
}

// The width of a text in the current font, on one line.
double Width(QXObjectBase* self, QXObjectBase* other, RValue* text) { return Game_CallReal(bf::string_width, self, other, {text}); }

// The part of the scale that texts of width w keep to fit room units: 1 when they fit, as the
// buttons fit their labels.
double Fit(double w, double room) { return w > room && w > 0 ? room / w : 1; }

// A filled rounded rectangle in two colours.
void RoundRect(QXObjectBase* self, QXObjectBase* other, double x1, double y1, double x2, double y2, RValue* c1, RValue* c2)
{
    GameValue a(x1), b(y1), c(x2), d(y2), outline(0.0);
    RValue* r = Game_Global(gv::dialog_roundness);
    Game_CallDiscard(bf::draw_roundrect_colour_ext, self, other, {a.p(), b.p(), c.p(), d.p(), r, r, c1, c2, outline.p()});
}

// The level's hidden-model id from its grass or snow floor, -1 for none.
double HiddenModel(QXObjectBase* self, QXObjectBase* other)
{
    for (int32_t floor : {kObjGrassFloor, int32_t(kObjSnowFloor)}) {
        if (Game_NativeReal(bn::instance_exists, self, other, {double(floor)}) > 0.5) {
            GameValue v;
            Game_GetTargetSlot(floor, iv::hidden_model, v.p());
            return rvalue_real(v.p());
        }
    }
    return -1;
}

// The records, challenges and hidden-model rows of the level-start, level-complete and pause
// panels. top is the panel's top edge in pixels; TH and XH the title and body heights.
void ResultPanel(QXObjectBase* self, QXObjectBase* other, bool pausePanel, double cx, double top, double th, double xh)
{
    const double s = Global(gv::s);
    const bool start = rvalue_int64(Game_Instance(self, iv::level_start)) > 0;
    const double bestTime = Own(self, iv::best_time), bestJumps = Own(self, iv::best_jumps);
    const double levelTime = Hud(iv::level_time), jumps = Hud(iv::jump_count);
    const int32_t level = int32_t(Hud(iv::level));
    const int32_t mode = int32_t(rvalue_int64(Game_Global(gv::two_player)));
    GameValue timeLine, jumpsLine, timeChallenge, jumpsChallenge;
    if (!pausePanel && start) {
        FillTime(self, other, gv::str_best_time, bestTime, timeLine.p());
        if (Game_Equal(bestJumps, -1)) {
            GameValue dashes("--");
            Fill(self, other, Game_Global(gv::str_best_jumps), dashes.p(), jumpsLine.p());
        } else {
            FillNumber(self, other, gv::str_best_jumps, bestJumps, jumpsLine.p());
        }
    } else if (!pausePanel) {
        const bool newTime = Game_Greater(bestTime, std::floor(levelTime));
        FillTime(self, other, newTime ? gv::str_level_time_new : gv::str_level_time, levelTime, timeLine.p());
        const bool newJumps = Game_Greater(bestJumps, jumps);
        FillNumber(self, other, newJumps ? gv::str_level_jumps_new : gv::str_level_jumps, jumps, jumpsLine.p());
    }
    const double tt = Table(gv::time_challenges, mode, level - 1), tj = Table(gv::jump_challenges, mode, level - 1);
    const bool timeOpen = (pausePanel || start || Game_Greater(std::floor(levelTime), tt)) &&
                          (Game_Equal(bestTime, -1) || Game_Greater(bestTime, tt));
    FillTime(self, other, timeOpen ? gv::str_time_challenge : gv::str_time_challenge_beaten, tt, timeChallenge.p());
    const bool jumpsOpen = (pausePanel || start || Game_Greater(jumps, tj)) && (Game_Equal(bestJumps, -1) || Game_Greater(bestJumps, tj));
    FillNumber(self, other, jumpsOpen ? gv::str_jump_challenge : gv::str_jump_challenge_beaten, tj, jumpsChallenge.p());

    if (Game_True(Game_Instance(self, iv::level_start))) {
        // The goal line stands XH/4 above the body's top, but no higher than right under the
        // title's line, which our fonts would otherwise reach into.
        Font(self, other, kFontTitle);
        const double titleHalf = Game_CallReal(bf::string_height, self, other, {Game_Instance(self, iv::title)}) / 2;
        Font(self, other, kFontGoal);
        const double goalHalf = Game_CallReal(bf::string_height, self, other, {Game_Global(gv::str_goal)}) / 2;
        RValue* goal = Game_Global(gv::str_goal);
        Row(self, other, cx, top + std::max(th - xh / 4, th / 2 + titleHalf + goalHalf) * s, goal,
            Fit(Width(self, other, goal), kTextWidth));
    }
    Font(self, other, kFontMain);
    const double timeY = top + (th + 0.5 * xh) * s, jumpsY = top + (th + 0.2 * xh) * s;
    RValue* modelLine = nullptr;
    if (!pausePanel) {
        const double model = HiddenModel(self, other);
        int32_t line = gv::str_no_model;
        if (!Game_Equal(model, -1)) {
            RValue* models = Game_Global(gv::collected_models);
            RValue* cell = rvalue_kind(models) == VALUE_ARRAY && model >= 0 ? rvalue_array_cell(models, int32_t(model)) : nullptr;
            line = cell && Game_True(cell) ? gv::str_model_was_collected : gv::str_model_was_not_collected;
        }
        modelLine = Game_Global(line);
    }
    // One scale for the rows: on the level panels each record and its challenge share a row of
    // the two columns and the model line has the columns' width; the pause panel's centred
    // challenges have the text width.
    const double wt = Width(self, other, timeChallenge.p()), wj = Width(self, other, jumpsChallenge.p());
    const double fit = pausePanel ? std::min(Fit(wt, kTextWidth), Fit(wj, kTextWidth))
                                  : std::min({Fit(Width(self, other, timeLine.p()) + wt, kColumns - kColumnGap),
                                              Fit(Width(self, other, jumpsLine.p()) + wj, kColumns - kColumnGap),
                                              Fit(Width(self, other, modelLine), kColumns)});
    if (!pausePanel) {
        HAlign(self, other, 0);
        const double x = cx - kColumns / 2 * s;
        Row(self, other, x, timeY, timeLine.p(), fit);
        Row(self, other, x, jumpsY, jumpsLine.p(), fit);
        Row(self, other, x, top + (th + 0.8 * xh) * s, modelLine, fit);
    }
    double offset = 0, column = cx + kColumns / 2 * s;
    if (pausePanel) {
        HAlign(self, other, 1);
        offset = 20;
        column = cx;
    } else {
        HAlign(self, other, 2);
    }
    Row(self, other, column, timeY - offset * 0.625 * s, timeChallenge.p(), fit);
    Row(self, other, column, jumpsY - offset * s, jumpsChallenge.p(), fit);
}
}  // namespace

// Draw: the dialog without its buttons, which draw themselves above it.
void cll_Object_obj_dialog_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_dialog_Draw_0", 0);
    GameValue off(0.0), on(1.0);
    Game_CallDiscard(bf::d3d_set_hidden, self, other, {off.p()});
    Game_Script(cll_Script_d3d_fog_enabled, self, other, {off.p(), off.p()});
    Game_Script(cll_Script_draw_allow_alpha, self, other, {on.p()});

    const double width = Global(gv::width), height = Global(gv::height), s = Global(gv::s);
    const double cx = width / 2, cy = height / 2;
    const double h = Own(self, iv::dialog_height), th = Own(self, iv::title_height), xh = Own(self, iv::text_height);
    const double b = Global(gv::dialog_border_size);

    Game_NativeReal(bn::draw_set_alpha, self, other, {Global(gv::dialog_tint_alpha)});
    Game_CallDiscard(bf::draw_set_colour, self, other, {Game_Global(gv::dialog_tint_color)});
    GameValue x1(width + 1), y1(-1.0), z(-400.0), x2(-1.0), y2(height + 1), none(-1.0);
    Game_CallDiscard(bf::d3d_draw_floor, self, other, {x1.p(), y1.p(), z.p(), x2.p(), y2.p(), z.p(), none.p(), on.p(), on.p()});
    GameValue white(16777215.0);
    Game_CallDiscard(bf::draw_set_colour, self, other, {white.p()});
    Game_NativeReal(bn::draw_set_alpha, self, other, {1});

    RValue* border = Game_Global(gv::dialog_border_color);
    RoundRect(self, other, cx - (350 + b) * s, cy - (h / 2 + b) * s, cx + (350 + b) * s, cy + (h / 2 + b) * s, border, border);
    RoundRect(self, other, cx - 350 * s, cy - h / 2 * s, cx + 350 * s, cy + h / 2 * s, Game_Global(gv::dialog_color_1),
              Game_Global(gv::dialog_color_2));
    Game_NativeReal(bn::draw_set_valign, self, other, {1});
    HAlign(self, other, 1);

    const double top = cy - h / 2 * s;
    GameValue empty("");
    RValue* title = Game_Instance(self, iv::title);
    if (!Game_ValueEqual(title, empty.p())) {
        RValue* image = Game_Instance(self, iv::image);
        if (!Game_Equal(rvalue_real(image), -1)) {
            GameValue ix(cx - 340 * s), iy(cy - (h / 2 - 10) * s), side(64 * s);
            Game_CallDiscard(bf::draw_background_stretched, self, other, {image, ix.p(), iy.p(), side.p(), side.p()});
        }
        Font(self, other, kFontTitle);
        // Centred clear of the icon's column (10 + 64 units and a margin on either side), else of
        // the panel's edges.
        const double room = Game_Equal(rvalue_real(image), -1) ? 680 : 540;
        GameValue tx(cx), ty(cy - (h / 2 - th / 2) * s), scale(s * Fit(Width(self, other, title), room)), angle(0.0), alpha(1.0);
        RValue* c = Game_Global(gv::dialog_title_color);
        Game_CallDiscard(bf::draw_text_transformed_colour, self, other,
                         {tx.p(), ty.p(), title, scale.p(), scale.p(), angle.p(), c, c, c, c, alpha.p()});
    }
    RValue* text = Game_Instance(self, iv::text);
    if (!Game_ValueEqual(text, empty.p())) {
        Font(self, other, kFontMain);
        Row(self, other, cx, cy - (h / 2 - th - xh / 2) * s, text);
    }

    const bool pausePanel = Game_ValueEqual(title, Game_Global(gv::str_paused));
    if (rvalue_int64(Game_Instance(self, iv::level_start)) > 0 || rvalue_int64(Game_Instance(self, iv::level_end)) > 0 ||
        pausePanel)
        ResultPanel(self, other, pausePanel, cx, top, th, xh);

    if (Game_True(Game_Global(gv::hud_exists)))
        Game_Script(cll_Script_scr_draw_hud, self, other);  // pending until the HUD exists: draws nothing yet
    if (Game_NativeReal(bn::instance_exists, self, other, {double(kObjProjection)}) > 0.5) {
        Game_Script(cll_Script_draw_allow_alpha, self, other, {off.p()});
        Game_Script(cll_Script_scr_fog_setup, self, other);
    }
    Game_CallDiscard(bf::d3d_set_hidden, self, other, {on.p()});
}
