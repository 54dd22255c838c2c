// core/error.cpp: the runtime error reporter: framed reports, showing and keeping them, the
// error window's text layout, the error state and the hooks of the areas it reports for.
#include "core/error.h"

#include "core/console.h"
#include "core/event_state.h"
#include "core/mem.h"
#include "core/pending_room.h"
#include "core/rvalue.h"
#include "core/stack_trace.h"
#include "platform/error_window.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

bool g_CodeErrorFlag = false;
bool g_CodeStopped = false;
int g_CodeDepth = 0;

namespace {
constexpr size_t kFormattedBytes = 1024;
constexpr size_t kHeaderBytes = 32768;
constexpr int kRuleLength = 92;
constexpr int kDialogRuleLength = 43;

bool s_suppressed = false;
bool s_occurred = false;
bool s_continue = false;
bool s_gameChangePending = false;
bool s_errorsFatal = false;
bool s_errorWindows = true;
bool s_headless = false;
RefString* s_lastError = nullptr;  // shared with the strings error_last was given
char* s_dialogText = nullptr;
bool s_dialogAllowContinue = false;
const char* s_shaderName = "";
bool s_shaderFragment = false;
char s_windowTitle[256] = "Error";

// Default name lookups and hooks: nothing is known until the owning areas install theirs.
const char* UndefinedEventName(int, int) { return "<undefined>"; }
const char* UndefinedName(int) { return "<undefined>"; }
void NoAction() {}
bool NotConnected() { return false; }
void NoBreak(const char*) {}
bool NoSourcePosition(ErrorSourcePosition*) { return false; }
// The platform's message box; standard error where none can be shown (no display).
void PlatformWindow(const char* title, const char* text)
{
    if (!Platform_ShowErrorWindow(title, text))
        std::fprintf(stderr, "%s\n", text ? text : "");
}

const char* (*s_eventName)(int, int) = UndefinedEventName;
const char* (*s_objectName)(int) = UndefinedName;
const char* (*s_timelineName)(int) = UndefinedName;
void (*s_prepareDialog)() = NoAction;
void (*s_clearInput)() = NoAction;
bool (*s_debuggerConnected)() = NotConnected;
void (*s_debuggerBreak)(const char*) = NoBreak;
bool (*s_sourcePosition)(ErrorSourcePosition*) = NoSourcePosition;
void (*s_showWindow)(const char*, const char*) = PlatformWindow;

// Replaces a kept text with a memory-manager copy of text (an empty text for null).
void KeepText(char** slot, const char* text)
{
    MemFree(*slot);
    size_t n = text ? std::strlen(text) : 0;
    *slot = static_cast<char*>(MemAlloc(n + 1, __FILE__, __LINE__, false));
    if (*slot) {
        std::memcpy(*slot, text ? text : "", n);
        (*slot)[n] = 0;
    }
}

// A name from a lookup, "<undefined>" when the lookup gives none.
const char* NameOr(const char* name) { return name ? name : "<undefined>"; }

// The number formed by the trailing digits of a name (0 when it has none).
int TrailingNumber(const char* name)
{
    const char* end = name + std::strlen(name);
    const char* p = end;
    while (p > name && std::isdigit(static_cast<unsigned char>(p[-1])))
        --p;
    return std::atoi(p);
}

// The header of a report: where it happened and the message.
std::string BuildHeader(const char* message, bool fatal, int action)
{
    static char header[kHeaderBytes];
    const EventState& ev = g_CurrentEvent;
    const char* prefix = fatal ? "FATAL " : "";
    if (ev.type == kEventTypeTimeline) {
        std::snprintf(header, sizeof header, "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s",
                      prefix, action, ev.number, NameOr(s_timelineName(ev.objectIndex)), message);
    } else if (ev.type == kEventTypeShader) {
        const char* stage = s_shaderFragment ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                             : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ";
        std::snprintf(header, sizeof header, "%s%s\n\n\n%s\n", stage, s_shaderName, message);
    } else {
        std::snprintf(header, sizeof header, "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", prefix,
                      action, NameOr(s_eventName(ev.type, ev.number)), NameOr(s_objectName(ev.objectIndex)),
                      message);
    }
    return header;
}
}  // namespace

