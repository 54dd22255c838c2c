// tests/game/menu_draw_test.cpp: the time text, the button face and its placing, the outlined
// text, and the button's Draw and Draw End events, read from the drawing calls they make.
#include "menu_fixture.h"

#include "core/builtin_table.h"
#include "core/refarray.h"
#include "framework/game_code.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace {
// The drawing calls: builtin name and arguments (numbers in full).
std::vector<RecordedCall> s_calls;
void Precise(RValue* r, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    RecordedCall call{CurrentBuiltin ? CurrentBuiltin->name : "?", {}};
    for (int i = 0; i < argc; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%.10g", rvalue_real(&args[i]));
        call.args.push_back(rvalue_kind(&args[i]) == VALUE_STRING ? ValueText(&args[i]) : text);
    }
    s_calls.push_back(call);
    rvalue_set_real(r, 0);
}

class MenuDraw : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        Start();
        for (const char* name : {"draw_roundrect_colour_ext", "draw_triangle_colour", "draw_text_ext_transformed_colour",
                                 "draw_text_ext_transformed", "draw_set_font", "draw_set_colour", "draw_set_alpha",
                                 "draw_background_stretched", "draw_background_stretched_ext", "draw_rectangle",
                                 "d3d_set_hidden", "draw_set_halign", "draw_set_valign", "shader_set", "shader_reset",
                                 "d3d_set_fog", "shader_set_uniform_matrix_array", "shaders_are_supported",
                                 "shader_is_compiled"})
            Stand(name, Precise);
        b = NewButton(1, 100, 200);  // 128 x 32: x2 228, y2 232
        SetOwn(b, iv::image_size, 0);  // as the Draw event leaves it for a button without picture
        // The style globals as the game start sets them (no controller runs here).
        const struct {
            int32_t slot;
            double value;
        } kStyles[] = {
            {gv::mn_btn_roundness, 5},
            {gv::mn_btn_border_size, 3}, {gv::mn_btn_border_color, 0}, {gv::mn_btn_back_1, 2706975},
            {gv::mn_btn_back_2, 2706975}, {gv::mn_btn_text_color, 16777215},
            {gv::mn_btn_highlight_border_size, 3}, {gv::mn_btn_highlight_border_color, 2236962},
            {gv::mn_btn_highlight_back_1, 2056488}, {gv::mn_btn_highlight_back_2, 2056488},
            {gv::mn_btn_text_highlight_color, 65535},
            {gv::mn_btn_pressed_border_size, 3}, {gv::mn_btn_pressed_border_color, 2236962},
            {gv::mn_btn_pressed_back_1, 2702623}, {gv::mn_btn_pressed_back_2, 2702623},
            {gv::mn_btn_text_pressed_color, 1961715},
            {gv::mn_btn_disabled_border_size, 3}, {gv::mn_btn_disabled_border_color, 5592405},
            {gv::mn_btn_disabled_back_1, 5534788}, {gv::mn_btn_disabled_back_2, 5534788},
            {gv::mn_btn_text_disabled_color, 12303291}, {gv::mn_btn_arrow_normal, 3488535},
        };
        for (const auto& st : kStyles)
            SetGlobal(st.slot, st.value);
        SetGlobal(gv::pause, 0);
    }
    // The recorded calls of one builtin.
    static std::vector<std::vector<std::string>> Of(const std::string& name)
    {
        std::vector<std::vector<std::string>> out;
        for (const RecordedCall& c : s_calls)
            if (c.name == name)
                out.push_back(c.args);
        return out;
    }
    // scr_draw_button with a style, in the button's context.
    void Face(std::vector<double> style)
    {
        std::deque<GameValue> values;
        std::vector<RValue*> args;
        for (double v : style)
            values.emplace_back(v);
        for (GameValue& v : values)
            args.push_back(v.p());
        RValue result{};
        s_calls.clear();
        cll_Script_scr_draw_button(b, b, &result, int32_t(args.size()), args.data());
    }
    void Draw()
    {
        s_calls.clear();
        cll_Object_obj_button_Draw_0(b, b);
    }
    CInstance* b = nullptr;
};

