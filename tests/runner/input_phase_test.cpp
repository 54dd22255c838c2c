// tests/runner/input_phase_test.cpp: the keyboard phase's order and its creation stamps, mouse
// leave on a new instance, and the gesture recognisers from synthetic contacts with an injected
// clock (tap, double tap, drag after the drag time, flick, pinch, rotate).
#include "core/rvalue.h"
#include "ds/ds_handles.h"
#include "ds/ds_map.h"
#include "input/gesture_settings.h"
#include "input/io_state.h"
#include "input/io_view.h"
#include "object/active_list.h"
#include "object/event.h"
#include "object/game_settings.h"
#include "object/instance.h"
#include "runner/gestures.h"
#include "runner/input_phase.h"
#include "support/object_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

extern int32_t g_EventDataMap;

namespace {
// The (type, subtype) of every run, in order.
std::vector<std::pair<int32_t, int32_t>> Events(const ObjectWorld& w)
{
    std::vector<std::pair<int32_t, int32_t>> e;
    for (const CodeRun& r : w.runs())
        e.emplace_back(r.eventType, r.eventNumber);
    return e;
}
}  // namespace

// A key tapped between frames: (5,k) and (9,k), then the any-key events, in that frame, and (10,k)
// with the any-key release in the next; an instance made by the key-press handler misses the rest
// of that dispatch only: it gets the any-key dispatches that follow and the next frame's release.
TEST(InputPhase, KeyboardOrderAndNewInstances)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("keys", {{EV_KEYBOARD, 65, 1}, {EV_KEYPRESS, 65, 2}, {EV_KEYRELEASE, 65, 3},
                                            {EV_KEYBOARD, 1, 4}, {EV_KEYPRESS, 1, 5}, {EV_KEYRELEASE, 1, 6}})}));
    IO_SetRecording(nullptr, false, false);
    IO_Init();
    CInstance* first = Instance_Create(0, 0, 0);
    bool made = false;
    w.OnCode(2, [&](QXObjectBase*, QXObjectBase*) {
        if (!made) {
            made = true;
            Instance_Create(0, 0, 0);
        }
    });
    IO_View_KeyDown(65);
    IO_View_KeyUp(65);
    IO_Update();
    HandleKeyboard();
    const std::vector<std::pair<int32_t, int32_t>> tapped = {{EV_KEYBOARD, 65}, {EV_KEYPRESS, 65}, {EV_KEYBOARD, 1},
                                                             {EV_KEYBOARD, 1},  {EV_KEYPRESS, 1},  {EV_KEYPRESS, 1}};
    EXPECT_EQ(Events(w), tapped);
    EXPECT_EQ(w.runs()[1].self, first->i_id);  // (9, 65) ran on the first instance only
    EXPECT_NE(w.runs()[3].self, first->i_id);  // the new one joins the next dispatch
    w.ClearRuns();
    IO_Update();
    HandleKeyboard();
    const std::vector<std::pair<int32_t, int32_t>> released = {
        {EV_KEYRELEASE, 65}, {EV_KEYRELEASE, 65}, {EV_KEYRELEASE, 1}, {EV_KEYRELEASE, 1}};
    EXPECT_EQ(Events(w), released);
    w.ClearRuns();
    IO_Update();
    HandleKeyboard();
    EXPECT_TRUE(w.runs().empty());  // no (5,0)/(9,0)/(10,0) handlers: nothing else runs
    IO_End();
}

// A new instance with a mouse-leave event and the pointer elsewhere gets mouse leave first.
TEST(InputPhase, MouseLeaveInFirstFrame)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("hover", {{EV_MOUSE, 10, 1}, {EV_MOUSE, 11, 2}})}));
    IO_SetRecording(nullptr, false, false);
    IO_Init();
    Instance_Create(0, 0, 0);
    IO_Update();
    HandleMouse();
    EXPECT_EQ(Events(w), (std::vector<std::pair<int32_t, int32_t>>{{EV_MOUSE, 11}}));
    w.ClearRuns();
    IO_Update();
    HandleMouse();
    EXPECT_TRUE(w.runs().empty());
    IO_End();
}

namespace {
int64_t s_now = 0;
struct Seen {
    int32_t subtype;
    std::map<std::string, double> map;
};

// A gesture world: one object with every global gesture event, its runs recorded with the
// event's map; 100 dots per inch; the clock in the test's hands.
struct Gestures : ::testing::Test {
    ObjectWorld w;
    std::vector<Seen> seen;
    void SetUp() override
    {
        std::vector<datafile::ObjectEvent> events;
        for (int32_t s = 0; s <= 12; s++)
            events.push_back({EV_GESTURE, 64 + s, s + 1});
        ASSERT_TRUE(w.Load({TestObject("watcher", events)}));
        for (int32_t s = 0; s <= 12; s++)
            w.OnCode(s + 1, [this, s](QXObjectBase*, QXObjectBase*) {
                Seen e{s, {}};
                if (CDS_Map* m = GetDsMap(g_EventDataMap))
                    for (DsMapNode* n = m->FindFirst(); n; n = m->FindNext(&n->key))
                        e.map[n->key.pStr->m_text] = n->value.val;
                seen.push_back(e);
            });
        g_ObjectSettings.usesLayers = true;
        g_GestureSettings = GestureSettings{};
        Gesture_SetClock([] { return s_now; });
        Gesture_SetDpi([](float* x, float* y) { *x = *y = 100; });
        IO_SetRecording(nullptr, false, false);
        IO_Init();
        Instance_Create(0, 0, 0);
        s_now = 1000000;
    }
    void TearDown() override
    {
        Gesture_FreeAll();
        Gesture_SetClock(nullptr);
        Gesture_SetDpi(nullptr);
        g_ObjectSettings.usesLayers = false;
        IO_End();
    }
    // One frame of dt microseconds with device d down or up at (x, y).
    void Frame(int64_t dt, bool down, int32_t x, int32_t y, int32_t d = 0)
    {
        s_now += dt;
        g_Io.mouseDown[d * 3] = down ? 1 : 0;
        g_Io.pointerX[d] = x;
        g_Io.pointerY[d] = y;
        Gesture_Update();
    }
    std::vector<int32_t> Subtypes() const
    {
        std::vector<int32_t> s;
        for (const Seen& e : seen)
            s.push_back(e.subtype);
        return s;
    }
};
}  // namespace

