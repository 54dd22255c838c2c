// runner/instance_queries.cpp: instance queries (walking the lists or searching the spatial
// index) and the contact moves.
#include "runner/instance_queries.h"

#include "assets/sprite.h"
#include "core/console.h"
#include "core/rvalue.h"
#include "core/value_convert.h"
#include "ds/ds_list.h"
#include "object/active_list.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/spatial_index.h"
#include "runner/room.h"
#include "runner/room_switch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
// Neither marked destroyed nor deactivated.
bool Live(const CInstance* i) { return !i->i_marked && !i->i_deactivated; }

// Appends a match to a list as a pointer value.
void Append(CDS_List* list, CInstance* i)
{
    RValue v{};
    rvalue_set_ptr(&v, i, false);
    list->Add(&v);
}

// Walks a target's instances with an exact test: the first match, or every match into list.
template <class Test>
CInstance* Walk(CInstance* self, int32_t target, bool notMe, CDS_List* list, Test test)
{
    auto take = [&](CInstance* i) {
        if (!Live(i) || (notMe && i == self) || !test(i))
            return false;
        if (!list)
            return true;
        Append(list, i);
        return false;
    };
    if (target == -3) {
        for (CInstance* i = ActiveList_First(); i; i = i->i_next)
            if (take(i))
                return i;
    } else if (target >= 100000) {
        if (notMe && self && self->i_id == target)
            return nullptr;
        CInstance* i = InstanceIdMap_Find(target);
        if (i && take(i))
            return i;
    } else if (target >= 0) {
        if (CGameObject* o = Object_Get(target))
            for (InstanceListNode* n = o->allInstances.head; n; n = n->next)
                if (take(n->instance))
                    return n->instance;
    }
    return nullptr;
}

// Whether a query on target searches the index rather than walking.
bool UseIndex(int32_t target)
{
    if (!Spatial_IsOn() || !Spatial_Tree())
        return false;
    if (target == -3)
        return true;
    if (target < 0 || target >= 100000)
        return false;
    CGameObject* o = Object_Get(target);
    return o && o->allInstances.count >= Spatial_Tree()->Height();
}

// The state of one index search.
template <class Test>
struct Search {
    CInstance* self;
    int32_t target;
    bool notMe;
    bool place;
    CDS_List* list;
    Test* test;
    CInstance* result;
};

// Filters one entry of an index search.
template <class Test>
bool Visit(CInstance* i, void* context)
{
    auto* s = static_cast<Search<Test>*>(context);
    if (!Live(i))
        return true;
    if (s->target >= 100000) {
        if (i->i_id != s->target)
            return true;
    } else if (s->target >= 0) {
        if (i->i_objindex != s->target && !Object_IsChildOf(i->i_object, s->target))
            return true;
    } else if (s->target != -3) {
        g_OutputConsole->Output(s->place ? "Not sure if this should happen\n" : "not sure if this should happen\n");
        return true;
    }
    if ((s->notMe || s->place) && i == s->self)
        return true;
    if (!(*s->test)(i))
        return true;
    if (s->list) {
        Append(s->list, i);
        return true;
    }
    s->result = i;
    return false;
}

// Searches the index over a box (or a line when line is given) with the filters.
template <class Test>
CInstance* IndexSearch(CInstance* self, int32_t target, bool notMe, bool place, CDS_List* list, const int32_t box[4],
                       const float* line, Test test)
{
    Command_RefreshSpatialIndex();
    Search<Test> s{self, target, notMe, place, list, &test, nullptr};
    int32_t counter = 0;
    Spatial_BeginSearch();
    if (line)
        Spatial_Tree()->SearchLine(line[0], line[1], line[2], line[3], &counter, Visit<Test>, &s);
    else
        Spatial_Tree()->Search(box, &counter, Visit<Test>, &s);
    Spatial_EndSearch();
    return s.result;
}

// The ordered whole-number box of two corners.
void BoxOf(float x1, float y1, float x2, float y2, int32_t out[4])
{
    out[0] = Value_DoubleToInt32(std::min(x1, x2));
    out[1] = Value_DoubleToInt32(std::min(y1, y2));
    out[2] = Value_DoubleToInt32(std::max(x1, x2));
    out[3] = Value_DoubleToInt32(std::max(y1, y2));
}