// The text of format_time(t, hours).
std::string FormatTime(double t, double hours)
{
    GameValue a(t), h(hours), result;
    RValue* args[2] = {a.p(), h.p()};
    cll_Script_format_time(nullptr, nullptr, result.p(), 2, args);
    return ValueText(result.p());
}
}  // namespace

// Times as minutes and seconds, or with hours; three-digit minutes stay whole; -1 is no time.
TEST_F(MenuDraw, FormatTime)
{
    const struct {
        double t, hours;
        const char* text;
    } kCases[] = {{65.4, 0, "01:05"}, {3725, 1, "01:02:05"}, {6000, 0, "100:00"}, {-1, 1, "--:--:--"},
                  {-1, 0, "--:--"},   {0, 0, "00:00"},       {59.99, 0, "00:59"}, {7, 1, "00:00:07"}};
    for (const auto& c : kCases)
        EXPECT_EQ(FormatTime(c.t, c.hours), c.text) << c.t;
}

// The face: border and arrows only when asked; the text's place by alignment, picture and slider.
TEST_F(MenuDraw, Face)
{
    Face({3, 0, 1, 2, 16777215, -1, 5});
    EXPECT_EQ(Of("draw_roundrect_colour_ext").size(), 2u);
    EXPECT_TRUE(Of("draw_triangle_colour").empty());  // a left colour of -1 hides both heads
    ASSERT_EQ(Of("draw_text_ext_transformed_colour").size(), 1u);
    EXPECT_EQ(Of("draw_text_ext_transformed_colour")[0][0], "107");  // x + B + 4s
    EXPECT_EQ(Of("draw_text_ext_transformed_colour")[0][1], "212");  // y + h/2 - 4s
    Face({0, 0, 1, 2, 16777215, 7, 8});
    EXPECT_EQ(Of("draw_roundrect_colour_ext").size(), 1u);
    EXPECT_EQ(Of("draw_triangle_colour").size(), 2u);  // the insides only
    EXPECT_EQ(Of("draw_triangle_colour")[0][6], "8");  // the right head in the right colour
    Face({3, 0, 1, 2, 16777215, 7, 8});
    EXPECT_EQ(Of("draw_triangle_colour").size(), 4u);
    // A picture of side 20; a slider lifts the text by 3s; centred text.
    SetOwn(b, iv::image_size, 20);
    SetOwn(b, iv::bar_min, 0);
    Face({3, 0, 1, 2, 16777215, -1, -1});
    EXPECT_EQ(Of("draw_text_ext_transformed_colour")[0][0], "133");  // + p + 6s
    EXPECT_EQ(Of("draw_text_ext_transformed_colour")[0][1], "209");
    SetOwn(b, iv::center_text, 1);
    Face({3, 0, 1, 2, 16777215, -1, -1});
    EXPECT_EQ(Of("draw_text_ext_transformed_colour")[0][0], "174");  // x + w/2 + p/2
    // Two lines: the second in the small font, then the text font again.
    RValue_SetString(Game_Instance(b, iv::text_2), "second");
    Face({3, 0, 1, 2, 16777215, -1, -1});
    ASSERT_EQ(Of("draw_text_ext_transformed_colour").size(), 2u);
    EXPECT_EQ(Of("draw_set_font"), (std::vector<std::vector<std::string>>{{"4"}, {"2"}}));
}

// Placing from the design layout: about the GUI's centre, or kept above the bottom edge.
TEST_F(MenuDraw, ResizeFromTheDesignLayout)
{
    SetGlobal(gv::width, 800);
    SetGlobal(gv::height, 600);
    SetGlobal(gv::s, 0.5);
    SetOwn(b, iv::start_x, 612);
    SetOwn(b, iv::start_y, 700);
    RValue result{};
    cll_Script_scr_resize_button(b, b, &result, 0, nullptr);
    EXPECT_EQ(Game_BuiltinReal(b, bv::x), 400 + 50);
    EXPECT_EQ(Game_BuiltinReal(b, bv::y), 300 + 158);
    EXPECT_EQ(Own(b, iv::x2), 450 + 64);
    SetOwn(b, iv::anchor_bottom, 1);
    cll_Script_scr_resize_button(b, b, &result, 0, nullptr);
    EXPECT_EQ(Game_BuiltinReal(b, bv::y), 600 - 68 * 0.5);
    EXPECT_EQ(Own(b, iv::y2), 600 - 34 + 16);
}

