// vm/vm_context.h: the interpreter's one road to the context stack (which keeps the objects a
// store writes into visible to the object collector) and to the frame profiler's marks. Both
// services belong to the engine-wide helpers, which this build does not have yet: until they
// land these calls do nothing, and every place the interpreter needs them already calls them.
#pragma once
#include <cstdint>

struct QXObjectBase;

// Announces the object a store writes into (null: none) for the time of the store.
inline void VM_ContextPush(QXObjectBase*) {}
// Ends the innermost announcement.
inline void VM_ContextPop() {}
// The innermost announced object, or null.
inline QXObjectBase* VM_ContextTop() { return nullptr; }
// Whether the frame profiler is taking marks.
inline bool VM_ProfilerRunning() { return false; }
// Opens a profiler mark of a kind (0 builtin, 1 code) for a builtin or code index.
inline void VM_ProfilerBegin(int32_t, int32_t) {}
// Closes the innermost profiler mark.
inline void VM_ProfilerEnd() {}
