// runner/gestures.cpp: touch tracking, the gesture recognisers and their events.
#include "runner/gestures.h"
#include "runner/gui_space.h"

#include "core/clock.h"
#include "graphics/viewport_map.h"
#include "input/gesture_settings.h"
#include "input/io_state.h"
#include "io/async_map.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/game_settings.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "object/object_lists.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <vector>

// Turns finger positions into tap, drag, flick, pinch and rotate events. In each Gesture_Update,
// TrackTouches records a sample per finger, the recognisers in s_active advance and queue events
// in s_events, and DispatchEvents performs them. A recogniser hands over by adding a successor and
// setting its own state to -1, which removes it after the dispatch. Only then are recognisers
// started for untracked fingers and moving pairs, so those take their first step in the next
// update.
extern int32_t g_EventDataMap;

namespace {
constexpr int kRing = 64;
constexpr float kDegToRad = 0.017453292f, kRadToDeg = 57.295776f;

int64_t (*s_clock)() = nullptr;
void (*s_dpi)(float*, float*) = nullptr;

// Dots per inch, read afresh at each use.
void Dpi(float* x, float* y)
{
    if (s_dpi)
        s_dpi(x, y);
    else
        Platform_Display_GetDPI(x, y);
    if (*x <= 0)
        *x = 96;
    if (*y <= 0)
        *y = 96;
}

// x and y are window pixels for the events; fx and fy are the same point in inches, for the pinch
// and rotation measurements.
struct Sample {
    int64_t time;
    int32_t x, y;
    float fx, fy;
};
// One finger from press to release. Each press gets a new id while device numbers recur, so a
// two-finger recogniser holding an id cannot pick up a later press. start is kept apart because
// the ring drops its oldest samples.
struct Touch {
    int32_t device, id;
    Sample start;
    Sample ring[kRing];
    int head = 0, tail = 0;
    // Set in the step that finds the finger up. The touch stays in the list until the next step,
    // so end events can still read its last position.
    bool released = false;
    bool Empty() const { return head == tail; }
    const Sample& Latest() const { return ring[(head + kRing - 1) % kRing]; }
    // The sample before the latest, or null.
    const Sample* Previous() const
    {
        const int count = (head - tail + kRing) % kRing;
        return count >= 2 ? &ring[(head + kRing - 2) % kRing] : nullptr;
    }
};
std::list<Touch> s_touches;
int32_t s_touchCounter = 0, s_gestureCounter = 0;

// Holds its data map by index, so keys added to the map after queuing still arrive, whereas later
// changes to the recogniser's ids do not.
struct PendingEvent {
    int32_t subtype;
    int map;
    std::vector<int32_t> ids;  // a copy of the recogniser's instances
};
std::vector<PendingEvent> s_events;

// Inches between two window points.
float Inches(float dx, float dy)
{
    float dpx, dpy;
    Dpi(&dpx, &dpy);
    return std::sqrt((dx / dpx) * (dx / dpx) + (dy / dpy) * (dy / dpy));
}

// Appends a sample to a touch's ring.
void PushSample(Touch& t, int64_t now, int32_t x, int32_t y)
{
    float dpx, dpy;
    Dpi(&dpx, &dpy);
    t.ring[t.head] = Sample{now, x, y, float(x) / dpx, float(y) / dpy};
    t.head = (t.head + 1) % kRing;
    // head is the next slot to write and tail the oldest sample, and equal means empty, so one
    // slot stays free. The 64th push fills slot 63, head wraps to 0 and tail becomes 1, which
    // leaves 63 samples.
    if (t.head == t.tail)
        t.tail = (t.head + 1) % kRing;
}

Touch* TouchById(int32_t id)
{
    for (Touch& t : s_touches)
        if (t.id == id)
            return &t;
    return nullptr;
}

// Room position of a window point through a view slot (or the view under it).
void RoomOf(int32_t view, int32_t x, int32_t y, int32_t* rx, int32_t* ry)
{
    *rx = x, *ry = y;
    if (view >= 0)
        GR_ViewPort_WindowToRoom(view, float(x), float(y), rx, ry);
    else
        GR_Window_ToRoom(float(x), float(y), rx, ry);
}
// GUI position of a window point.
void GuiOf(float x, float y, float* gx, float* gy) { Input_TransformPoint(x, y, gx, gy); }

// The instances under a window point that have the gesture event subtype.
void FindInstances(int32_t subtype, std::vector<int32_t>& ids, bool append, float wx, float wy)
{
    if (!append)
        ids.clear();
    const size_t before = ids.size();
    int32_t rx, ry;
    GR_Window_ToRoom(wx, wy, &rx, &ry);
    struct Ctx {
        std::vector<int32_t>* ids;
        size_t before;
        bool append;
        float x, y;
    } ctx{&ids, before, append, float(rx), float(ry)};
    Object_Lists_Visit(
        EV_GESTURE, subtype,
        [](CInstance* i, void* user) {
            Ctx* c = static_cast<Ctx*>(user);
            if (!CInstance::CollisionPoint(i, true, c->x, c->y))
                return;
            // Only ids present before this search are compared. With ids {5, 9} and before 2,
            // instance 9 is passed over while a new one is appended.
            if (c->append && std::find(c->ids->begin(), c->ids->begin() + long(c->before), i->i_id) !=
                                 c->ids->begin() + long(c->before))
                return;
            c->ids->push_back(i->i_id);
        },
        &ctx);
}

// ---- Recognisers ----
struct Gesture {
    int32_t id = s_gestureCounter++;
    int32_t kind = -1;
    std::vector<int32_t> ids;
    // Starts at 0 and becomes -1 when the recogniser is done, upon which Gesture_Update destroys
    // it. Other values have a meaning of their own in each class.
    int32_t state = 0;
    // lastUpdate is written after Update returns, so inside Update it holds the time of the
    // previous step, or of creation.
    int64_t stateTime = 0, lastUpdate = 0;
    virtual ~Gesture() = default;
    virtual void Update(int64_t now) = 0;
    virtual bool IsTrackingDevice(int32_t device) const = 0;
    virtual bool UsesTouch(int32_t) const { return false; }
    virtual int GetTouchCount() const { return 1; }
};
std::vector<std::unique_ptr<Gesture>> s_active;

// Appends a recogniser (stepped later in the same walk when the walk is running).
void Add(Gesture* g) { s_active.emplace_back(g); }

struct SingleFinger : Gesture {
    int32_t device = 0, view = -1;
    int32_t cx = 0, cy = 0, px = 0, py = 0, sx = 0, sy = 0, dx = 0, dy = 0;
    bool IsTrackingDevice(int32_t d) const override { return d == device; }
    bool Down() const { return IO_MouseDown(1, device); }
    // One sample of the device.
    void Sample(int64_t)
    {
        // On release nothing is sampled, so the positions and dx, dy keep the last movement made
        // with the finger down. Drag's flick test relies on that.
        if (!Down())
            return;
        px = cx, py = cy;
        cx = Input_GetDeviceX(device), cy = Input_GetDeviceY(device);
        dx = cx - px, dy = cy - py;
        // Once found, the view is kept, so the room positions of one gesture go through one view
        // even when the finger leaves it.
        if (view == -1)
            view = GR_ViewPort_FindUnderMouse(float(cx), float(cy));
    }
    // Looks at the movement between the two latest samples, not at the distance from the start;
    // slow movement is caught by the callers' dragTime test instead.
    bool MovedTooFar() const { return Inches(float(dx), float(dy)) > g_GestureSettings.dragDistance; }
    // The 20-key map of a single-finger event.
    int PostEventMap(int32_t x, int32_t y, int32_t qx, int32_t qy)
    {
        // x, y is the reported point and qx, qy the one it is compared with. Differences are taken
        // after conversion, so diffX is in room units and rawdiffX in window pixels.
        const int m = AsyncMap_New();
        int32_t rx, ry, rqx, rqy, rsx, rsy;
        RoomOf(view, x, y, &rx, &ry);
        RoomOf(view, qx, qy, &rqx, &rqy);
        RoomOf(view, sx, sy, &rsx, &rsy);
        float gx, gy, gqx, gqy, gsx, gsy;
        GuiOf(float(x), float(y), &gx, &gy);
        GuiOf(float(qx), float(qy), &gqx, &gqy);
        GuiOf(float(sx), float(sy), &gsx, &gsy);
        const std::pair<const char*, double> keys[] = {
            {"gesture", id}, {"touch", device}, {"posX", rx}, {"posY", ry}, {"rawposX", x}, {"rawposY", y},
            {"guiposX", gx}, {"guiposY", gy}, {"diffX", rx - rqx}, {"diffY", ry - rqy}, {"rawdiffX", x - qx},
            {"rawdiffY", y - qy}, {"guidiffX", gx - gqx}, {"guidiffY", gy - gqy}, {"rawstartposX", sx},
            {"rawstartposY", sy}, {"guistartposX", gsx}, {"guistartposY", gsy}, {"viewstartposX", rsx},
            {"viewstartposY", rsy},
        };
        for (const auto& k : keys)
            AsyncMap_AddReal(m, k.first, k.second);
        return m;
    }
    // Queues an event with the recogniser's instances.
    int Post(int32_t subtype, int32_t x, int32_t y, int32_t qx, int32_t qy)
    {
        const int m = PostEventMap(x, y, qx, qy);
        s_events.push_back(PendingEvent{subtype, m, ids});
        return m;
    }
    void PostTap(int32_t x, int32_t y, int32_t tapCount)
    {
        FindInstances(kGestureTap, ids, false, float(x), float(y));
        const int m = Post(kGestureTap, x, y, px, py);
        AsyncMap_AddReal(m, "tapcount", tapCount);
    }
};

struct Drag : SingleFinger {
    Drag(int32_t d, int64_t now, int32_t x, int32_t y)
    {
        kind = 3, device = d, stateTime = lastUpdate = now, cx = sx = x, cy = sy = y;
    }
    void Update(int64_t now) override
    {
        Sample(now);
        if (state == 0) {
            // Everything the drag can send is looked up at its start point, so events keep going
            // to the instances where it began. DispatchEvents drops those lacking the particular
            // event.
            FindInstances(kGestureDragStart, ids, false, float(sx), float(sy));
            for (int32_t s : {kGestureDragging, kGestureDragEnd, kGestureFlick})
                FindInstances(s, ids, true, float(sx), float(sy));
            Post(kGestureDragStart, sx, sy, sx, sy);
            state = 1;
        } else if (Down()) {
            if (cx != px || cy != py)
                Post(kGestureDragging, cx, cy, px, py);
        } else {
            const int m = Post(kGestureDragEnd, cx, cy, px, py);
            // The last movement over the time since the previous step gives whole pixels per
            // second: 32 pixels in 0.016 seconds are about 2000, or near 21 inches per second at
            // 96 dpi. A zero time leaves the speed at 0.
            const float dt = float(now - lastUpdate) * 0.000001f;
            float vx = 0, vy = 0;
            if (dt != 0) {
                vx = float(int32_t(float(cx - px) / dt));
                vy = float(int32_t(float(cy - py) / dt));
            }
            if (Inches(vx, vy) > g_GestureSettings.flickSpeed) {
                AsyncMap_AddReal(m, "isflick", 1);
                // A flick also reaches instances under the release point. The queued drag end
                // holds an earlier copy of the list, so it gets the longer one too; back() is
                // still that event because nothing has been queued since.
                FindInstances(kGestureFlick, ids, true, float(cx), float(cy));
                s_events.back().ids = ids;
                Post(kGestureFlick, cx, cy, px, py);
            } else {
                AsyncMap_AddReal(m, "isflick", 0);
            }
            state = -1;
        }
    }
};

struct Tap : SingleFinger {
    int32_t tapCount = 0;
    Tap(int32_t d, int64_t now, int32_t x, int32_t y, int32_t startX, int32_t startY)
    {
        kind = 1, device = d, stateTime = lastUpdate = now, cx = x, cy = y, sx = startX, sy = startY;
    }
    void Update(int64_t now) override;
};

struct DoubleTap : Tap {
    DoubleTap(int32_t d, int64_t now, int32_t x, int32_t y)
        : Tap(d, now, x, y, x, y)
    {
        kind = 2;
    }
    void Update(int64_t now) override
    {
        Sample(now);
        if (Down()) {
            if (now - stateTime <= g_GestureSettings.dragTime && !MovedTooFar())
                return;
            // Without tap counting the first tap is still unreported, since Tap was waiting for a
            // second, so it is posted here beside the new drag. With counting, Tap has posted it
            // and adds the drag itself.
            if (!g_GestureSettings.tapCounting) {
                Add(new Drag(device, now, sx, sy));
                PostTap(sx, sy, 1);
            }
            state = -1;
        } else {
            FindInstances(kGestureDoubleTap, ids, false, float(cx), float(cy));
            Post(kGestureDoubleTap, cx, cy, px, py);
            state = -1;
        }
    }
};

void Tap::Update(int64_t now)
{
    Sample(now);
    const GestureSettings& g = g_GestureSettings;
    if (!g.tapCounting) {
        // Without counting, a single tap is held back until doubleTapTime has passed with no
        // second press. This test comes first, so a press seen after the limit does not make a
        // double tap.
        if (now - stateTime > g.doubleTapTime) {
            PostTap(cx, cy, 1);
            state = -1;
        } else if (Down()) {
            if (Inches(float(cx - sx), float(cy - sy)) >= g.doubleTapDistance) {
                PostTap(cx, cy, 1);
                state = -1;
            } else {
                Add(new DoubleTap(device, now, cx, cy));
                state = -1;
            }
        }
        return;
    }
    // With counting, taps are posted at once: state 0 reports the first, state 1 waits for another
    // press and state 2 for its release.
    if (state == 0) {
        tapCount = 1;
        PostTap(cx, cy, tapCount);
        stateTime = now;
        state = 1;
    } else if (state == 1) {
        if (now - stateTime > g.doubleTapTime) {
            state = -1;
        } else if (Down()) {
            if (Inches(float(cx - sx), float(cy - sy)) >= g.doubleTapDistance) {
                state = -1;
            } else {
                stateTime = now;
                state = 2;
                // Only the second press can make a double tap. DoubleTap runs beside this Tap on
                // the same device, so a quick release yields both a tap with tapcount 2 and a
                // double tap event.
                if (tapCount == 1)
                    Add(new DoubleTap(device, now, cx, cy));
            }
        }
    } else if (state == 2) {
        if (Down()) {
            if (now - stateTime > g.dragTime || MovedTooFar()) {
                // DoubleTap ends by the same test in the same step but adds no drag in this mode,
                // so just one drag starts.
                Add(new Drag(device, now, sx, sy));
                state = -1;
            }
        } else {
            tapCount++;
            PostTap(cx, cy, tapCount);
            stateTime = now;
            state = 1;
        }
    }
}

// The first recogniser of a press. It becomes a drag when held longer than dragTime or moved too
// far in one step, and a tap when released before that. The successor joins the end of s_active
// and is stepped in the same walk.
struct Unknown : SingleFinger {
    Unknown(int32_t d, int64_t now, int32_t x, int32_t y)
    {
        kind = 0, device = d, stateTime = lastUpdate = now, cx = sx = x, cy = sy = y;
    }
    void Update(int64_t now) override
    {
        Sample(now);
        if (Down()) {
            if (now - stateTime <= g_GestureSettings.dragTime && !MovedTooFar())
                return;
            Add(new Drag(device, now, sx, sy));
        } else {
            Add(new Tap(device, now, cx, cy, sx, sy));
        }
        state = -1;
    }
};

// ---- Two fingers ----
struct TwoFinger : Gesture {
    int32_t touch1, touch2, view = -1;
    float mx = 0, my = 0;  // the midpoint or pivot, fixed at the start
    TwoFinger(int32_t a, int32_t b, int64_t now) : touch1(a), touch2(b) { stateTime = lastUpdate = now; }
    bool IsTrackingDevice(int32_t d) const override
    {
        const Touch* a = TouchById(touch1);
        const Touch* b = TouchById(touch2);
        return (a && a->device == d) || (b && b->device == d);
    }
    bool UsesTouch(int32_t t) const override { return t == touch1 || t == touch2; }
    int GetTouchCount() const override { return 2; }
    // The two latest samples; false when the gesture has ended.
    bool Points(Sample* p1, Sample* p2) const
    {
        // An erased touch gives a zero sample and false. A released one also gives false, but with
        // its last position, which is how end events still carry coordinates.
        const Touch* a = TouchById(touch1);
        const Touch* b = TouchById(touch2);
        *p1 = a && !a->Empty() ? a->Latest() : Sample{};
        *p2 = b && !b->Empty() ? b->Latest() : Sample{};
        return a && b && !a->released && !b->released;
    }
    // The 23-key map: the touches, then the fixed point's three forms, then two values.
    void Post(int32_t subtype, const char* point, const char* v1, double a, const char* v2, double b)
    {
        Sample p1, p2;
        Points(&p1, &p2);
        const Touch* t1 = TouchById(touch1);
        const Touch* t2 = TouchById(touch2);
        const int m = AsyncMap_New();
        AsyncMap_AddReal(m, "gesture", id);
        AsyncMap_AddReal(m, "touch1", t1 ? t1->device : 0);
        AsyncMap_AddReal(m, "touch2", t2 ? t2->device : 0);
        const char* names[2][6] = {{"posX1", "posY1", "rawposX1", "rawposY1", "guiposX1", "guiposY1"},
                                   {"posX2", "posY2", "rawposX2", "rawposY2", "guiposX2", "guiposY2"}};
        const Sample* ps[2] = {&p1, &p2};
        for (int k = 0; k < 2; k++) {
            int32_t rx, ry;
            float gx, gy;
            RoomOf(view, ps[k]->x, ps[k]->y, &rx, &ry);
            GuiOf(float(ps[k]->x), float(ps[k]->y), &gx, &gy);
            const double vals[6] = {double(rx), double(ry), double(ps[k]->x), double(ps[k]->y), gx, gy};
            for (int j = 0; j < 6; j++)
                AsyncMap_AddReal(m, names[k][j], vals[j]);
        }
        int32_t rx, ry;
        float gx, gy;
        RoomOf(view, int32_t(mx), int32_t(my), &rx, &ry);
        GuiOf(mx, my, &gx, &gy);
        const std::string p = point, P = std::string(1, char(std::toupper(point[0]))) + (point + 1);
        AsyncMap_AddReal(m, (p + "X").c_str(), rx);
        AsyncMap_AddReal(m, (p + "Y").c_str(), ry);
        AsyncMap_AddReal(m, ("raw" + p + "X").c_str(), mx);
        AsyncMap_AddReal(m, ("raw" + p + "Y").c_str(), my);
        AsyncMap_AddReal(m, ("gui" + p + "X").c_str(), gx);
        AsyncMap_AddReal(m, ("gui" + p + "Y").c_str(), gy);
        AsyncMap_AddReal(m, v1, a);
        AsyncMap_AddReal(m, v2, b);
        s_events.push_back(PendingEvent{subtype, m, ids});
    }
    void Start(const Sample& p1, const Sample& p2, std::initializer_list<int32_t> subtypes)
    {
        mx = (float(p1.x) + float(p2.x)) * 0.5f;
        my = (float(p1.y) + float(p2.y)) * 0.5f;
        // Only the first search clears the list; the others add to it. All use the midpoint, so
        // later events go to the instances found there even when the fingers move away.
        bool first = true;
        for (int32_t s : subtypes) {
            FindInstances(s, ids, !first, mx, my);
            first = false;
        }
        view = GR_ViewPort_FindUnderMouse(mx, my);
    }
};

// The angle of a vector in window axes: 0 down, pi/2 right.
float AngleOf(float vx, float vy)
{
    // The vector must not be zero; callers test its length first. Window y grows downwards, so (0,
    // 1) gives 0, (1, 0) pi/2 and (-1, 0) 3pi/2: angles grow anticlockwise on screen. The clamp
    // stops rounding from pushing the ratio outside the range of acos, which would give NaN.
    const float len = std::sqrt(vx * vx + vy * vy);
    const float a = std::acos(std::clamp(vy / len, -1.0f, 1.0f));
    return vx >= 0 ? a : 2 * float(M_PI) - a;
}
float Normalise(float d)
{
    // Brings the difference of two AngleOf results to the short way round: from 350 to 10 degrees
    // is -340, which becomes 20. One correction is enough because such a difference stays within
    // one turn.
    if (d > float(M_PI))
        d -= 2 * float(M_PI);
    else if (d < -float(M_PI))
        d += 2 * float(M_PI);
    return d;
}

struct Pinch : TwoFinger {
    float startSep = 0, prevSep = 0;
    Pinch(int32_t a, int32_t b, int64_t now) : TwoFinger(a, b, now) { kind = 4; }
    void Update(int64_t) override
    {
        Sample p1, p2;
        const bool live = Points(&p1, &p2);
        const float s = std::sqrt((p2.fx - p1.fx) * (p2.fx - p1.fx) + (p2.fy - p1.fy) * (p2.fy - p1.fy));
        if (state == 0) {
            Start(p1, p2, {kGesturePinchIn, kGesturePinchOut, kGesturePinchStart, kGesturePinchEnd});
            startSep = prevSep = s;
            Post(kGesturePinchStart, "midpoint", "relativescale", 1, "absolutescale", 1);
            state = 1;
        } else if (!live) {
            Post(kGesturePinchEnd, "midpoint", "relativescale", 1, "absolutescale", 1);
            state = -1;
        } else {
            const Touch* a = TouchById(touch1);
            const Touch* b = TouchById(touch2);
            auto moved = [](const Touch* t) {
                const Sample* p = t->Previous();
                return p && (p->x != t->Latest().x || p->y != t->Latest().y);
            };
            if (!moved(a) && !moved(b))
                return;
            const float absolute = startSep > 0 ? s / startSep : 1.0f;
            if (prevSep <= 0)
                return;
            // relative compares with the previous separation, absolute with the first: after a
            // start at 2 inches, going from 2.5 to 3 gives 1.2 and 1.5 and a pinch out. An
            // unchanged separation gives 1 and posts nothing.
            const float relative = s / prevSep;
            prevSep = s;
            if (relative != 1)
                Post(relative > 1 ? kGesturePinchOut : kGesturePinchIn, "midpoint", "relativescale", relative,
                     "absolutescale", absolute);
        }
    }
};

struct Rotate : TwoFinger {
    float prevAngle = 0, total = 0;
    Rotate(int32_t a, int32_t b, int64_t now) : TwoFinger(a, b, now) { kind = 5; }
    void Update(int64_t) override
    {
        Sample p1, p2;
        const bool live = Points(&p1, &p2);
        const float vx = p2.fx - p1.fx, vy = p2.fy - p1.fy;
        const bool hasLength = vx * vx + vy * vy > 0;
        if (state == 0) {
            Start(p1, p2, {kGestureRotating, kGestureRotateStart, kGestureRotateEnd});
            if (hasLength)
                prevAngle = AngleOf(vx, vy);
            total = 0;
            Post(kGestureRotateStart, "pivot", "relativeangle", 0, "absoluteangle", 0);
            state = 1;
        } else if (!live) {
            Post(kGestureRotateEnd, "pivot", "relativeangle", 0, "absoluteangle", total * kRadToDeg);
            state = -1;
        } else if (hasLength) {
            const float t = AngleOf(vx, vy);
            if (t == prevAngle)
                return;
            const float d = Normalise(t - prevAngle);
            // The sum is not wrapped, so turning past a full circle reports more than 360 degrees.
            total += d;
            prevAngle = t;
            Post(kGestureRotating, "pivot", "relativeangle", d * kRadToDeg, "absoluteangle", total * kRadToDeg);
        }
    }
};

// Whether a pair is taken by an existing two-finger recogniser of the kind.
template <class Kind>
bool PairTaken(const Touch& a, const Touch& b)
{
    // A pair may pinch and rotate together, but two gestures may not share just one finger: while
    // touches 1 and 2 pinch, they can start a rotation, whereas 1 and 3 can start neither.
    // Single-finger recognisers do not count, as their UsesTouch is false.
    for (const auto& g : s_active) {
        const bool ua = g->UsesTouch(a.id), ub = g->UsesTouch(b.id);
        if (dynamic_cast<const Kind*>(g.get()) && ua && ub)
            return true;
        if (g->GetTouchCount() >= 2 && ua != ub)
            return true;
    }
    return false;
}

// Touch tracking.
void TrackTouches(int64_t now)
{
    for (auto it = s_touches.begin(); it != s_touches.end();) {
        // The recognisers have seen this release in the previous step, so the touch can go.
        // Erasing first also lets a new press on the device become a new touch below.
        if (it->released) {
            it = s_touches.erase(it);
            continue;
        }
        if (IO_MouseDown(1, it->device))
            PushSample(*it, now, Input_GetDeviceX(it->device), Input_GetDeviceY(it->device));
        else
            it->released = true;
        ++it;
    }
    for (int32_t d = 0; d < kIoDevices; d++) {
        if (!IO_MouseDown(1, d))
            continue;
        if (std::any_of(s_touches.begin(), s_touches.end(), [d](const Touch& t) { return t.device == d; }))
            continue;
        Touch& t = s_touches.emplace_back();
        t.device = d;
        t.id = s_touchCounter++;
        PushSample(t, now, Input_GetDeviceX(d), Input_GetDeviceY(d));
        t.start = t.Latest();
    }
}

// Performs the pending events.
void DispatchEvents()
{
    for (PendingEvent& e : s_events) {
        // Instances whose i_createstamp is above this number are passed over, and the global visit
        // below uses the same number.
        const int64_t stamp = g_EventDispatchCounter++;
        g_EventDataMap = e.map;
        for (int32_t id : e.ids) {
            if (id < 0)
                continue;
            // Ids are looked up again for each event, since an earlier handler may have destroyed
            // or deactivated an instance after the gesture found it.
            CInstance* i = InstanceIdMap_Find(id);
            if (!i || i->i_marked || i->i_deactivated || i->i_createstamp > stamp || !i->i_object ||
                !i->i_object->HasEvent(EV_GESTURE, e.subtype))
                continue;
            PerformEventOnInstance(i, i, EV_GESTURE, e.subtype);
        }
        // Each gesture event has a global form 64 higher, performed without any test of position.
        const int32_t global = e.subtype + 64;
        Object_Lists_VisitAt(
            EV_GESTURE, global, stamp,
            [](CInstance* i, void* s) { PerformEventOnInstance(i, i, EV_GESTURE, *static_cast<int32_t*>(s)); },
            const_cast<int32_t*>(&global));
        g_EventDataMap = -1;
    }
}

// New touches get an undecided recogniser.
void StartNew(int64_t now)
{
    // Finished recognisers are already erased, so a finger still down after its gesture ended gets
    // a new Unknown, unless a pinch or rotation tracks it.
    for (int32_t d = 0; d < kIoDevices; d++) {
        if (!IO_MouseDown(1, d))
            continue;
        if (std::any_of(s_active.begin(), s_active.end(), [d](const auto& g) { return g->IsTrackingDevice(d); }))
            continue;
        Add(new Unknown(d, now, Input_GetDeviceX(d), Input_GetDeviceY(d)));
    }
}

// Pairs of touches moving towards or away from each other start a pinch.
void DetectPinch(int64_t now)
{
    const GestureSettings& g = g_GestureSettings;
    // Angles are compared by cosine: a dot product of unit vectors above the cosine means an angle
    // below the limit. m is squared to match the squared travel.
    const float a = std::cos(g.pinchAngleTowards * kDegToRad), b = std::cos(g.pinchAngleAway * kDegToRad);
    const float o = std::cos(g.pinchOppositionAngle * kDegToRad), m = g.pinchDistance * g.pinchDistance;
    for (auto ia = s_touches.begin(); ia != s_touches.end(); ++ia) {
        if (ia->released)
            continue;
        for (auto ib = std::next(ia); ib != s_touches.end(); ++ib) {
            if (ib->released || PairTaken<Pinch>(*ia, *ib))
                continue;
            auto travel = [](const Touch& t, float* x, float* y) {
                *x = t.Empty() ? 0 : t.Latest().fx - t.start.fx;
                *y = t.Empty() ? 0 : t.Latest().fy - t.start.fy;
            };
            float gax, gay, gbx, gby;
            travel(*ia, &gax, &gay);
            travel(*ib, &gbx, &gby);
            // Travel is in inches since the press, so slow movement adds up. One finger beyond
            // pinchDistance is enough; the other may rest.
            if (gax * gax + gay * gay <= m && gbx * gbx + gby * gby <= m)
                continue;
            float ex = ib->Latest().fx - ia->Latest().fx, ey = ib->Latest().fy - ia->Latest().fy;
            const float el = std::sqrt(ex * ex + ey * ey);
            if (el > 0)
                ex /= el, ey /= el;
            const float la = std::sqrt(gax * gax + gay * gay), lb = std::sqrt(gbx * gbx + gby * gby);
            const float nax = la > 0 ? gax / la : 0, nay = la > 0 ? gay / la : 0;
            const float nbx = lb > 0 ? gbx / lb : 0, nby = lb > 0 ? gby / lb : 0;
            // e points from the first finger to the second, so ea is near 1 when the first moves
            // towards the second, and the minus makes eb near 1 when the second moves towards the
            // first. Values near -1 mean moving away.
            const float eb = -(ex * nbx + ey * nby), ea = ex * nax + ey * nay;
            const bool bTowards = eb > a, bAway = eb < -b, aTowards = ea > a, aAway = ea < -b;
            bool start;
            // When both fingers moved, their directions must also be opposed: with
            // pinchOppositionAngle 45 the dot product must be below -0.707, so headings 150
            // degrees apart (-0.866) pass. This keeps two fingers sliding the same way from
            // pinching. With one at rest, only the other's direction counts.
            if (la >= 0.001f && lb >= 0.001f)
                start = nax * nbx + nay * nby < -o && (bTowards || bAway || aTowards || aAway);
            else if (lb < 0.001f)
                start = aTowards || aAway;
            else
                start = bTowards || bAway;
            if (start)
                Add(new Pinch(ia->id, ib->id, now));
        }
    }
}

// Pairs turning around each other start a rotation.
void DetectRotate(int64_t now)
{
    const int64_t h = g_GestureSettings.rotateTime;
    const float limit = g_GestureSettings.rotateAngle * kDegToRad;
    for (auto ia = s_touches.begin(); ia != s_touches.end(); ++ia) {
        if (ia->released)
            continue;
        for (auto ib = std::next(ia); ib != s_touches.end(); ++ib) {
            if (ib->released || PairTaken<Rotate>(*ia, *ib))
                continue;
            // The walk goes back from the newest samples, and c is the time it has reached.
            int64_t c = now;
            float acc = 0;
            if (!ia->Empty() && !ib->Empty()) {
                int pi = (ia->head + kRing - 1) % kRing, qi = (ib->head + kRing - 1) % kRing;
                bool first = true;
                float prev = 0;
                for (;;) {
                    const Sample& p = ia->ring[pi];
                    const Sample& q = ib->ring[qi];
                    c = std::min(p.time, q.time);
                    if (p.time < now - h && q.time < now - h)
                        break;
                    const float vx = q.fx - p.fx, vy = q.fy - p.fy;
                    if (vx * vx + vy * vy > 0) {
                        const float t = AngleOf(vx, vy);
                        if (first) {
                            first = false;
                        } else {
                            // acc gathers turns backwards in time, so only its size is used below.
                            // A change of sign ends the walk: 0.10 with a step of -0.15 gives
                            // -0.05 and stops, while a step of -0.02 gives 0.08 and goes on.
                            const float next = acc + Normalise(t - prev);
                            if (next * acc < 0)
                                break;
                            acc = next;
                        }
                        prev = t;
                    }
                    // The newer sample steps back, or both when their times are equal, which keeps
                    // the two rings paired in time. With p at 100 and q at 90, only p moves.
                    const bool moveP = p.time >= q.time, moveQ = q.time >= p.time;
                    if ((moveP && pi == ia->tail) || (moveQ && qi == ib->tail))
                        break;
                    if (moveP)
                        pi = (pi + kRing - 1) % kRing;
                    if (moveQ)
                        qi = (qi + kRing - 1) % kRing;
                }
            }
            // The turn must reach back at least rotateTime and exceed the angle: 20 degrees
            // gathered against a limit of 15 is 0.349 over 0.262. A ring holds 63 samples, so
            // rotateTime has to fit within the time they span.
            if (c <= now - h && std::fabs(acc) > limit)
                Add(new Rotate(ia->id, ib->id, now));
        }
    }
}

// Frees last frame's events.
void FreeEvents()
{
    // Maps stay alive after the dispatch until the next update or the shut-down comes here.
    for (PendingEvent& e : s_events)
        if (e.map >= 0)
            AsyncMap_Destroy(e.map);
    s_events.clear();
}
}  // namespace

void Gesture_SetClock(int64_t (*now)()) { s_clock = now; }
void Gesture_SetDpi(void (*dpi)(float*, float*)) { s_dpi = dpi; }

// The gesture step.
void Gesture_Update()
{
    if (!g_ObjectSettings.usesLayers)
        return;
    FreeEvents();
    const int64_t now = s_clock ? s_clock() : Time_Now();
    TrackTouches(now);
    for (size_t k = 0; k < s_active.size(); k++) {  // recognisers added meanwhile are stepped too
        // The plain pointer stays good while Update appends to s_active: growing the vector moves
        // the unique_ptrs, not the objects they own.
        Gesture* g = s_active[k].get();
        g->Update(now);
        g->lastUpdate = now;
    }
    DispatchEvents();
    s_active.erase(std::remove_if(s_active.begin(), s_active.end(), [](const auto& g) { return g->state == -1; }),
                   s_active.end());
    StartNew(now);
    DetectPinch(now);
    DetectRotate(now);
}

// Shut-down.
void Gesture_FreeAll()
{
    // The id counters and the clock and dpi functions are kept.
    FreeEvents();
    s_active.clear();
    s_touches.clear();
}
