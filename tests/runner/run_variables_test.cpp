// tests/runner/run_variables_test.cpp: builtin variables at their edges in a running game: the
// instance, room, view, background, run-state and script-argument variables, and the physics
// variables of an instance without a body.
#include "game_support.h"

#include "core/clock.h"
#include "core/error.h"
#include "core/pending_room.h"
#include "core/rvalue.h"
#include "core/value_getters.h"
#include "graphics/camera.h"
#include "graphics/camera_manager.h"
#include "object/builtin_vars.h"
#include "object/instance.h"
#include "object/script.h"
#include "runner/commands.h"
#include "runner/header.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/run_state.h"
#include "support/console_capture.h"

#include <cmath>

namespace {
// Reads a variable of self.
RValue Get(QXObjectBase* self, const char* name, int32_t index = int32_t(0x80000000))
{
    RValue r{};
    rvalue_set_undefined(&r);
    // The default index, the lowest int32_t, marks an access without an element. It cannot be -1,
    // because these tests use -1 as an element index. The caller owns the value returned and frees
    // it if it may hold a string.
    EXPECT_TRUE(Variable_GetSelf(self, BuiltinName_Find(name), index, &r)) << name;
    return r;
}

// Reads a variable as a number.
double Number(QXObjectBase* self, const char* name, int32_t index = int32_t(0x80000000))
{
    RValue r = Get(self, name, index);
    const double d = rvalue_real(&r);
    rvalue_free(&r);
    return d;
}

// Writes a number; whether it was taken.
bool SetNumber(QXObjectBase* self, const char* name, double value, int32_t index = int32_t(0x80000000))
{
    RValue v{};
    rvalue_set_real(&v, value);
    return Variable_SetSelf(self, BuiltinName_Find(name), index, &v);
}

// Writes a text.
bool SetText(QXObjectBase* self, const char* name, const char* text)
{
    RValue v{};
    RValue_SetString(&v, text);
    // The result is saved first because the text is released before returning. Later reads still
    // find it, so the variable does not depend on this local value.
    const bool took = Variable_SetSelf(self, BuiltinName_Find(name), int32_t(0x80000000), &v);
    rvalue_free(&v);
    return took;
}

// Starts a game with one instance, kept in self, whose object has an event for running out of
// lives and one for running out of health. Tests call Start themselves, so they can change the
// setup first.
class RunVariablesTest : public GameTest {
protected:
    bool Start()
    {
        // The codes are registered before the object that refers to them, and kept as fields so
        // that tests can compare them with the recorded runs.
        lives = Code("lives_gone");
        health = Code("health_gone");
        w.AddObject(GameObject("obj_a", {{datafile::kEvOther, 6, lives}, {datafile::kEvOther, 9, health}}));
        datafile::Room r;
        r.name = "rm";
        datafile::RoomInstance i;
        i.object = 0;
        r.instances = {i};
        w.AddRoom(r);
        for (int k = 0; k < extraRooms; k++) {
            datafile::Room empty;
            empty.name = "rm_" + std::to_string(k + 1);
            w.AddRoom(empty);
        }
        // Failure is returned rather than asserted, since gtest's ASSERT macros need a void
        // function; each test wraps the call in ASSERT_TRUE.
        if (!StartGame())
            return false;
        self = Instance(100001);
        return self != nullptr;
    }
    int32_t lives = 0, health = 0;
    // Read by Start, so it has to be set before that call.
    int extraRooms = 0;  // empty rooms after the first
    CInstance* self = nullptr;
};
}  // namespace

TEST_F(RunVariablesTest, InstanceVariableEdges)
{
    ASSERT_TRUE(Start());
    // The cases share one instance and build on each other. The second reads 5 because the first
    // put it in alarm 0, and the last undoes the speed of 0.5 set just before it.
    struct Case {
        const char* name;
        int32_t writeIndex;
        double value;
        int32_t readIndex;
        double expected;
    } const cases[] = {
        {"alarm", 12, 5, 0, 5},          // an element past the last writes alarm 0
        {"alarm", 3, 2.5, -1, 5},        // element -1 reads alarm 0
        {"visible", 0, -1, 0, 1},
        {"visible", 0, 0.4, 0, 0},
        {"image_blend", 0, 255.9, 0, 255},
        {"timeline_running", 0, -1, 0, 0},
        {"image_single", 0, 2, 0, 2},
        {"image_speed", 0, 0.5, 0, 0.5},
        {"image_single", 0, -1, 0, -1},  // animating again at speed 1
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SetNumber(self, c.name, c.value, c.writeIndex)) << c.name;
        EXPECT_EQ(Number(self, c.name, c.readIndex), c.expected) << c.name << " = " << c.value;
    }
    // Writing -1 to image_single also resets the speed: it was 0.5 and is now 1.
    EXPECT_FLOAT_EQ(self->i_imagespeed, 1.f);
    EXPECT_FALSE(SetNumber(self, "id", 5));
}