// Self's box at its current place (recomputed when out of date).
void SelfBox(CInstance* self, bool updateIndex, int32_t out[4])
{
    if (self->i_bboxdirty)
        CInstance::ComputeBoundingBox(self, updateIndex);
    out[0] = std::min(self->i_bbox[0], self->i_bbox[2]);
    out[1] = std::min(self->i_bbox[1], self->i_bbox[3]);
    out[2] = std::max(self->i_bbox[0], self->i_bbox[2]);
    out[3] = std::max(self->i_bbox[1], self->i_bbox[3]);
}

// Moves self to (x, y) for a place query and back afterwards.
struct PlaceProbe {
    CInstance* self;
    float x, y;
    PlaceProbe(CInstance* s, float px, float py) : self(s), x(s->i_x), y(s->i_y) { CInstance::SetPosition(s, px, py); }
    ~PlaceProbe() { CInstance::SetPosition(self, x, y); }
    PlaceProbe(const PlaceProbe&) = delete;
    PlaceProbe& operator=(const PlaceProbe&) = delete;
};

// Whether anything (or anything solid) would collide with self at (x, y).
bool PlaceBlocked(CInstance* self, float x, float y, bool solidOnly)
{
    PlaceProbe probe(self, x, y);
    auto test = [&](CInstance* i) { return (!solidOnly || i->i_solid) && CInstance::CollisionInstance(self, i, true); };
    if (UseIndex(-3)) {
        int32_t box[4];
        SelfBox(self, true, box);
        return IndexSearch(self, -3, true, true, nullptr, box, nullptr, test) != nullptr;
    }
    for (CInstance* i = ActiveList_First(); i; i = i->i_next)
        if (Live(i) && i != self && test(i))
            return true;
    return false;
}

// The free test of the contact moves.
bool Free(CInstance* self, bool all, float x, float y)
{
    return all ? Command_PlaceEmpty(self, x, y) : Command_PlaceFree(self, x, y);
}

// One pixel along a direction in degrees.
void Step(float direction, float* dx, float* dy)
{
    const float a = direction * 0.017453292f;
    *dx = std::cos(a);
    *dy = -std::sin(a);
}

// The step count of a contact move (a distance no integer holds converts as every argument
// does: an infinite one gives no step).
int32_t StepCount(float maxDistance)
{
    return maxDistance > 0 ? Value_DoubleToInt32(std::nearbyint(maxDistance)) : 1000;
}

// Nearest or furthest by squared distance in float; ties keep the earlier instance.
CInstance* Extreme(int32_t target, float x, float y, bool nearest)
{
    CInstance* best = nullptr;
    float measure = nearest ? FLT_MAX : -1.f;
    auto consider = [&](CInstance* i) {
        if (!Live(i))
            return;
        const float dx = x - i->i_x, dy = y - i->i_y;
        const float m = dx * dx + dy * dy;
        if (nearest ? m < measure : m > measure) {
            measure = m;
            best = i;
        }
    };
    if (target == -3) {
        for (CInstance* i = ActiveList_First(); i; i = i->i_next)
            consider(i);
    } else if (target >= 0 && target < 100000) {
        if (CGameObject* o = Object_Get(target))
            for (InstanceListNode* n = o->allInstances.head; n; n = n->next)
                consider(n->instance);
    }
    return best;
}
}  // namespace

// First instance containing a point.
CInstance* Command_CollisionPoint(CInstance* self, int32_t target, bool precise, bool notMe, CDS_List* list, float x,
                                  float y)
{
    return Walk(self, target, notMe, list, [&](CInstance* i) { return CInstance::CollisionPoint(i, precise, x, y); });
}

// First instance meeting a rectangle.
CInstance* Command_CollisionRectangle(CInstance* self, int32_t target, bool precise, bool notMe, CDS_List* list,
                                      float x1, float y1, float x2, float y2)
{
    auto test = [&](CInstance* i) { return CInstance::CollisionRectangle(i, precise, x1, y1, x2, y2); };
    if (UseIndex(target)) {
        int32_t box[4];
        BoxOf(x1, y1, x2, y2, box);
        return IndexSearch(self, target, notMe, false, list, box, nullptr, test);
    }
    return Walk(self, target, notMe, list, test);
}

// First instance meeting the ellipse inside a box.
CInstance* Command_CollisionEllipse(CInstance* self, int32_t target, bool precise, bool notMe, CDS_List* list,
                                    float x1, float y1, float x2, float y2)
{
    return Walk(self, target, notMe, list,
                [&](CInstance* i) { return CInstance::CollisionEllipse(i, precise, x1, y1, x2, y2); });
}

