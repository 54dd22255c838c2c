// runner/event_phases.cpp: step, alarm, timeline, motion, other and asynchronous event phases.
#include "runner/event_phases.h"
#include "core/value_convert.h"

#include "core/event_state.h"
#include "core/pending_room.h"
#include "core/rvalue.h"
#include "io/async_request.h"
#include "io/profiler.h"
#include "object/active_list.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/object_lists.h"
#include "object/script.h"
#include "assets/sprite.h"
#include "runner/room.h"
#include "runner/platform_builtins.h"
#include "runner/room_switch.h"
#include "runner/timeline.h"
#include "physics/physics_world.h"

#include <cmath>

namespace {
// Visits every live instance of the objects listed for an event (the common visit) that is
// not newer than the phase's stamp.
template <class Visit>
void VisitHandlers(int32_t type, int32_t subtype, int64_t stamp, Visit visit)
{
    Object_Lists_VisitAt(type, subtype, stamp, [](CInstance* i, void* user) { (*static_cast<Visit*>(user))(i); },
                         &visit);
}

// Whether an instance has a shape (its sprite or mask exists); its box is brought up to date.
bool HasShape(CInstance* i)
{
    if (!Sprite_Exists(i->i_spriteindex) && !Sprite_Exists(i->i_maskindex))
        return false;
    if (i->i_bboxdirty)
        CInstance::ComputeBoundingBox(i, true);
    return true;
}

// A view's area: four corners in order, their integer box, and whether it is rotated.
struct ViewArea {
    double corners[4][2];
    int32_t left, top, right, bottom;
    bool rotated;
};

// The area a view shows: its rectangle, turned by its angle. Version-2 views show what their
// camera shows; until cameras exist the view rectangle stands for the camera's area.
ViewArea ViewAreaOf(const RoomView& v)
{
    ViewArea a{};
    const double x = std::nearbyint(v.xview), y = std::nearbyint(v.yview);
    const double w = std::nearbyint(v.wview), h = std::nearbyint(v.hview);
    const double base[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    a.rotated = std::fabs(v.angle) > 0.0001;
    const double r = -double(v.angle) * 0.017453292519943295;
    const double cx = x + w / 2, cy = y + h / 2;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (int k = 0; k < 4; k++) {
        double px = base[k][0], py = base[k][1];
        if (a.rotated) {
            const double dx = px - cx, dy = py - cy;
            px = cx + dx * std::cos(r) - dy * std::sin(r);
            py = cy + dx * std::sin(r) + dy * std::cos(r);
        }
        a.corners[k][0] = px;
        a.corners[k][1] = py;
        minX = std::min(minX, px), minY = std::min(minY, py);
        maxX = std::max(maxX, px), maxY = std::max(maxY, py);
    }
    a.left = Value_DoubleToInt32(std::floor(minX));  // defined for NaN and huge views too
    a.top = Value_DoubleToInt32(std::floor(minY));
    a.right = Value_DoubleToInt32(std::ceil(maxX));
    a.bottom = Value_DoubleToInt32(std::ceil(maxY));
    return a;
}

// Whether a point lies on the outer side of edge k of an area.
bool OutsideEdge(const ViewArea& a, int k, double px, double py)
{
    const double* c = a.corners[k];
    const double* d = a.corners[(k + 1) & 3];
    return (d[0] - c[0]) * (py - c[1]) - (d[1] - c[1]) * (px - c[0]) < 0;
}

// Whether one edge of the area has every corner of a box on its outer side.
bool BoxBeyondAnEdge(const ViewArea& a, const int32_t box[4])
{
    const double pts[4][2] = {{double(box[0]), double(box[1])}, {double(box[2]), double(box[1])},
                              {double(box[2]), double(box[3])}, {double(box[0]), double(box[3])}};
    for (int k = 0; k < 4; k++) {
        int outside = 0;
        for (const auto& p : pts)
            outside += OutsideEdge(a, k, p[0], p[1]);
        if (outside == 4)
            return true;
    }
    return false;
}

// Whether a box lies wholly beside the area's box.
bool BoxBeside(const ViewArea& a, const int32_t box[4])
{
    return box[2] < a.left || a.right < box[0] || box[3] < a.top || a.bottom < box[1];
}

// The outside-view test of one instance.
bool OutsideView(const ViewArea& a, CInstance* i, bool shape)
{
    if (shape)
        return BoxBeside(a, i->i_bbox) || (a.rotated && BoxBeyondAnEdge(a, i->i_bbox));
    const double x = i->i_x, y = i->i_y;
    if (x < a.left || x > a.right || y < a.top || y > a.bottom)
        return true;
    if (a.rotated)
        for (int k = 0; k < 4; k++)
            if (OutsideEdge(a, k, x, y))
                return true;
    return false;
}

// The intersect-view-boundary test of one instance with a shape.
bool CrossesViewBoundary(const ViewArea& a, CInstance* i)
{
    const int32_t* b = i->i_bbox;
    if (BoxBeside(a, b))
        return false;
    if (!a.rotated)
        return !(b[0] > a.left && b[2] < a.right && b[1] > a.top && b[3] < a.bottom);
    if (BoxBeyondAnEdge(a, b))
        return false;
    const double pts[4][2] = {{double(b[0]), double(b[1])}, {double(b[2]), double(b[1])},
                              {double(b[2]), double(b[3])}, {double(b[0]), double(b[3])}};
    for (const auto& p : pts)
        for (int k = 0; k < 4; k++)
            if (OutsideEdge(a, k, p[0], p[1]))
                return true;
    return false;
}

// Performs the moments of one instance's timeline for this step.
void StepTimeline(CInstance* i, CTimeLine* tl)
{
    const float p = i->i_timelineposition, s = i->i_timelinespeed, q = i->i_timelineprevposition;
    const float next = s == 0 ? p : p + s;
    const int32_t index = i->i_timelineindex;
    if (s == 0) {
        for (int32_t m = tl->FirstAtOrAfter(q), end = tl->FirstAtOrAfter(p); m < end; m++)
            PerformTimelineMoment(i, i, index, m);
    } else if (s > 0) {
        for (int32_t m = tl->FirstAtOrAfter(p), end = tl->FirstAtOrAfter(next); m < end; m++)
            PerformTimelineMoment(i, i, index, m);
    } else {
        for (int32_t m = tl->LastAtOrBefore(p), end = tl->LastAtOrBefore(next); m > end; m--)
            PerformTimelineMoment(i, i, index, m);
    }
    if (i->i_timelineposition == p)
        i->i_timelineposition = next;
    i->i_timelineprevposition = p;
    tl = Timeline_Get(index);  // the moments' code may have deleted the timeline
    if (tl && i->i_timelineloop && tl->MomentCount() > 0) {
        const float last = float(tl->GetTime(tl->MomentCount() - 1));
        if (s >= 0 && i->i_timelineposition > last)
            i->i_timelineposition = 0;
        else if (s < 0 && i->i_timelineposition < 0)
            i->i_timelineposition = last;
    }
}
}  // namespace

// Step event n.
void Run_StepEvents(int32_t n)
{
    ProfileSection mark(PROF_HANDLE_STEP);
    Object_Lists_Dispatch(EV_STEP, n);
}

// Alarms: counted down, performed at 0; one stamp for the whole phase, so an instance created
// by alarm 0 has none of its alarms counted in this frame.
void Run_AlarmEvents()
{
    ProfileSection mark(PROF_HANDLE_ALARM);
    const int64_t stamp = g_EventDispatchCounter++;
    for (int32_t a = 0; a < 12; a++)
        VisitHandlers(EV_ALARM, a, stamp, [a](CInstance* i) {
            if (i->i_timer[a] >= 0)
                i->i_timer[a]--;
            if (i->i_timer[a] == 0)
                PerformEventOnInstance(i, i, EV_ALARM, a);
        });
}

// Every running timeline of the active list.
void Run_Timelines()
{
    const int64_t g = g_EventDispatchCounter++;
    for (CInstance* i = ActiveList_First(); i;) {
        CInstance* next = i->i_next;
        if (!i->i_marked && !i->i_deactivated && i->i_createstamp <= g && i->i_timelinerunning &&
            i->i_timelineindex >= 0)
            if (CTimeLine* tl = Timeline_Get(i->i_timelineindex); tl && tl->MomentCount() > 0)
                StepTimeline(i, tl);
        i = next;
    }
}

// One moment of a timeline.
void PerformTimelineMoment(CInstance* self, CInstance* other, int32_t timeline, int32_t moment)
{
    if (Run_GetPendingRoom() != kPendingNone)
        return;
    CTimeLine* tl = Timeline_Get(timeline);
    if (!tl || moment < 0 || moment >= tl->MomentCount())
        return;
    const TimelineEntry e = tl->GetEvent(moment);
    if (!e)
        return;
    const EventState saved = g_CurrentEvent;
    g_CurrentEvent.type = kEventTypeTimeline;
    g_CurrentEvent.number = tl->GetTime(moment);
    g_CurrentEvent.objectIndex = timeline;
    Timeline_BeginMoment();
    if (Timeline_EntryIsScript(e)) {
        RValue result{};
        rvalue_set_undefined(&result);
        Script_Execute(Timeline_EntryScript(e), self, other, 0, &result, nullptr);
        rvalue_free(&result);
    } else if (CEvent* ev = Timeline_EntryEvent(e)) {
        ExecuteEventCode(ev, self, other);
    }
    Timeline_EndMoment();
    g_CurrentEvent = saved;
}

// Whether moving an instance by its speeds would leave it exactly where it is, with nothing for
// the position setter to do: no speed, a position that is a number, and no skeleton (which the
// setter makes on first use and re-poses on every move).
static bool StandsStill(const CInstance* i)
{
    if (i->i_hspeed != 0 || i->i_vspeed != 0 || std::isnan(i->i_x) || std::isnan(i->i_y) || i->i_skeleton)
        return false;
    const CSprite* s = Sprite_Get(i->i_spriteindex);
    return !s || s->type != SPRITE_SKELETON;
}

// Motion of every instance of the active list (a room with a physics world steps the world
// instead). The walk is skipped while no instance can have been given motion since a walk that
// found every instance at rest (with skeleton sprites about, every position is set again each
// step, so it always walks).
bool Run_Motion(bool anyPath)
{
    if (CRoom* room = Run_Room(); room && room->physics) {
        PhysicsWorld_Update(room->physics, PhysicsWorld_FrameRate(), anyPath);
        return true;
    }
    ProfileSection mark(PROF_HANDLE_INSTANCE_MOVEMENT);
    const int64_t g = g_EventDispatchCounter++;
    if (!g_InstanceMotionPending && !Sprite_SkeletonsSeen())
        return false;
    g_InstanceMotionPending = false;  // set again by any change during the walk
    bool moving = false;
    for (CInstance* i = ActiveList_First(); i;) {
        CInstance* next = i->i_next;
        if (i->i_friction != 0 || i->i_gravity != 0)  // else friction and gravity change nothing
            CInstance::ApplyFrictionGravity(i);
        if (i->i_pathindex >= 0 && CInstance::AdvancePath(i) && i->i_createstamp <= g)
            PerformEventOnInstance(i, i, EV_OTHER, 8);
        const bool still = StandsStill(i);
        if (!still)
            CInstance::SetPosition(i, i->i_x + i->i_hspeed, i->i_y + i->i_vspeed);
        moving = moving || !still || i->i_friction != 0 || i->i_gravity != 0 || i->i_pathindex >= 0;
        i = next;
    }
    if (moving)
        g_InstanceMotionPending = true;
    return false;
}

// Outside room, boundary and view events; one stamp for the whole phase.
void Run_OtherEvents()
{
    ProfileSection mark(PROF_HANDLE_OTHER);
    CRoom* room = Run_Room();
    if (!room)
        return;
    const int64_t stamp = g_EventDispatchCounter++;
    const float w = float(room->width), h = float(room->height);
    VisitHandlers(EV_OTHER, 0, stamp, [w, h](CInstance* i) {
        const bool outside = HasShape(i) ? (i->i_bbox[2] < 0 || i->i_bbox[0] > w || i->i_bbox[3] < 0 || i->i_bbox[1] > h)
                                         : (i->i_x < 0 || i->i_x > w || i->i_y < 0 || i->i_y > h);
        if (outside && !i->i_outsideroom)
            PerformEventOnInstance(i, i, EV_OTHER, 0);
        i->i_outsideroom = outside;
    });
    VisitHandlers(EV_OTHER, 1, stamp, [w, h](CInstance* i) {
        const bool crossing = HasShape(i) ? (i->i_bbox[0] < 0 || i->i_bbox[2] > w || i->i_bbox[1] < 0 || i->i_bbox[3] > h)
                                          : (i->i_x < 0 || i->i_x > w || i->i_y < 0 || i->i_y > h);
        if (crossing)
            PerformEventOnInstance(i, i, EV_OTHER, 1);
    });
    if (!room->viewsEnabled)
        return;
    for (int32_t v = 0; v < kRoomViews; v++) {
        if (!room->views[v].visible)
            continue;
        const ViewArea area = ViewAreaOf(room->views[v]);
        if (Object_Lists_Get(EV_OTHER, 40 + v)->count > 0)
            VisitHandlers(EV_OTHER, 40 + v, stamp, [&area, v](CInstance* i) {
                if (OutsideView(area, i, HasShape(i)))
                    PerformEventOnInstance(i, i, EV_OTHER, 40 + v);
            });
        if (Object_Lists_Get(EV_OTHER, 50 + v)->count > 0)
            VisitHandlers(EV_OTHER, 50 + v, stamp, [&area, v](CInstance* i) {
                if (HasShape(i) && CrossesViewBoundary(area, i))
                    PerformEventOnInstance(i, i, EV_OTHER, 50 + v);
            });
    }
}

// The request list's asynchronous phase.
void Run_AsyncQueue()
{
    Async_ProcessRequests();
    Push_Tick();
    Tavo_ProcessCallbackQueue();
}
