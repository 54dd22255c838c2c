// object/with_iteration.cpp: the instance iterator and with-iteration.
#include "object/with_iteration.h"

#include "core/mem.h"
#include "object/active_list.h"
#include "object/game_object.h"
#include "object/instance.h"

#include <initializer_list>
#include <algorithm>
#include <vector>

namespace {
// Live: neither marked nor deactivated.
bool Live(const CInstance* i) { return i && !i->i_marked && !i->i_deactivated; }

// A with-list being collected; an instance's with link marks it as collected by this list.
struct Collector {
    std::vector<CInstance*> items;
};

// Appends an instance, moving it to the end when already collected.
void Collect(Collector* c, CInstance* i)
{
    if (i->i_withlink.owner == c)
        c->items.erase(std::find(c->items.begin(), c->items.end(), i));
    i->i_withlink.owner = c;
    c->items.push_back(i);
}

// Fills a with state from a collected array of n instances (n > 0).
int32_t Arm(WithState* s, CInstance** self, CInstance** other, CInstance** all, int32_t n)
{
    s->list = static_cast<CInstance**>(MEM_ALLOC(sizeof(CInstance*) * size_t(n)));
    s->list[0] = nullptr;
    for (int32_t k = 0; k < n - 1; k++)
        s->list[k + 1] = all[k];
    s->cursor = n;
    *self = all[n - 1];
    *other = s->savedSelf;
    return n;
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
void Object_InstanceIteratorInit(InstanceIterator* it, int32_t t, CInstance* self, CInstance* other, bool descendants)
{
    *it = InstanceIterator{nullptr, nullptr, nullptr, nullptr, t, 3, 0, uint8_t(descendants)};
    if (t == TARGET_ALL) {
        it->state = -2;
        it->roomInstance = ActiveList_First();
    } else if (t == TARGET_OTHER || t == TARGET_SELF) {
        it->state = -1;
        it->single = t == TARGET_OTHER ? other : self;
    } else if (t >= 100000) {
        it->state = -1;
        it->single = InstanceIdMap_Find(t);
    } else {
        it->state = 0;
        it->object = Object_Get(t);
        if (!it->object)
            it->state = 3;
        else if (!(it->node = it->object->allInstances.head))
            it->state = 1;
    }
}

// The current instance.
CInstance* Object_InstanceIteratorCurrent(InstanceIterator* it)
{
    for (;;) {
        switch (it->state) {
        case 0:
            return it->node ? it->node->instance : nullptr;
        case 1:
        case 2: {
            InstanceQueue* q = it->state == 1 ? Frame_ObjectChangeQueue() : Frame_ActivationQueue();
            for (; it->position < q->count; it->position++)
                if (q->items[it->position]->i_objindex == it->target)
                    return q->items[it->position];
            it->state++;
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
    switch (it->state) {
    case 0:
        it->node = it->node ? it->node->next : nullptr;
        if (!it->node || !it->node->instance) {
            it->state = 1;
            it->position = 0;
        }
        break;
    case 1:
    case 2: {
        InstanceQueue* q = it->state == 1 ? Frame_ObjectChangeQueue() : Frame_ActivationQueue();
        if (++it->position >= q->count) {
            it->state++;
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

// Collects an object's instances for a with block.
int32_t With_BuildObjectList(WithState* s, CInstance** self, CInstance** other, int32_t objectIndex)
{
    Collector c;
    if (CGameObject* o = Object_Get(objectIndex))
        for (InstanceListNode* n = o->allInstances.head; n; n = n->next)
            if (Live(n->instance))
                Collect(&c, n->instance);
    for (InstanceQueue* q : {Frame_ObjectChangeQueue(), Frame_ActivationQueue()})
        for (int32_t k = 0; k < q->count; k++)
            if (q->items[k]->i_objindex == objectIndex && Live(q->items[k]))
                Collect(&c, q->items[k]);
    s->list = nullptr;
    for (CInstance* i : c.items)
        i->i_withlink.owner = nullptr;
    if (c.items.empty())
        return 0;
    return Arm(s, self, other, c.items.data(), int32_t(c.items.size()));
}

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
        int32_t n = 0;
        for (CInstance* i = ActiveList_First(); i; i = i->i_next)
            n += Live(i);
        if (n == 0)
            return 0;
        CInstance** all = static_cast<CInstance**>(MEM_ALLOC(sizeof(CInstance*) * size_t(n)));
        int32_t k = 0;
        for (CInstance* i = ActiveList_First(); i; i = i->i_next)
            if (Live(i))
                all[k++] = i;
        const int32_t result = Arm(s, self, other, all, n);
        MemFree(all);
        return result;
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