// First instance meeting a segment.
CInstance* Command_CollisionLine(CInstance* self, int32_t target, bool precise, bool notMe, CDS_List* list, float x1,
                                 float y1, float x2, float y2)
{
    auto test = [&](CInstance* i) { return CInstance::CollisionLine(i, precise, x1, y1, x2, y2); };
    if (UseIndex(target)) {
        float ax = std::trunc(x1), ay = std::trunc(y1), bx = std::trunc(x2), by = std::trunc(y2);
        if (bx < ax) {
            std::swap(ax, bx);
            std::swap(ay, by);
        }
        const float line[4] = {ax, ay, bx - ax, by - ay};
        return IndexSearch(self, target, notMe, false, list, nullptr, line, test);
    }
    return Walk(self, target, notMe, list, test);
}

// How many live instances a target has.
int32_t Command_InstanceNumber(int32_t target)
{
    int32_t n = 0;
    if (target == -3) {
        for (CInstance* i = ActiveList_First(); i; i = i->i_next)
            n += Live(i);
    } else if (target >= 100000) {
        CInstance* i = InstanceIdMap_Find(target);
        n = i && Live(i) ? 1 : 0;
    } else if (target >= 0) {
        CGameObject* o = Object_Get(target);
        if (!o)
            return 0;
        for (InstanceListNode* node = o->allInstances.head; node; node = node->next)
            n += Live(node->instance);
        const InstanceQueue* q = Frame_ObjectChangeQueue();
        for (int32_t k = 0; k < q->count; k++)
            n += q->items[k]->i_objindex == target && Live(q->items[k]);
    }
    return n;
}

// First instance containing a point (precise).
CInstance* Command_InstancePosition(int32_t target, CDS_List* list, float x, float y)
{
    return Walk(nullptr, target, false, list, [&](CInstance* i) { return CInstance::CollisionPoint(i, true, x, y); });
}

// Nearest instance.
CInstance* Command_InstanceNearest(int32_t target, float x, float y) { return Extreme(target, x, y, true); }

// Furthest instance.
CInstance* Command_InstanceFurthest(int32_t target, float x, float y) { return Extreme(target, x, y, false); }

// First instance that would collide with self at (x, y).
CInstance* Command_InstancePlace(CInstance* self, int32_t target, CDS_List* list, float x, float y)
{
    PlaceProbe probe(self, x, y);
    auto test = [&](CInstance* i) { return CInstance::CollisionInstance(self, i, true); };
    if (UseIndex(target)) {
        int32_t box[4];
        SelfBox(self, false, box);
        return IndexSearch(self, target, true, true, list, box, nullptr, test);
    }
    return Walk(self, target, true, list, test);
}

// Whether an instance of target would collide with self at (x, y).
bool Command_PlaceMeeting(CInstance* self, int32_t target, float x, float y)
{
    return Command_InstancePlace(self, target, nullptr, x, y) != nullptr;
}

// No instance would collide with self at (x, y).
bool Command_PlaceEmpty(CInstance* self, float x, float y) { return !PlaceBlocked(self, x, y, false); }

// No solid instance would collide with self at (x, y).
bool Command_PlaceFree(CInstance* self, float x, float y) { return !PlaceBlocked(self, x, y, true); }

// Whether an instance of target contains the point.
bool Command_PositionMeeting(int32_t target, float x, float y)
{
    int32_t object = -1;
    const int32_t mode = Command_PositionMeetingFast(target, &object);
    if (mode < 0)
        return false;
    auto test = [&](CInstance* i) { return CInstance::CollisionPoint(i, true, x, y); };
    if (mode == 1) {
        const int32_t px = Value_DoubleToInt32(std::floor(x)), py = Value_DoubleToInt32(std::floor(y));
        const int32_t box[4] = {px, py, px, py};
        return IndexSearch(nullptr, target, false, false, nullptr, box, nullptr, test) != nullptr;
    }
    return Walk(nullptr, target, false, nullptr, test) != nullptr;
}

// How a point-meeting query searches.
int32_t Command_PositionMeetingFast(int32_t target, int32_t* objectIndex)
{
    *objectIndex = -1;
    if (target >= 100000 || !Spatial_IsOn() || !Spatial_Tree())
        return 2;
    if (target == -3)
        return 1;
    CGameObject* o = target >= 0 ? Object_Get(target) : nullptr;
    if (!o)
        return -1;
    *objectIndex = target;
    return o->allInstances.count < Spatial_Tree()->Height() ? 2 : 1;
}