TEST_F(RunVariablesTest, RoomViewAndBackgroundEdges)
{
    ASSERT_TRUE(Start());
    OutputCapture out;
    {
        // The inner scope limits the error capture to the refused write, while the output capture
        // stays for the transition message.
        ErrorCapture errors;
        EXPECT_FALSE(SetNumber(self, "room_speed", 0));
        EXPECT_TRUE(errors.Contains("Trying to set the room speed to a value <= 0."));
    }
    EXPECT_TRUE(SetNumber(self, "room_speed", 45.5));  // version-2 data: the game's frame rate
    EXPECT_EQ(Number(self, "room_speed"), 45.5);
    // Without version-2 data the speed belongs to the room and is a whole number, so 30.7 is
    // stored as 30. The flag is put back before the other checks.
    g_GameHeader.version2 = false;
    EXPECT_TRUE(SetNumber(self, "room_speed", 30.7));
    EXPECT_EQ(Run_Room()->speed, 30);
    EXPECT_EQ(Number(self, "room_speed"), 30);
    g_GameHeader.version2 = true;
    EXPECT_TRUE(SetNumber(self, "transition_kind", 3));
    // The write is accepted but has no effect beyond the message: the variable still reads 0.
    EXPECT_EQ(Number(self, "transition_kind"), 0);
    EXPECT_NE(out.Text().find("BUG: Room transitions don't function well"), std::string::npos);
    // Index 9 is past the last view and falls back to view 0, just as -1 falls back to background
    // 0 in the write below.
    Run_Room()->views[0].xview = 33;
    EXPECT_EQ(Number(self, "view_xview", 9), 33);
    EXPECT_TRUE(SetNumber(self, "background_x", 12, -1));
    EXPECT_FLOAT_EQ(Run_Room()->backgrounds[0].x, 12.f);
    EXPECT_EQ(Number(self, "background_width", 2), 0);
    // A number is accepted for the caption but leaves an empty text, not "5".
    EXPECT_TRUE(SetNumber(self, "room_caption", 5));
    RValue caption = Get(self, "room_caption");
    ASSERT_EQ(rvalue_kind(&caption), uint32_t(VALUE_STRING));
    EXPECT_STREQ(caption.pStr->m_text, "");
    rvalue_free(&caption);
    EXPECT_TRUE(SetText(self, "room_caption", "Level 1"));
    EXPECT_STREQ(Run_Room()->caption, "Level 1");
    // Writing room asks for a room change, even to the room that is already current. The request
    // is withdrawn below so that it does not stay pending.
    EXPECT_TRUE(SetNumber(self, "room", 0));
    EXPECT_EQ(Run_GetPendingRoom(), 0);
    Run_SetPendingRoom(kPendingNone);
    EXPECT_FALSE(SetNumber(self, "room_first", 3));
    EXPECT_EQ(Number(self, "application_surface"), double(g_RunState.applicationSurface));
}

// A view's camera replaced through view_camera is destroyed with its room like the camera in
// the view; none is left behind by the write.
TEST_F(RunVariablesTest, ViewCameraWritesLeaveNoCameraBehind)
{
    extraRooms = 1;
    ASSERT_TRUE(Start());
    ASSERT_TRUE(g_GameHeader.version2);  // views own cameras
    // Counted before the extra camera is made, so the total includes only those that exist once
    // the first room has started.
    const int32_t before = CameraManager_Count();
    const int32_t mine = CameraManager_CreateCamera()->id;
    const int32_t made = int32_t(Number(self, "view_camera", 0));
    ASSERT_NE(made, -1);
    EXPECT_TRUE(SetNumber(self, "view_camera", mine, 0));
    EXPECT_TRUE(SetNumber(self, "view_camera", made, 0));  // a script may put it back
    // The view ends up with mine while made is out of it. Both must still be gone after the
    // switch, so the room has to remember the camera that was replaced.
    EXPECT_TRUE(SetNumber(self, "view_camera", mine, 0));
    EXPECT_EQ(Number(self, "view_camera", 0), mine);
    Command_RoomGoto(1);
    Frames(1);  // the room is left and deleted, with the cameras of its views
    ASSERT_EQ(Run_RoomIndex(), 1);
    EXPECT_EQ(CameraManager_GetCamera(made), nullptr);
    EXPECT_EQ(CameraManager_GetCamera(mine), nullptr);
    EXPECT_EQ(CameraManager_Count(), before);  // the second room made as many as the first
}

