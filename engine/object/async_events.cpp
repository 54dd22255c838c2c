// object/async_events.cpp: the dispatch of asynchronous events to instances.
#include "object/async_events.h"

#include "net/network.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/object_lists.h"

namespace {
// Listed objects of an other event in order (the list's length read again after each), each
// one's own instances, skipping marked, deactivated and new ones.
template <class Perform>
void ForEachListedInstance(int32_t subtype, Perform&& perform)
{
    const int64_t stamp = g_EventDispatchCounter++;
    const ObjectList* list = Object_Lists_Get(EV_OTHER, subtype);
    for (int32_t k = 0; k < list->count; ++k) {
        CGameObject* o = Object_Get(list->objects[k]);
        if (!o)
            continue;
        InstanceArray_ForEach(o->ownInstances, [&](CInstance* i) {
            if (!i->i_marked && !i->i_deactivated && i->i_createstamp <= stamp)
                perform(i);
        });
    }
}
}  // namespace

// The asynchronous events' dispatch, unfiltered.
void Async_PerformOnInstances(int subtype)
{
    if (subtype < 60 || subtype > 75 || subtype == 65 || subtype == 66 || subtype == 68)
        return;
    ForEachListedInstance(subtype, [&](CInstance* i) { PerformEvent(i, i, i->i_objindex, EV_OTHER, subtype); });
}

// The networking event's dispatch.
void Async_PerformNetworkEvent(bool roomFiltered)
{
    ForEachListedInstance(kEvNetworking, [&](CInstance* i) {
        if (roomFiltered)
            PerformEventOnInstance(i, i, EV_OTHER, kEvNetworking);
        else
            PerformEvent(i, i, i->i_objindex, EV_OTHER, kEvNetworking);
    });
}
