// sqlevel/level_kinds.cpp: the kinds' lookups and a room's instances as the inspector reads them.
#include "sqlevel/level_kinds.h"

#include "core/refarray.h"
#include "framework/game_code.h"
#include "object/active_list.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/object_base.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace levelkinds;

namespace levelkinds {
// A linear scan of the kWallModels table where the first matching row wins. Null means the kind
// has no wall model, and Level_WallModelNear relies on that to pass over other things.
const WallModel* WallModelOf(int32_t object)
{
    for (const WallModel& m : kWallModels)
        if (m.object == object)
            return &m;
    return nullptr;
}

const SolidKind* SolidOf(int32_t object)
{
    for (const SolidKind& k : kSolids)
        if (k.object == object)
            return &k;
    return nullptr;
}
}  // namespace levelkinds

// A null instance and a missing, undefined or unset variable all read as 0, so a caller cannot
// tell an absent variable from one that holds 0.
double LevelThing_Var(QXObjectBase* inst, int32_t slot)
{
    RValue* v = inst ? inst->PeekSlot(slot) : nullptr;
    return !v || rvalue_kind(v) == VALUE_UNDEFINED || rvalue_kind(v) == VALUE_UNSET ? 0 : rvalue_real(v);
}

std::vector<LevelThing> LevelThings()
{
    std::vector<LevelThing> out;
    const InstanceLists* lists = ActiveList_Lists();
    // Deactivated instances are walked after the active ones, so the list also holds things that
    // are switched off at the moment.
    for (CInstance* first : {lists->activeFirst, lists->deactivatedFirst})
        for (CInstance* i = first; i; i = i->i_next) {
            if (i->i_marked)
                continue;
            // Must run before i_bbox is copied below, so that the box matches where the instance
            // stands now.
            CInstance::ComputeBoundingBox(i, false);
            // The numbers are a snapshot, while inst still points at the live instance: a later
            // LevelThing_Var through it reads the current value, and the pointer must not outlive
            // the instance.
            LevelThing t{i,
                         i->i_objindex,
                         i->i_id,
                         i->i_x,
                         i->i_y,
                         LevelThing_Var(i, iv::z),
                         LevelThing_Var(i, iv::z2),
                         LevelThing_Var(i, gv::height),
                         {}};
            for (int k = 0; k < 4; ++k)
                t.box[k] = i->i_bbox[k];
            out.push_back(t);
        }
    return out;
}

bool LevelThing_Top(const LevelThing& t, double& top)
{
    const SolidKind* k = SolidOf(t.object);
    if (!k || k->collides == Collides::Wall)
        return false;
    // A block's z2 is already a height in the room, while other kinds add their height to z: z 32
    // and height 16 give 48. On a false return top is left as it was.
    top = k->collides == Collides::Block ? t.z2 : t.z + t.height;
    return true;
}

// The object table's name.
const char* Level_ObjectName(int32_t object)
{
    const CGameObject* o = Object_Get(object);
    return o && o->name ? o->name : "object";
}

// Object, id and place.
std::string LevelThing_Name(const LevelThing& t)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s %d at (%.0f, %.0f)", Level_ObjectName(t.object), t.id, t.x, t.y);
    return text;
}

// The thing's name and the player.
std::string LevelThing_HeroName(const LevelThing& hero)
{
    return LevelThing_Name(hero) + " (player " + Level_Number(LevelThing_Var(hero.inst, iv::player)) + ")";
}

// %.10g.
std::string Level_Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// The 16 numbers of the value, when it holds a matrix.
bool LevelThing_Matrix(const LevelThing& t, int32_t slot, int32_t cell, double m[16])
{
    RValue* v = t.inst ? t.inst->PeekSlot(slot) : nullptr;
    // A negative cell means the slot holds the matrix itself; otherwise the slot holds an array of
    // matrices and cell picks one.
    if (v && cell >= 0)
        v = rvalue_kind(v) == VALUE_ARRAY ? rvalue_array_cell(v, cell) : nullptr;
    if (!v || rvalue_kind(v) != VALUE_ARRAY)
        return false;
    for (int32_t k = 0; k < 16; ++k) {
        RValue* e = rvalue_array_cell(v, k);
        if (!e || rvalue_kind(e) != VALUE_NUMBER)
            return false;
        // Entries are written as they are checked, so a false return can leave m partly filled.
        m[k] = rvalue_real(e);
    }
    return true;
}

// A heap's box, or the nearest point of the segments drawn: each centred on its matrix's
// translation and running along its matrix's x axis.
double LevelThing_WallModelDistance(const LevelThing& t, const WallModel& m, double px, double py)
{
    if (m.segment <= 0) {
        // The box's right and bottom edges are inclusive, hence the extra 1: with a right edge of
        // 31, px 32 is at distance 0 and px 40 at 8.
        const double dx = std::max({t.box[0] - px, 0.0, px - t.box[2] - 1});
        const double dy = std::max({t.box[1] - py, 0.0, py - t.box[3] - 1});
        return std::hypot(dx, dy);
    }
    double nearest = std::numeric_limits<double>::infinity(), s[16];
    // The walk ends at the first cell that holds no matrix. With none at all the result stays
    // infinite, which no finite reach accepts.
    for (int32_t cell = 0; LevelThing_Matrix(t, iv::my_matrix, cell, s); ++cell) {
        // The x axis's length across the plane scales the segment: length 32 at scale 2 gives a
        // half of 32. The floor of 1e-9 keeps the divisions below from dividing by zero.
        const double scale = std::max(std::hypot(s[0], s[1]), 1e-9), half = scale * m.segment / 2;
        const double ux = s[0] / scale, uy = s[1] / scale;
        // Clamping stops at the segment's ends: a point 50 along from the centre with a half of 32
        // is measured from the end at 32.
        const double along = std::clamp((px - s[12]) * ux + (py - s[13]) * uy, -half, half);
        nearest = std::min(nearest, std::hypot(px - (s[12] + along * ux), py - (s[13] + along * uy)));
    }
    return nearest;
}

// The first segment's matrix (a heap's own): its translation's height and its height scale.
bool LevelThing_WallModelBand(const LevelThing& t, const WallModel& m, double& bottom, double& top)
{
    double s[16];
    if (!LevelThing_Matrix(t, iv::my_matrix, m.segment > 0 ? 0 : -1, s))
        return false;
    bottom = s[14];
    // With a translation height of 8, a model height of 20 and a height scale of 1.5, the top is
    // 38.
    top = s[14] + m.height * s[10];
    return true;
}

// The first of the nearest.
const LevelThing* Level_WallModelNear(const std::vector<LevelThing>& things, double px, double py, double within)
{
    const LevelThing* nearest = nullptr;
    for (const LevelThing& t : things)
        if (const WallModel* m = WallModelOf(t.object)) {
            const double d = LevelThing_WallModelDistance(t, *m, px, py);
            // The reach shrinks to each hit, and a thing exactly at the limit still counts, so of
            // two equally near things the later in the list is kept.
            if (d <= within) {
                within = d;
                nearest = &t;
            }
        }
    return nearest;
}
