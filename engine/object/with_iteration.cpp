// object/with_iteration.cpp: the instance iterator and with-iteration.
#include "object/with_iteration.h"

#include "core/mem.h"
#include "object/active_list.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/with_list.h"

namespace {
// Live: neither marked nor deactivated.
bool Live(const CInstance* i) { return i && !i->i_marked && !i->i_deactivated; }

// Hands the gathered with list over to a with state: the body runs first on the last instance
// gathered, and the walk goes backwards from there.
int32_t HandOver(WithState* s, CInstance** self, CInstance** other)
{
    s->list = nullptr;
    const int32_t n = WithList_Count();
    if (n == 0)
        return 0;
    s->list = static_cast<CInstance**>(MEM_ALLOC(sizeof(CInstance*) * size_t(n)));
    WithList_TakeAll(s->list, self);
    s->cursor = n;
    *other = s->savedSelf;
    return n;
}

// Appends the live instances of a queue with the object index.
void AddQueued(InstanceQueue* q, int32_t objectIndex)
{
    for (int32_t k = 0; k < q->count; k++)
        if (q->items[k]->i_objindex == objectIndex && Live(q->items[k]))
            WithList_Append(q->items[k]);
}

// A list of one empty entry.
void ArmSingle(WithState* s)
{
    s->list = static_cast<CInstance**>(MEM_ALLOC(sizeof(CInstance*)));
    s->list[0] = nullptr;
    s->cursor = 1;
}
}  // namespace

// Starts an iteration.
void InstanceIterator_Init(InstanceIterator* it, int32_t t, CInstance* self, CInstance* other, bool extra)
{
    *it = InstanceIterator{nullptr, nullptr, nullptr, nullptr, nullptr, t, -1, 0, uint8_t(extra)};
    if (t == TARGET_ALL) {
        it->roomInstance = ActiveList_First();
        it->mode = -2;
    } else if (t == TARGET_OTHER) {
        it->single = other;
    } else if (t == TARGET_SELF) {
        it->single = self;
    } else if (t < 100000) {
        it->mode = 0;
        it->object = Object_Get(t);
        if (it->object) {
            it->node = it->object->allInstances.head;
            if (!it->node || !it->node->instance)
                it->mode = 1;
        }
    } else {
        it->single = InstanceIdMap_Find(t);
    }
}

// Starts an iteration (the object area's name).
void Object_InstanceIteratorInit(InstanceIterator* it, int32_t t, CInstance* self, CInstance* other, bool descendants)
{
    InstanceIterator_Init(it, t, self, other, descendants);
}

// The current instance.
CInstance* Object_InstanceIteratorCurrent(InstanceIterator* it)
{
    for (;;) {
        switch (it->mode) {
        case 0:
            return it->node ? it->node->instance : nullptr;
        case 1:
        case 2: {
            InstanceQueue* q = it->mode == 1 ? Frame_ObjectChangeQueue() : Frame_ActivationQueue();
            for (; it->position < q->count; it->position++)
                if (q->items[it->position]->i_objindex == it->target)
                    return q->items[it->position];
            it->mode++;
            it->position = 0;
            continue;
        }
        case -2:
            return it->roomInstance;
        case -1:
            return it->single;
        default:
            return nullptr;
        }
    }
}

// Advances.
void Object_InstanceIteratorNext(InstanceIterator* it)
{
    switch (it->mode) {
    case 0:
        it->node = it->node ? it->node->next : nullptr;
        if (!it->node || !it->node->instance) {
            it->mode = 1;
            it->position = 0;
        }
        break;
    case 1:
    case 2: {
        InstanceQueue* q = it->mode == 1 ? Frame_ObjectChangeQueue() : Frame_ActivationQueue();
        if (++it->position >= q->count) {
            it->mode++;
            it->position = 0;
        }
        break;
    }
    case -2:
        it->roomInstance = it->roomInstance ? it->roomInstance->i_next : nullptr;
        break;
    case -1:
        it->single = nullptr;
        break;
    default:
        break;
    }
}

// Collects an object's instances for a with block (the with list keeps each one once, at the
// place of its last append).
int32_t With_BuildObjectList(WithState* s, CInstance** self, CInstance** other, int32_t objectIndex)
{
    WithList_Reset();
    With_AddObjectInstances(objectIndex);
    With_AddChangedInstances(objectIndex);
    With_AddActivatedInstances(objectIndex);
    return HandOver(s, self, other);
}

// The live instances of the object's all-instances list (its own and its descendants').
void With_AddObjectInstances(int32_t objectIndex)
{
    if (CGameObject* o = Object_Get(objectIndex))
        for (InstanceListNode* n = o->allInstances.head; n; n = n->next)
            if (Live(n->instance))
                WithList_Append(n->instance);
}

// The live instances of the object-change queue whose object index is the object's.
void With_AddChangedInstances(int32_t objectIndex) { AddQueued(Frame_ObjectChangeQueue(), objectIndex); }

// The live instances of the pending-activation list whose object index is the object's.
void With_AddActivatedInstances(int32_t objectIndex) { AddQueued(Frame_ActivationQueue(), objectIndex); }

// Starts a with block.
int32_t With_Begin(WithState* s, CInstance** self, CInstance** other, int32_t target)
{
    s->savedSelf = *self;
    s->savedOther = *other;
    s->list = nullptr;
    s->cursor = 0;
    if (target == TARGET_SELF || target == TARGET_SELF_ALT) {
        ArmSingle(s);
        *other = s->savedSelf;
        return 1;
    }
    if (target == TARGET_OTHER) {
        ArmSingle(s);
        *self = s->savedOther;
        *other = s->savedSelf;
        return 1;
    }
    if (target == TARGET_ALL) {
        WithList_Reset();
        for (CInstance* i = ActiveList_First(); i; i = i->i_next)
            if (Live(i))
                WithList_Append(i);
        return HandOver(s, self, other);
    }
    if (target >= 0 && target <= 99999)
        return With_BuildObjectList(s, self, other, target);
    if (target >= 100000) {
        CInstance* i = InstanceIdMap_Find(target);
        if (!Live(i))
            return 0;
        ArmSingle(s);
        *self = i;
        *other = s->savedSelf;
        return 1;
    }
    return target >= -7 ? -1 : 0;
}

// Next instance, walking back.
bool With_Next(WithState* s, CInstance** self)
{
    if (!s->list || s->cursor <= 0)
        return false;
    CInstance* i = s->list[--s->cursor];
    if (!i)
        return false;
    *self = i;
    return true;
}

// Ends a with block.
void With_End(WithState* s, CInstance** self, CInstance** other)
{
    MemFree(s->list);
    s->list = nullptr;
    *self = s->savedSelf;
    *other = s->savedOther;
}
