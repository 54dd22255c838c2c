// runner/collision_pass.cpp: the collision pass over the spatial index or the object pairs.
#include "runner/collision_pass.h"

#include "assets/sprite.h"
#include "core/mem.h"
#include "io/profiler.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/object_lists.h"
#include "object/spatial_index.h"

#include <algorithm>

namespace {
// The pairs collected by the indexed pass: searcher and found, two entries a pair.
CInstance** s_pairs = nullptr;
int32_t s_pairCount = 0, s_pairCapacity = 0;

// Appends a pair, doubling the array (at least 64 pairs).
void AddPair(CInstance* searcher, CInstance* found)
{
    if (s_pairCount == s_pairCapacity) {
        s_pairCapacity = s_pairCapacity < 64 ? 64 : s_pairCapacity * 2;
        s_pairs = static_cast<CInstance**>(MEM_REALLOC(s_pairs, sizeof(CInstance*) * 2 * size_t(s_pairCapacity)));
    }
    s_pairs[2 * s_pairCount] = searcher;
    s_pairs[2 * s_pairCount + 1] = found;
    s_pairCount++;
}

// Whether a's object (or an ancestor) handles collisions with b's object (or an ancestor).
bool Handles(CInstance* a, CInstance* b) { return a->i_object && a->i_object->FindEvent(EV_COLLISION, b->i_objindex); }

// Keeps a pair once per pass when either side handles the other.
bool CollisionPairs_Collect(CInstance* found, void* context)
{
    CInstance* searcher = static_cast<CInstance*>(context);
    if (found == searcher || found->i_collisionstamp == Spatial_PassCounter())
        return true;
    if (Handles(searcher, found) || Handles(found, searcher))
        AddPair(searcher, found);
    return true;
}

// Back to the previous position and path position.
void StepBack(CInstance* i)
{
    CInstance::SetPosition(i, i->i_xprevious, i->i_yprevious);
    i->i_pathposition = i->i_pathpositionprevious;
}

// The events of a colliding pair with the solid step-back around them.
void CollidePair(CInstance* p, CInstance* q)
{
    if (p->i_solid || q->i_solid) {
        StepBack(p);
        StepBack(q);
    }
    PerformEventOnInstance(p, q, EV_COLLISION, q->i_objindex);
    PerformEventOnInstance(q, p, EV_COLLISION, p->i_objindex);
    if (p->i_solid || q->i_solid) {
        CInstance::AdvancePath(p);
        CInstance::AdvancePath(q);
        CInstance::SetPosition(p, p->i_x + p->i_hspeed, p->i_y + p->i_vspeed);
        CInstance::SetPosition(q, q->i_x + q->i_hspeed, q->i_y + q->i_vspeed);
        if (CInstance::CollisionInstance(p, q, true)) {
            StepBack(p);
            StepBack(q);
        }
    }
}

// One collected pair: nothing unless they still collide and both are active.
void Run_CollisionPair(CInstance* p, CInstance* q)
{
    if (p->i_deactivated || q->i_deactivated || !CInstance::CollisionInstance(p, q, true))
        return;
    Spatial_PushPending(q);
    CollidePair(p, q);
}

// Whether the sprite of an instance's mask is animated.
bool AnimatedMask(const CInstance* i)
{
    const CSprite* s = Sprite_Get(i->i_maskindex >= 0 ? i->i_maskindex : i->i_spriteindex);
    return s && s->numFrames > 1;
}

// The pass through the index: the pending instances search, the pairs are handled in order.
void IndexedPass()
{
    s_pairCount = 0;
    if (!Spatial_Tree())
        return;
    Command_RefreshSpatialIndex();
    CInstance** recheck = nullptr;
    int32_t recheckCount = 0, recheckCapacity = 0;
    Spatial_BeginSearch();
    for (CInstance* i = Spatial_FirstPending(); i;) {
        CInstance* next = Spatial_NextPending(i);
        if (!i->i_marked && !i->i_deactivated) {
            int32_t box[4] = {std::min(i->i_bbox[0], i->i_bbox[2]), std::min(i->i_bbox[1], i->i_bbox[3]),
                              std::max(i->i_bbox[0], i->i_bbox[2]), std::max(i->i_bbox[1], i->i_bbox[3])};
            int32_t counter = 0;
            Spatial_Tree()->Search(box, &counter, CollisionPairs_Collect, i);
            if (i->i_precise && AnimatedMask(i)) {
                if (recheckCount == recheckCapacity) {
                    recheckCapacity = recheckCapacity ? recheckCapacity * 2 : 16;
                    recheck = static_cast<CInstance**>(MEM_REALLOC(recheck, sizeof(CInstance*) * size_t(recheckCapacity)));
                }
                recheck[recheckCount++] = i;
            }
            i->i_collisionstamp = Spatial_PassCounter();
        }
        Spatial_UnlinkPending(i);
        i = next;
    }
    Spatial_EndSearch();
    Spatial_NextPass();
    while (CInstance* i = Spatial_FirstPending())
        Spatial_UnlinkPending(i);
    for (int32_t k = 0; k < recheckCount; k++)
        Spatial_PushPending(recheck[k]);
    MemFree(recheck);
    for (int32_t k = 0; k < s_pairCount; k++)
        Run_CollisionPair(s_pairs[2 * k], s_pairs[2 * k + 1]);
}

// Whether an instance takes part in a walk that read the dispatch counter as stamp.
bool Takes(const CInstance* i, int64_t stamp) { return !i->i_marked && !i->i_deactivated && i->i_createstamp <= stamp; }

// The pass over the collision-event object pairs.
void PairPass()
{
    int32_t count = 0;
    const CollisionPair* pairs = Object_Lists_Pairs(&count);
    for (int32_t k = 0; k < count; k++) {
        const CollisionPair& pair = pairs[k];
        if (!pair.active || !pair.firstObject || !pair.secondObject || pair.firstObject->ownInstances.count == 0)
            continue;
        const int64_t stamp = g_EventDispatchCounter++;
        // Instances of one object meet each other once a pass, as through the index: a pairs
        // only with the instances after it in the list.
        const bool sameObject = pair.firstObject == pair.secondObject;
        InstanceArray_ForEach(pair.firstObject->ownInstances, [&](CInstance* a) {
            if (!Takes(a, stamp))
                return;
            bool afterA = !sameObject;
            InstanceArray_ForEach(pair.secondObject->ownInstances, [&](CInstance* b) {
                if (b == a)
                    afterA = true;
                else if (afterA && Takes(b, stamp) && !a->i_marked && CInstance::CollisionInstance(a, b, true))
                    CollidePair(a, b);
            });
        });
    }
}
}  // namespace

// The collision pass.
void Run_CollisionEvents()
{
    ProfileSection mark(PROF_HANDLE_COLLISION);
    if (Spatial_IsOn())
        IndexedPass();
    else
        PairPass();
}
