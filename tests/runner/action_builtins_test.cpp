// tests/runner/action_builtins_test.cpp: the legacy actions in a running game: action_move's
// direction text, the relative flag (set by action_set_relative, cleared for the next event),
// relative alarms, the lives and health actions with their one-time events, and the
// high-score table drawn by draw_highscore and action_highscore_show.
#include "game_support.h"

#include "assets/font.h"
#include "assets/text.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_device.h"
#include "runner/highscore.h"
#include "support/batch_recorder.h"

#include "core/builtin_table.h"
#include "core/rvalue.h"
#include "object/builtin_vars.h"
#include "object/event.h"
#include "object/instance.h"
#include "runner/commands.h"
#include "runner/run_state.h"
#include "support/console_capture.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <vector>

namespace {
// Calls builtin name with self as the calling instance; its number result (NaN for none).
double Act(CInstance* self, const char* name, std::vector<RValue> values)
{
    int32_t index = -1;
    EXPECT_TRUE(find_function(name, &index)) << name;
    std::vector<RValue*> pointers;
    for (RValue& v : values)
        pointers.push_back(&v);
    RValue r = {{0.0}, 0, VALUE_UNDEFINED};
    Call_BuiltinFunction(self, self, &r, int(values.size()), index, pointers.data());
    const double n = rvalue_kind(&r) == VALUE_NUMBER ? r.val : NAN;
    rvalue_free(&r);
    return n;
}
RValue N(double d)
{
    RValue v = {{d}, 0, VALUE_NUMBER};
    return v;
}
// A font of characters 32..126, each 8 x 15 with an advance of 10, made current.
void UseTenPixelFont()
{
    static const std::vector<uint8_t> pixels(16 * 16 * 4, 255);
    CFontCL* f = CFontCL_New();
    f->name = strdup("action_test_font");
    f->textureId = GR_Texture_CreateFromPixels(16, 16, pixels.data(), 16 * 16 * 4);
    f->ownsGlyphs = true;
    for (int c = 32; c <= 126; ++c)
        f->ownedGlyphs.push_back(FontGlyph{uint16_t(c), 0, 0, 8, 15, 10, 0, 0});
    f->glyphCount = int32_t(f->ownedGlyphs.size());
    f->glyphs = new FontGlyph*[size_t(f->glyphCount)];
    for (int32_t k = 0; k < f->glyphCount; ++k)
        f->glyphs[k] = &f->ownedGlyphs[size_t(k)];
    f->lineHeight = 15;
    GR_Text_SetFont(Font_AddSlot(f));
}
// The glyphs drawn since the recorder was installed, as {row top: {leftmost x, rightmost x}}.
std::map<float, std::pair<float, float>> DrawnRows()
{
    std::map<float, std::pair<float, float>> rows;
    for (const auto& run : BatchRecorder_Runs())
        for (size_t k = 0; k + 6 <= run.size(); k += 6) {
            const float x = run[k].x, y = run[k].y;
            auto it = rows.try_emplace(y, x, x).first;
            it->second.first = std::min(it->second.first, x);
            it->second.second = std::max(it->second.second, x);
        }
    return rows;
}
// A string value; freed by the caller.
RValue S(const char* text)
{
    RValue v;
    RValue_InitString(&v, text);
    return v;
}
}  // namespace

class ActionTest : public GameTest {
protected:
    // Starts a game of one empty room with obj_a, and one instance of it.
    CInstance* Start(std::vector<datafile::ObjectEvent> events = {})
    {
        w.AddObject(GameObject("obj_a", std::move(events)));
        datafile::Room r;
        r.name = "rm";
        w.AddRoom(r);
        if (!StartGame())
            return nullptr;
        return Command_InstanceCreate(0, 100, 50);
    }
};

TEST_F(ActionTest, MoveReadsTheNineDirectionCharacters)
{
    CInstance* i = Start();
    ASSERT_NE(i, nullptr);
    struct Case {
        const char* text;
        float direction, speed;
    } cases[] = {
        {"000010000", 0, 0},    // the centre stops
        {"100000000", 225, 4},  // bottom left
        {"000000001", 45, 4},   // top right
        {"000001000", 0, 4},    // right
    };
    for (const Case& c : cases) {
        CInstance::SetDirection(i, 90);
        CInstance::SetSpeed(i, 1);
        RValue text = S(c.text);
        Act(i, "action_move", {text, N(4)});
        rvalue_free(&text);
        EXPECT_FLOAT_EQ(i->i_direction, c.direction) << c.text;
        EXPECT_FLOAT_EQ(i->i_speed, c.speed) << c.text;
    }
    ErrorCapture errors;
    RValue shortText = S("10000");
    Act(i, "action_move", {shortText, N(4)});
    rvalue_free(&shortText);
    EXPECT_TRUE(errors.Contains("Wrong argument to action_move()."));
    EXPECT_FLOAT_EQ(i->i_direction, 0);  // unchanged from the last case
    EXPECT_FLOAT_EQ(i->i_speed, 4);
}

