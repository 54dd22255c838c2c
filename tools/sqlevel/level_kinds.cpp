// sqlevel/level_kinds.cpp: the kinds' lookups and a room's instances as the inspector reads them.
#include "sqlevel/level_kinds.h"

#include "framework/game_code.h"
#include "object/active_list.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/object_base.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace levelkinds;

namespace levelkinds {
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

double LevelThing_Var(QXObjectBase* inst, int32_t slot)
{
    RValue* v = inst ? inst->PeekSlot(slot) : nullptr;
    return !v || rvalue_kind(v) == VALUE_UNDEFINED || rvalue_kind(v) == VALUE_UNSET ? 0 : rvalue_real(v);
}

std::vector<LevelThing> LevelThings()
{
    std::vector<LevelThing> out;
    const InstanceLists* lists = ActiveList_Lists();
    for (CInstance* first : {lists->activeFirst, lists->deactivatedFirst})
        for (CInstance* i = first; i; i = i->i_next) {
            if (i->i_marked)
                continue;
            CInstance::ComputeBoundingBox(i, false);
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

// A heap's box, or the nearest point of the row of segments along the turned x axis.
double LevelThing_WallModelDistance(const LevelThing& t, const WallModel& m, double px, double py)
{
    if (m.segment <= 0) {
        const double dx = std::max({t.box[0] - px, 0.0, px - t.box[2] - 1});
        const double dy = std::max({t.box[1] - py, 0.0, py - t.box[3] - 1});
        return std::hypot(dx, dy);
    }
    const double half = Game_BuiltinReal(t.inst, bv::image_xscale) * m.segment / 2;
    const double a = Game_BuiltinReal(t.inst, bv::image_angle) * M_PI / 180;
    const double ux = std::cos(a), uy = -std::sin(a);  // the room's y runs down
    const double along = std::clamp((px - t.x) * ux + (py - t.y) * uy, -half, half);
    return std::hypot(px - (t.x + along * ux), py - (t.y + along * uy));
}

// The first of the nearest.
const LevelThing* Level_WallModelNear(const std::vector<LevelThing>& things, double px, double py, double within)
{
    const LevelThing* nearest = nullptr;
    for (const LevelThing& t : things)
        if (const WallModel* m = WallModelOf(t.object)) {
            const double d = LevelThing_WallModelDistance(t, *m, px, py);
            if (d <= within) {
                within = d;
                nearest = &t;
            }
        }
    return nearest;
}
