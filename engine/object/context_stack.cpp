// object/context_stack.cpp: the context stack's storage.
#include "object/context_stack.h"

#include "core/mem.h"

ContextStack g_ContextStack;

// Doubles the capacity (0 becomes 1), keeping the entries.
void ContextStack_Grow()
{
    ContextStack& s = g_ContextStack;
    const int32_t grown = s.capacity == 0 ? 1 : s.capacity * 2;
    s.entries = static_cast<QXObjectBase**>(MEM_REALLOC(s.entries, sizeof(QXObjectBase*) * size_t(grown)));
    s.capacity = grown;
}
