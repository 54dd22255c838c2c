// core/stack_trace.h: the script call stack. Compiled code keeps one frame per script or event
// call on its own stack and links it here; the innermost frame is the head. The error reporter
// prints the chain as "called from - <name> (line <n>)" lines.
#pragma once

struct StackFrame {
    StackFrame* prev;  // the caller's frame, null for the outermost
    const char* name;  // the running script or event
    int line;          // current line, negative when unknown
};

// The innermost frame, null when no compiled code runs.
extern StackFrame* g_StackTraceHead;

// The call-stack text stored with new objects while VM tracing is on and with new error
// objects: always the empty text, in static storage the caller neither changes nor frees.
const char* VM_GetCallstack();

// Links frame as the new innermost frame.
inline void StackTrace_Push(StackFrame* frame, const char* name, int line)
{
    frame->prev = g_StackTraceHead;
    frame->name = name;
    frame->line = line;
    g_StackTraceHead = frame;
}

// Unlinks frame (the innermost one), making its caller the head again.
inline void StackTrace_Pop(StackFrame* frame) { g_StackTraceHead = frame->prev; }

// A frame pushed for the lifetime of the object; set line as the code advances.
struct ScopedStackFrame {
    explicit ScopedStackFrame(const char* name, int line = -1) { StackTrace_Push(&frame, name, line); }
    ~ScopedStackFrame() { StackTrace_Pop(&frame); }
    ScopedStackFrame(const ScopedStackFrame&) = delete;
    ScopedStackFrame& operator=(const ScopedStackFrame&) = delete;
    StackFrame frame;
};
