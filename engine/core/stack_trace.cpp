// core/stack_trace.cpp: the head of the script call stack.
#include "core/stack_trace.h"

StackFrame* g_StackTraceHead = nullptr;

// The empty call-stack text.
const char* VM_GetCallstack()
{
    static const char kEmpty[1] = "";
    return kEmpty;
}