// A click: tap with tapcount 1 on release; a second quick click: tapcount 2 and a double tap.
TEST_F(Gestures, TapAndDoubleTap)
{
    Frame(16000, true, 50, 50);
    Frame(16000, false, 50, 50);
    ASSERT_EQ(Subtypes(), std::vector<int32_t>{kGestureTap});
    EXPECT_EQ(seen[0].map["tapcount"], 1);
    Frame(16000, true, 51, 50);
    Frame(16000, false, 51, 50);
    EXPECT_EQ(Subtypes(), (std::vector<int32_t>{kGestureTap, kGestureTap, kGestureDoubleTap}));
    EXPECT_EQ(seen[1].map["tapcount"], 2);
}

// Holding still: drag start only after 0.16 s, no dragging while still, then a drag end.
TEST_F(Gestures, DragAfterDragTime)
{
    Frame(16000, true, 50, 50);
    for (int i = 0; i < 9; i++)
        Frame(16000, true, 50, 50);  // 0.144 s
    EXPECT_TRUE(seen.empty());
    Frame(16000, true, 50, 50);
    Frame(16000, true, 50, 50);
    ASSERT_EQ(Subtypes(), std::vector<int32_t>{kGestureDragStart});
    EXPECT_EQ(seen[0].map["rawdiffX"], 0);
    Frame(16000, true, 50, 50);
    Frame(16000, false, 50, 50);
    ASSERT_EQ(Subtypes(), (std::vector<int32_t>{kGestureDragStart, kGestureDragEnd}));
    EXPECT_EQ(seen[1].map["isflick"], 0);
}

// A fast move drags at once; released while fast it flicks.
TEST_F(Gestures, FlickAfterFastDrag)
{
    Frame(16000, true, 50, 50);
    Frame(16000, true, 80, 50);  // 0.3 inch in one frame
    Frame(16000, true, 110, 50);
    Frame(16000, false, 110, 50);
    const std::vector<int32_t> s = Subtypes();
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s.front(), kGestureDragStart);
    EXPECT_EQ(s[s.size() - 2], kGestureDragEnd);
    EXPECT_EQ(s.back(), kGestureFlick);
    EXPECT_EQ(seen[s.size() - 2].map["isflick"], 1);
}

// Two touches moving apart: pinch start, then pinch out with the scales; lifting one ends it.
TEST_F(Gestures, PinchOut)
{
    Frame(16000, true, 100, 100, 0);
    Frame(0, true, 200, 100, 1);
    for (int i = 1; i <= 4; i++) {
        Frame(16000, true, 100 - 10 * i, 100, 0);
        Frame(0, true, 200 + 10 * i, 100, 1);
    }
    Frame(16000, false, 60, 100, 0);
    Frame(16000, false, 240, 100, 1);
    std::vector<const Seen*> pinch;
    for (const Seen& e : seen)
        if (e.subtype >= kGesturePinchStart && e.subtype <= kGesturePinchEnd)
            pinch.push_back(&e);
    ASSERT_GE(pinch.size(), 3u);
    EXPECT_EQ(pinch.front()->subtype, kGesturePinchStart);
    bool out = false;
    for (const Seen* e : pinch)
        if (e->subtype == kGesturePinchOut) {
            out = true;
            EXPECT_GT(e->map.at("relativescale"), 1);
            EXPECT_GT(e->map.at("absolutescale"), 1);
        }
    EXPECT_TRUE(out);
    EXPECT_EQ(pinch.back()->subtype, kGesturePinchEnd);
    EXPECT_EQ(pinch.back()->map.at("relativescale"), 1);
}

// Two touches turning round their middle by more than 5 degrees within 0.16 s: rotate start,
// rotating events whose absolute angle sums the relative ones.
TEST_F(Gestures, Rotate)
{
    auto place = [&](double angle, int64_t dt) {
        const double c = std::cos(angle), s = std::sin(angle);
        Frame(dt, true, int32_t(std::lround(150 + 50 * s)), int32_t(std::lround(150 + 50 * c)), 0);
        Frame(0, true, int32_t(std::lround(150 - 50 * s)), int32_t(std::lround(150 - 50 * c)), 1);
    };
    for (int i = 0; i < 16; i++)
        place(0.05 * i, 16000);
    double sum = 0, absolute = 0;
    bool started = false;
    for (const Seen& e : seen) {
        if (e.subtype == kGestureRotateStart)
            started = true;
        if (e.subtype == kGestureRotating) {
            sum += e.map.at("relativeangle");
            absolute = e.map.at("absoluteangle");
        }
    }
    EXPECT_TRUE(started);
    EXPECT_NE(absolute, 0);
    EXPECT_NEAR(sum, absolute, 1e-3);
}
