// object/with_list.cpp: the with list over the instances' with links.
#include "object/with_list.h"

#include "core/console.h"
#include "object/instance.h"

#include <cstddef>
#include <cstdlib>

namespace {
InstanceLink g_Head = {&g_Head, &g_Head, nullptr};
// Where the with link lies inside an instance (taken from the first instance appended).
ptrdiff_t g_LinkOffset = -1;

// The instance of a link.
CInstance* InstanceOf(InstanceLink* l) { return reinterpret_cast<CInstance*>(reinterpret_cast<char*>(l) - g_LinkOffset); }

// Takes a link out of the list (its neighbours joined) and makes it point at itself.
void Unlink(InstanceLink* l)
{
    if (l->owner) {
        l->prev->next = l->next;
        l->next->prev = l->prev;
    }
    *l = InstanceLink{l, l, nullptr};
}
}  // namespace

// Every listed instance unlinked; the head empty.
void WithList_Reset()
{
    while (g_Head.next != &g_Head)
        Unlink(g_Head.next);
    g_Head = InstanceLink{&g_Head, &g_Head, nullptr};
}

// Moves or appends the instance to the end.
bool WithList_AppendChecked(CInstance* instance)
{
    InstanceLink* l = &instance->i_withlink;
    if (g_LinkOffset < 0)
        g_LinkOffset = reinterpret_cast<char*>(l) - reinterpret_cast<char*>(instance);
    const bool listed = l->owner == &g_Head;
    if (listed && g_Head.prev == l)
        return true;  // already the last one
    Unlink(l);
    l->prev = g_Head.prev;
    l->next = &g_Head;
    l->owner = &g_Head;
    g_Head.prev->next = l;
    g_Head.prev = l;
    return listed;
}

// Appends without the result.
void WithList_Append(CInstance* instance) { WithList_AppendChecked(instance); }

// Listed instances.
int32_t WithList_Count()
{
    int32_t n = 0;
    for (InstanceLink* l = g_Head.next; l != &g_Head; l = l->next)
        n++;
    return n;
}

// Hands the list over into an array and the current instance.
CInstance** WithList_TakeAll(CInstance** out, CInstance** current)
{
    CInstance* previous = nullptr;
    while (g_Head.next != &g_Head) {
        InstanceLink* l = g_Head.next;
        CInstance* instance = InstanceOf(l);
        *out++ = previous;
        *current = instance;
        Unlink(l);
        previous = instance;
    }
    return out;
}

// The consistency check.
void CheckInstances(int32_t n)
{
    if (WithList_Count() == n) {
        g_OutputConsole->Output("CheckInstances %d is okay\n", n);
        return;
    }
    g_OutputConsole->Output("CheckInstances %d is bad!!\n", n);
    std::abort();
}