// Assembles the call stack and the framed report in two error-stream consoles, then shows it.
void runtime_error(const char* message, bool fatal)
{
    if (!message)
        message = "";
    int action = g_CurrentEvent.actionIndex + 1;
    ErrorSourcePosition pos{};
    bool hasPos = s_sourcePosition(&pos) && pos.scriptName;
    if (hasPos && std::strncmp(pos.scriptName, "cll_Object_", 10) == 0)
        action = TrailingNumber(pos.scriptName);

    const std::string dashes(kRuleLength, '-'), hashes(kRuleLength, '#');
    TErrStreamConsole stack;
    stack.Output("%s\n", dashes.c_str());
    for (const StackFrame* f = g_StackTraceHead; f; f = f->prev) {
        if (f->line >= 0)
            stack.Output("called from - %s (line %d)\n", f->name ? f->name : "", f->line);
        else
            stack.Output("called from - %s\n", f->name ? f->name : "");
    }

    TErrStreamConsole report;
    report.Output("%s\n", hashes.c_str());
    report.Append(BuildHeader(message, fatal, action).c_str());
    report.Append("\n");
    if (hasPos && pos.lineText)
        report.Output(" at %s (line %d) - %s\n", pos.scriptName, pos.line, pos.lineText);
    else if (hasPos)
        report.Output("at %s\n", pos.scriptName);
    report.Output("%s\n", hashes.c_str());
    report.Append(stack.Text());

    if (!s_suppressed)
        Error_Show(report.Text(), fatal);
}

// Window (unless headless or windows are off), input cleared, kept, logged, flagged; a fatal
// report silences the rest and ends the game.
static void (*s_reportObserver)(const char* text, bool fatal) = nullptr;

void Error_Show(const char* text, bool fatal)
{
    if (s_suppressed)
        return;
    if (s_errorsFatal)
        fatal = true;
    if (!s_headless) {
        s_prepareDialog();
        if (s_errorWindows) {
            if (fatal)
                ShowRuntimeErrorDialog(text, false);
            else if (ShowRuntimeErrorDialog(text, true))
                fatal = true;
        }
    }
    if (s_headless || !s_errorWindows)  // no window: the report goes to standard error
        std::fprintf(stderr, "%s\n", text ? text : "");
    s_clearInput();
    Error_SetLastError(text);
    if (!s_continue)
        g_ErrorConsole->Output("ERROR!!! :: %s\n", text ? text : "");
    s_occurred = true;
    if (fatal) {
        s_suppressed = true;
        g_CodeStopped = g_CodeDepth > 0;
        Run_SetPendingRoom(kPendingAbort);
    }
    if (s_reportObserver)
        s_reportObserver(text ? text : "", fatal);
}

void Error_SetReportObserver(void (*observer)(const char* text, bool fatal)) { s_reportObserver = observer; }

// Formats (cut to 1024 bytes), reports as fatal and ends the game instead of the process.
void Error_Formatted(const char* format, ...)
{
    if (s_continue) {
        g_CodeErrorFlag = true;
        return;
    }
    char text[kFormattedBytes + 1];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format ? format : "", ap);
    va_end(ap);
    runtime_error(text, true);
    Run_SetPendingRoom(s_gameChangePending ? kPendingEndGame : kPendingAbort);
}

// "\r\n", a rule of 43 '_', "\r\n", then each line with "\r\n" (one CR or LF right after a
// break belongs to it), tabs as 7 blanks, the last line without a line end.
static std::string LayOutDialogText(const char* text)
{
    std::string out = "\r\n" + std::string(kDialogRuleLength, '_') + "\r\n";
    for (const char* p = text ? text : ""; *p;) {
        char c = *p++;
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (*p == '\r' || *p == '\n')
                ++p;
        } else if (c == '\t') {
            out += "       ";
        } else {
            out += c;
        }
    }
    return out;
}

// Keeps the laid-out text, then hands the error to a connected debugger or the window.
bool ShowRuntimeErrorDialog(const char* text, bool allowContinue)
{
    s_prepareDialog();
    KeepText(&s_dialogText, LayOutDialogText(text).c_str());
    s_dialogAllowContinue = allowContinue;
    if (s_debuggerConnected()) {
        s_debuggerBreak(text);
        return false;
    }
    s_showWindow(s_windowTitle, s_dialogText ? s_dialogText : "");
    return true;
}

