// core/stack_trace.cpp: the head of the script call stack.
#include "core/stack_trace.h"

StackFrame* g_StackTraceHead = nullptr;