// The outline: eight black copies around the text, then the text in its colour, which stays set.
TEST_F(MenuDraw, OutlinedText)
{
    std::deque<GameValue> v;
    for (double d : {50.0, 60.0})
        v.emplace_back(d);
    v.emplace_back("Hi");
    for (double d : {27.0, 300.0, 1.0, 1.0, 0.0, 2.0, 255.0})
        v.emplace_back(d);
    std::vector<RValue*> args;
    for (GameValue& g : v)
        args.push_back(g.p());
    s_calls.clear();
    RValue result{};
    cll_Script_draw_text_ext_transformed_outline(self, self, &result, 10, args.data());
    const auto copies = Of("draw_text_ext_transformed");
    ASSERT_EQ(copies.size(), 9u);
    EXPECT_EQ(copies[4][0] + "," + copies[4][1], "50,58");  // (0, -w)
    EXPECT_EQ(copies[8][0] + "," + copies[8][1], "50,60");
    EXPECT_EQ(Of("draw_set_colour"), (std::vector<std::vector<std::string>>{{"0"}, {"255"}}));
}

// The Draw event's choice of look, and its badges, slider and present marker.
TEST_F(MenuDraw, DrawEventLooks)
{
    // Blinking wins over disabled: the pressed look with a 0xCCCCCC border.
    SetOwn(b, iv::blink, 1);
    SetOwn(b, iv::disabled, 1);
    Draw();
    auto faces = Of("draw_roundrect_colour_ext");
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0][6], "13421772");
    EXPECT_EQ(faces[1][6], "2702623");
    SetOwn(b, iv::blink, 0);
    Draw();
    EXPECT_EQ(Of("draw_roundrect_colour_ext")[0][6], "5592405");
    // Highlighted while a room transition pauses the game: the normal look.
    SetOwn(b, iv::disabled, 0);
    SetOwn(b, iv::highlighted, 1);
    SetGlobal(gv::pause, 1);
    SetGlobal(gv::pause_for_transition, 1);
    Draw();
    EXPECT_EQ(Of("draw_roundrect_colour_ext")[1][6], "2706975");
    SetGlobal(gv::pause, 0);
    SetGlobal(gv::pause_for_transition, 0);
    Draw();
    EXPECT_EQ(Of("draw_roundrect_colour_ext")[1][6], "2056488");

    // Badges on a level-select screen: none for my_level -1, three without a hidden model.
    SetRoom(5);
    Draw();
    EXPECT_TRUE(Of("draw_background_stretched").empty() && Of("draw_background_stretched_ext").empty());
    SetOwn(b, iv::my_level, 3);
    rvalue_set_real(array_lvalue(Game_Global(gv::completed_levels), 3), 1);
    Draw();
    EXPECT_EQ(Of("draw_background_stretched"), (std::vector<std::vector<std::string>>{{"77", "152", "206", "32", "32"}}));
    EXPECT_EQ(Of("draw_background_stretched_ext").size(), 2u);
    SetOwn(b, iv::my_model, 0);
    Draw();
    EXPECT_EQ(Of("draw_background_stretched_ext").size(), 3u);
    SetRoom(NAN);

    // A full slider ends at x2 - 6s; one at its minimum draws the track only.
    SetOwn(b, iv::bar_min, 0);
    SetOwn(b, iv::bar_max, 10);
    SetOwn(b, iv::bar_value, 10);
    Draw();
    auto bars = Of("draw_rectangle");
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0][0], "105");
    EXPECT_EQ(bars[1][2], "222");
    SetOwn(b, iv::bar_value, 0);
    Draw();
    EXPECT_EQ(Of("draw_rectangle").size(), 1u);

    // The present marker draws on a disabled button too.
    SetOwn(b, iv::disabled, 1);
    SetOwn(b, iv::show_present, 1);
    s_calls.clear();
    cll_Object_obj_button_Draw_73(b, b);
    const auto marker = Of("draw_background_stretched");
    ASSERT_EQ(marker.size(), 1u);
    EXPECT_EQ(marker[0][0], "33");
}