// The modal error window, then the log line.
void Error_ShowWindow(const char* text)
{
    if (s_headless || !s_errorWindows)
        std::fprintf(stderr, "%s\n", text ? text : "");
    else
        s_showWindow(s_windowTitle, text ? text : "");
    g_OutputConsole->Output("Craftloom: %s\n", text ? text : "");
}

// Logs the fault (also on standard error when standard output is off) and aborts.
void Error_InternalFault(const char* text)
{
    g_OutputConsole->Output("%s", text);
    if (s_headless)
        std::fprintf(stderr, "%s", text);
    std::abort();
}

// ---- state accessors ----
const char* Error_GetLastError() { return s_lastError && s_lastError->m_text ? s_lastError->m_text : ""; }
void Error_SetLastError(const char* text)
{
    RefString* copy = RefString::Create(text ? text : "");
    Error_ShareLastError(copy);
    RefString::Release(copy);
}
void Error_ShareLastError(RefString* text)
{
    if (text)
        text->m_refcount++;
    if (s_lastError)
        RefString::Release(s_lastError);
    s_lastError = text;
}
bool Error_GetOccurred() { return s_occurred; }
void Error_SetOccurred(bool on) { s_occurred = on; }
bool Error_GetReportsSuppressed() { return s_suppressed; }
void Error_SetReportsSuppressed(bool on) { s_suppressed = on; }
bool Error_GetContinueMode() { return s_continue; }
void Error_SetContinueMode(bool on) { s_continue = on; }
bool Error_GetGameChangePending() { return s_gameChangePending; }
void Error_SetGameChangePending(bool on) { s_gameChangePending = on; }
bool Error_GetErrorsFatal() { return s_errorsFatal; }
void Error_SetErrorsFatal(bool on) { s_errorsFatal = on; }
bool Error_GetErrorWindows() { return s_errorWindows; }
void Error_SetErrorWindows(bool on) { s_errorWindows = on; }
bool Error_GetHeadless() { return s_headless; }
void Error_SetHeadless(bool on) { s_headless = on; }
const char* Error_GetDialogText() { return s_dialogText ? s_dialogText : ""; }
bool Error_GetDialogAllowContinue() { return s_dialogAllowContinue; }

// Keeps the failing shader's name (the caller's text must outlive the report) and stage.
void Error_SetShaderFailure(const char* shaderName, bool fragmentStage)
{
    s_shaderName = shaderName ? shaderName : "";
    s_shaderFragment = fragmentStage;
}

// Copies the title (cut to 255 characters).
void Error_SetWindowTitle(const char* title)
{
    std::snprintf(s_windowTitle, sizeof s_windowTitle, "%s", title && *title ? title : "Error");
}

// ---- hook setters ----
void Error_SetEventNameHook(const char* (*fn)(int, int)) { s_eventName = fn ? fn : UndefinedEventName; }
void Error_SetObjectNameHook(const char* (*fn)(int)) { s_objectName = fn ? fn : UndefinedName; }
void Error_SetTimelineNameHook(const char* (*fn)(int)) { s_timelineName = fn ? fn : UndefinedName; }
void Error_SetPrepareDialogHook(void (*fn)()) { s_prepareDialog = fn ? fn : NoAction; }
void Error_SetClearInputHook(void (*fn)()) { s_clearInput = fn ? fn : NoAction; }
void Error_SetSourcePositionHook(bool (*fn)(ErrorSourcePosition*)) { s_sourcePosition = fn ? fn : NoSourcePosition; }
void Error_SetWindowHook(void (*fn)(const char*, const char*)) { s_showWindow = fn ? fn : PlatformWindow; }

// Installs both debugger hooks.
void Error_SetDebuggerHooks(bool (*connected)(), void (*breakOnError)(const char*))
{
    s_debuggerConnected = connected ? connected : NotConnected;
    s_debuggerBreak = breakOnError ? breakOnError : NoBreak;
}
