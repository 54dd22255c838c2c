// object/context_stack.h: the context stack, which records the object that is receiving values
// right now. Code about to copy values into an object (a constant, a property, a global slot, a
// new script object or array, a locals object, a scope of a method's scope chain, a store of the
// interpreter) pushes that object, or null when there is none, and pops it on every way out.
// Every copy of an object reference then reports the reference, with the top of the stack, to
// ObjectBase_NoteReference (object/object_base.h). The stack serves only while the collector
// switch is set (g_ObjectSettings.collectorSwitch): with it clear a push does nothing and the
// top stays null.
//
//     ContextStack_Push(object);          // the interpreter may inline the same on
//     rvalue_assign(cell, value);         // g_ContextStack directly
//     ContextStack_Pop();
//
// Main thread only. The storage only grows (doubling from 1) and is never freed.
#pragma once
#include "object/game_settings.h"

#include <cstdint>

struct QXObjectBase;

struct ContextStack {
    QXObjectBase** entries = nullptr;  // may hold nulls
    int32_t count = 0;
    int32_t capacity = 0;
};

// The one context stack.
extern ContextStack g_ContextStack;

// Grows the storage for one more entry (doubling; 0 becomes 1).
void ContextStack_Grow();

// Pushes an object (or null) while the collector switch is set; otherwise nothing.
inline void ContextStack_Push(QXObjectBase* object)
{
    if (!g_ObjectSettings.collectorSwitch)
        return;
    if (g_ContextStack.count == g_ContextStack.capacity)
        ContextStack_Grow();
    g_ContextStack.entries[g_ContextStack.count++] = object;
}

// Removes the top entry; nothing on an empty stack (the switch is not tested).
inline void ContextStack_Pop()
{
    if (g_ContextStack.count > 0)
        g_ContextStack.count--;
}

// The top entry, null when the stack is empty.
inline QXObjectBase* ContextStack_Top()
{
    return g_ContextStack.count < 1 ? nullptr : g_ContextStack.entries[g_ContextStack.count - 1];
}

// Pushes for the lifetime of the object.
struct ContextStackScope {
    explicit ContextStackScope(QXObjectBase* object) { ContextStack_Push(object); }
    ~ContextStackScope() { ContextStack_Pop(); }
    ContextStackScope(const ContextStackScope&) = delete;
    ContextStackScope& operator=(const ContextStackScope&) = delete;
};