TEST_F(ActionTest, RelativeFlagMovesAndAddsAlarmsUntilTheNextEvent)
{
    const int32_t step = Code("step");
    CInstance* i = Start({{datafile::kEvStep, 0, step}});
    ASSERT_NE(i, nullptr);
    bool relativeInStep = true;
    TestCode_On(step, [&](QXObjectBase*, QXObjectBase*) { relativeInStep = g_ArgumentRelative; });
    Act(i, "action_set_relative", {N(1)});
    Act(i, "action_move_to", {N(10), N(0)});
    EXPECT_FLOAT_EQ(i->i_x, 110);
    EXPECT_FLOAT_EQ(i->i_y, 50);
    // A relative alarm adds only to a running alarm.
    CInstance::SetAlarm(i, 0, -1);
    Act(i, "action_set_alarm", {N(5), N(0)});
    EXPECT_EQ(CInstance::GetAlarm(i, 0), 5);
    CInstance::SetAlarm(i, 1, 3);
    Act(i, "action_set_alarm", {N(5), N(1)});
    EXPECT_EQ(CInstance::GetAlarm(i, 1), 8);
    ClearRuns();
    Frames(1);
    EXPECT_EQ(Codes(), std::vector<int32_t>{step});
    EXPECT_FALSE(relativeInStep);
    Act(i, "action_set_relative", {N(0)});
    Act(i, "action_move_to", {N(10), N(0)});
    EXPECT_FLOAT_EQ(i->i_x, 10);
}

TEST_F(ActionTest, LivesAndHealthRaiseTheirEventsOnceWhenTheyRunOut)
{
    const int32_t noLives = Code("no_lives"), noHealth = Code("no_health");
    CInstance* i = Start({{datafile::kEvOther, 6, noLives}, {datafile::kEvOther, 9, noHealth}});
    ASSERT_NE(i, nullptr);
    ClearRuns();
    g_RunState.lives = 3;
    Act(i, "action_set_life", {N(0)});
    Act(i, "action_set_life", {N(0)});
    EXPECT_EQ(Codes(), std::vector<int32_t>{noLives});
    EXPECT_EQ(g_RunState.lives, 0);
    EXPECT_EQ(Act(i, "action_if_life", {N(1), N(1)}), 1);  // 0 < 1

    ClearRuns();
    Act(i, "action_set_relative", {N(1)});
    g_RunState.health = 0;
    Act(i, "action_set_health", {N(-10)});  // already out: no event
    g_RunState.health = 10;
    Act(i, "action_set_health", {N(-10)});
    EXPECT_EQ(Codes(), std::vector<int32_t>{noHealth});
    EXPECT_DOUBLE_EQ(g_RunState.health, 0);
    Act(i, "action_set_relative", {N(0)});
}

TEST_F(ActionTest, TestsAndFixedResults)
{
    CInstance* i = Start();
    ASSERT_NE(i, nullptr);
    struct Case {
        const char* name;
        std::vector<RValue> args;
        double expected;
    } cases[] = {
        {"action_if_dice", {N(1)}, 1},
        {"action_if_dice", {N(0.5)}, 1},
        {"action_cd_present", {}, 1},
        {"action_cd_playing", {}, 0},
        {"action_if_variable", {N(2), N(3), N(1)}, 1},
        {"action_if_variable", {N(3), N(3), N(4)}, 1},
        {"action_if_variable", {N(3), N(3), N(2)}, 0},
        {"action_if_number", {N(0), N(1), N(0)}, 1},  // one obj_a
        {"action_if_score", {N(0), N(0)}, 1},
    };
    for (Case& c : cases)
        EXPECT_EQ(Act(i, c.name, c.args), c.expected) << c.name;
    // Four objects that do not exist: nothing is made and nothing is said.
    ErrorCapture errors;
    Act(i, "action_create_object_random", {N(7), N(8), N(9), N(10), N(0), N(0)});
    EXPECT_EQ(errors.count(), 0u);
    Act(i, "action_create_object", {N(7), N(0), N(0)});
    EXPECT_TRUE(errors.Contains("Creating instance for non-existing object: 7"));
    // The snapshot goes through the screen command, which refuses an empty name.
    RValue empty = S("");
    Act(i, "action_snapshot", {empty});
    rvalue_free(&empty);
    EXPECT_TRUE(errors.Contains("Trying to save screen to empty image file name."));
}

// The table's ten rows step a tenth of the height, truncated; each name starts at the left edge
// and each score ends at the right one. The action draws the same table in a 200-pixel box
// about the room's centre.
TEST_F(ActionTest, HighscoreTableRowsAndTheActionsBox)
{
    CInstance* i = Start();
    ASSERT_NE(i, nullptr);
    Highscore_Clear();
    Highscore_Add("Al", 100);
    UseTenPixelFont();
    struct Case {
        const char* name;
        std::vector<RValue> args;
        float left, top, step, right;
    } cases[] = {
        {"draw_highscore", {N(30), N(5), N(300), N(100)}, 30, 5, 9, 300},  // 95 / 10 -> 9
        {"draw_highscore", {N(0), N(100), N(200), N(0)}, 0, 100, -10, 200},  // upside down
        {"action_highscore_show", std::vector<RValue>(11, N(0)), 220, 140, 20, 420},  // 640 x 480 room
    };
    for (Case& c : cases) {
        BatchRecorder_Install();
        Act(i, c.name, c.args);
        const auto rows = DrawnRows();
        ASSERT_EQ(rows.size(), 10u) << c.name;
        for (int k = 0; k < 10; ++k) {
            const auto it = rows.find(c.top + c.step * float(k));
            ASSERT_NE(it, rows.end()) << c.name << " row " << k;
            EXPECT_FLOAT_EQ(it->second.first, c.left) << c.name << " row " << k;
            EXPECT_FLOAT_EQ(it->second.second, c.right - 10) << c.name << " row " << k;  // the last digit
        }
    }
    VertexDevice_Install(nullptr);
    GR_Text_Reset();
    Highscore_Clear();
}
