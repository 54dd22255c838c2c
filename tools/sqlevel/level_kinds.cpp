// sqlevel/level_kinds.cpp: the kinds' lookups and a room's instances as the inspector reads them.
#include "sqlevel/level_kinds.h"

#include "framework/game_code.h"
#include "object/active_list.h"
#include "object/instance.h"
#include "object/object_base.h"

using namespace levelkinds;

namespace levelkinds {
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