// Snaps the position to a grid.
void Command_MoveSnap(CInstance* self, float hgrid, float vgrid)
{
    float x = self->i_x, y = self->i_y;
    if (hgrid > 0)
        x = std::nearbyint(x / hgrid) * hgrid;
    if (vgrid > 0)
        y = std::nearbyint(y / vgrid) * vgrid;
    CInstance::SetPosition(self, x, y);
}

// Wraps a leaving instance round to the other side of the room.
void Command_MoveWrap(CInstance* self, bool horizontal, bool vertical)
{
    const CRoom* room = Run_Room();
    if (!room)
        return;
    float w = 0, h = 0;
    if (const CSprite* s = Sprite_Get(self->i_spriteindex)) {
        w = float(s->width) * self->i_imagescalex;
        h = float(s->height) * self->i_imagescaley;
    }
    float x = self->i_x, y = self->i_y;
    if (horizontal) {
        if (self->i_hspeed < 0 && x < 0)
            x = x + w + float(room->width);
        if (self->i_hspeed > 0 && x >= float(room->width))
            x = x - w - float(room->width);
    }
    if (vertical) {
        if (self->i_vspeed < 0 && y < 0)
            y = y + h + float(room->height);
        if (self->i_vspeed > 0 && y >= float(room->height))
            y = y - h - float(room->height);
    }
    CInstance::SetPosition(self, x, y);
}

// Sets the motion towards a point at a speed.
void Command_MoveTowardsPoint(CInstance* self, float x, float y, float speed)
{
    CInstance::SetHSpeed(self, x - self->i_x);
    CInstance::SetVSpeed(self, y - self->i_y);
    CInstance::SetSpeed(self, speed);
}

// Steps until the next step would touch something.
void Command_MoveContact(CInstance* self, bool all, float direction, float maxDistance)
{
    const int32_t steps = StepCount(maxDistance);
    float dx, dy;
    Step(direction, &dx, &dy);
    if (!Free(self, all, self->i_x, self->i_y))
        return;
    for (int32_t k = 0; k < steps; k++) {
        const float nx = self->i_x + dx, ny = self->i_y + dy;
        if (!Free(self, all, nx, ny))
            break;
        CInstance::SetPosition(self, nx, ny);
    }
}

// Steps until nothing is touched.
void Command_MoveOutside(CInstance* self, bool all, float direction, float maxDistance)
{
    const int32_t steps = StepCount(maxDistance);
    float dx, dy;
    Step(direction, &dx, &dy);
    for (int32_t k = 0; k < steps && !Free(self, all, self->i_x, self->i_y); k++)
        CInstance::SetPosition(self, self->i_x + dx, self->i_y + dy);
}

// Bounces off what is in the way.
void Command_MoveBounce(CInstance* self, bool advanced, bool all)
{
    bool changed = false;
    if (!Free(self, all, self->i_x, self->i_y)) {
        CInstance::SetPosition(self, self->i_xprevious, self->i_yprevious);
        changed = true;
    }
    const float x = self->i_x, y = self->i_y;
    if (advanced) {
        const float d = std::nearbyint(self->i_direction * 0.1f) * 10.f;
        const float speed = self->i_speed;
        auto probe = [&](float a) {
            const float r = a * 0.017453292f;
            return Free(self, all, x + std::cos(r) * speed, y - std::sin(r) * speed);
        };
        float cw = d;
        for (int k = 1; k <= 35; k++) {
            cw = d - 10.f * float(k);
            if (probe(cw))
                break;
            changed = true;
        }
        float ccw = d;
        bool firstFree = false;
        for (int k = 1; k <= 35; k++) {
            ccw = d + 10.f * float(k);
            if (probe(ccw)) {
                firstFree = k == 1;
                break;
            }
            changed = true;
        }
        if (!(firstFree && !changed))
            CInstance::SetDirection(self, 180.f - d + cw + ccw);
        return;
    }
    const bool h = Free(self, all, x + self->i_hspeed, y);
    const bool v = Free(self, all, x, y + self->i_vspeed);
    const bool both = Free(self, all, x + self->i_hspeed, y + self->i_vspeed);
    if ((!h && !v) || (h && v && !both)) {
        CInstance::SetHSpeed(self, -self->i_hspeed);
        CInstance::SetVSpeed(self, -self->i_vspeed);
    } else if (!h) {
        CInstance::SetHSpeed(self, -self->i_hspeed);
    } else if (!v) {
        CInstance::SetVSpeed(self, -self->i_vspeed);
    }
}