TEST_F(RunVariablesTest, LivesAndHealthPerformTheirEventsOnceWhenTheyRunOut)
{
    ASSERT_TRUE(Start());
    // Lives fire on the step from 3 to 0; going on to -1 fires nothing, as they had already run
    // out. Health of 0.5 is still above zero, so only the write of 0 fires.
    SetNumber(self, "lives", 3);
    SetNumber(self, "lives", 0);
    SetNumber(self, "lives", -1);
    SetNumber(self, "health", 10);
    SetNumber(self, "health", 0.5);
    EXPECT_EQ(Number(self, "health"), 0.5);
    SetNumber(self, "health", 0);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{lives, health}));
    // A caption read and dropped many times stays readable.
    SetText(self, "caption_score", "Points: ");
    // Each read is released at once. If a read handed out the stored text without its own share,
    // these releases would destroy it before the last read.
    for (int k = 0; k < 5; k++) {
        RValue r = Get(self, "caption_score");
        rvalue_free(&r);
    }
    RValue r = Get(self, "caption_score");
    EXPECT_STREQ(r.pStr->m_text, "Points: ");
    rvalue_free(&r);
}

TEST_F(RunVariablesTest, ArgumentWritesPastTheCallsArgumentsAreRefused)
{
    ASSERT_TRUE(Start());
    RValue args[2];
    rvalue_set_real(&args[0], 1);
    rvalue_set_real(&args[1], 2);
    // The script variables work directly on this array, which is why the accepted write shows up
    // in args[0] below.
    Script_SetCurrentArguments(args, 2);
    EXPECT_EQ(Number(self, "argument_count"), 2);
    EXPECT_EQ(Number(self, "argument1"), 2);
    RValue third = Get(self, "argument2");
    EXPECT_EQ(rvalue_kind(&third), uint32_t(VALUE_UNDEFINED));
    EXPECT_FALSE(SetNumber(self, "argument2", 7));
    // Element 5 is a valid argument number but lies past the two passed, so it is refused. Element
    // 20 is turned into 0 first, which is within the two.
    EXPECT_FALSE(SetNumber(self, "argument", 7, 5));
    EXPECT_TRUE(SetNumber(self, "argument", 5, 20));  // past 15: argument 0
    EXPECT_EQ(args[0].val, 5);
    // The array is local, so the pointer to it must be cleared before the test returns.
    Script_SetCurrentArguments(nullptr, 0);
}

TEST_F(RunVariablesTest, PhysicsVariablesOfAnInstanceWithoutABody)
{
    ASSERT_TRUE(Start());
    for (const char* name : {"phy_rotation", "phy_position_x", "phy_speed", "phy_mass", "phy_sleeping",
                             "phy_collision_points", "phy_col_normal_x"}) {
        // Get also checks that the read succeeds: a missing body gives undefined, not a failed
        // read.
        RValue r = Get(self, name);
        EXPECT_EQ(rvalue_kind(&r), uint32_t(VALUE_UNDEFINED)) << name;
    }
    ErrorCapture errors;
    EXPECT_FALSE(SetNumber(self, "phy_position_x", 50));
    EXPECT_TRUE(errors.Contains("Can not set any physics properties as physics has not been in this room."));
    // Turns reporting back on after the first error, so that the next refusal can be captured too.
    Error_SetReportsSuppressed(false);
    // This variable is refused for the object, not for the room, so its message names obj_a.
    EXPECT_FALSE(SetNumber(self, "phy_bullet", 1));
    EXPECT_TRUE(errors.Contains(
        "Can not set the physics property for object \"obj_a\", as physics have not been enabled for this object."));
    Error_SetReportsSuppressed(false);
    Run_SetPendingRoom(kPendingNone);
}
