// vm/vm_context.h: the interpreter's one road to the context stack (which keeps the objects a
// store writes into visible to the object collector) and to the frame profiler's marks.
#pragma once
#include "io/profiler.h"
#include "object/context_stack.h"

#include <cstdint>

struct QXObjectBase;

// Announces the object a store writes into (null: none) for the time of the store.
inline void VM_ContextPush(QXObjectBase* object) { ContextStack_Push(object); }
// Ends the innermost announcement.
inline void VM_ContextPop() { ContextStack_Pop(); }
// The innermost announced object, or null.
inline QXObjectBase* VM_ContextTop() { return ContextStack_Top(); }
// Whether the frame profiler is taking marks.
inline bool VM_ProfilerRunning() { return Profiler_Running; }
// Opens a profiler mark of a kind (0 builtin, 1 code) for a builtin or code index.
inline void VM_ProfilerBegin(int32_t kind, int32_t index) { Profiler_BeginMark(kind, index); }
// Closes the innermost profiler mark.
inline void VM_ProfilerEnd() { Profiler_EndMark(); }
