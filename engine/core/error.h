// core/error.h: the runtime error reporter, the one path by which runtime errors are reported.
// A report names where it happened (object event, timeline moment or shader), the message and
// the script call stack; it goes to the error console, is kept as the last error and is shown
// in the error window unless windows are off. A fatal report ends the game (pending room code
// -400) and silences every later report until another game starts.
#pragma once

struct RefString;

// Builds the framed report (place, message, script call stack) and shows it.
void runtime_error(const char* message, bool fatal);
// Shows, logs and keeps a report; a fatal report ends the game.
void Error_Show(const char* text, bool fatal);
// Formats a message (at most 1024 bytes) and reports it as fatal, which ends the game at the end
// of the frame; returns so the caller can give its default result. In continue mode it only
// sets the current code error flag.
void Error_Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Lays the text out for the error window and shows it: true ("abort") after the window, false
// when a connected debugger takes the error instead.
bool ShowRuntimeErrorDialog(const char* text, bool allowContinue);
// The application's modal error window with text, titled like the runtime error window (none
// when headless or error windows are off: the text goes to standard error); then the text is
// logged on the output console. Not a report: the error state is left as it is.
void Error_ShowWindow(const char* text);
// Installs a function told of every shown report after it is kept and logged (null: none).
void Error_SetReportObserver(void (*observer)(const char* text, bool fatal));
// Internal faults that no input can cause: writes text (a line) and stops the process at once.
[[noreturn]] void Error_InternalFault(const char* text);

// ---- Error state ----
// The text of the last shown report ("" when none).
const char* Error_GetLastError();
// Replaces the last error's text by a copy of text.
void Error_SetLastError(const char* text);
// The last error shares a string's text record, which gains a reference (null: no text).
void Error_ShareLastError(RefString* text);
// Set by every shown report (the error_occurred variable).
bool Error_GetOccurred();
void Error_SetOccurred(bool on);
// Set by the first fatal report; while set, reports do nothing. Cleared when another game starts.
bool Error_GetReportsSuppressed();
void Error_SetReportsSuppressed(bool on);
// Set by Error_Formatted in continue mode (and by the interpreter); cleared by code execution.
// (inline: every event's code clears it).
extern bool g_CodeErrorFlag;
inline bool Error_GetCodeErrorFlag() { return g_CodeErrorFlag; }
inline void Error_SetCodeErrorFlag(bool on) { g_CodeErrorFlag = on; }
// Set by a fatal report made while code runs: the rest of that code does nothing (builtin
// calls, scripts and nested code are skipped, so it cannot act on defaulted results) until the
// outermost code returns. Code execution brackets every code object with enter and leave
// (inline, as every event performed does it).
extern bool g_CodeStopped;
extern int g_CodeDepth;
inline bool Error_GetCodeStopped() { return g_CodeStopped; }
// Enters code; true when no code was running (the entered code is the outermost).
inline bool Error_CodeEnter()
{
    if (g_CodeDepth++ != 0)
        return false;
    g_CodeStopped = false;
    return true;
}
inline void Error_CodeLeave()
{
    if (g_CodeDepth > 0 && --g_CodeDepth == 0)
        g_CodeStopped = false;
}
// Outermost code that returned but stays entered (run again on the next instance of a pass):
// a stop ends with the return, as it would when the code is left.
inline void Error_CodeReturned(bool outermost)
{
    if (outermost)
        g_CodeStopped = false;
}
// Continue after errors (set only by a connected debugger): formatted errors only set the code
// error flag, and reports are not written to the error console.
bool Error_GetContinueMode();
void Error_SetContinueMode(bool on);
// Another game file is to be run after this one.
bool Error_GetGameChangePending();
void Error_SetGameChangePending(bool on);
// The game option that makes every report fatal.
bool Error_GetErrorsFatal();
void Error_SetErrorsFatal(bool on);
// Error windows (on at start; -noerrors turns them off until the game options turn them on).
bool Error_GetErrorWindows();
void Error_SetErrorWindows(bool on);
// -headless: no error window at all.
bool Error_GetHeadless();
void Error_SetHeadless(bool on);
// The shader named in a shader-compilation report (event type -1) and its failing stage.
void Error_SetShaderFailure(const char* shaderName, bool fragmentStage);
// The error window's title (the game's display name; "Error" until set).
void Error_SetWindowTitle(const char* title);
// The error window's record: the last laid-out text ("" when none) and its continue choice.
const char* Error_GetDialogText();
bool Error_GetDialogAllowContinue();

// ---- Hooks that later areas install (null restores the default) ----
// Display name of an event (default "<undefined>").
void Error_SetEventNameHook(const char* (*eventName)(int type, int number));
// Name of an object index (default "<undefined>").
void Error_SetObjectNameHook(const char* (*objectName)(int index));
// Name of a timeline index (default "<undefined>").
void Error_SetTimelineNameHook(const char* (*timelineName)(int index));
// Prepares the display before a dialog (rendering back end; default nothing).
void Error_SetPrepareDialogHook(void (*prepareDialog)());
// Clears all keyboard and mouse state after a report (input; default nothing).
void Error_SetClearInputHook(void (*clearInput)());
// Whether a remote debugger is connected (default false), and the call that hands it an error
// and serves it until it resumes (default nothing).
void Error_SetDebuggerHooks(bool (*connected)(), void (*breakOnError)(const char* text));

// Where interpreted code is running, filled by the interpreter's hook.
struct ErrorSourcePosition {
    const char* scriptName;  // the running script
    int line;                // its source line
    const char* lineText;    // that line's text; null when the code has no debug information
};
// Answers false while compiled code runs (the default), else fills the position.
void Error_SetSourcePositionHook(bool (*sourcePosition)(ErrorSourcePosition* out));
// Shows the error window (default: the platform's modal message box).
void Error_SetWindowHook(void (*showWindow)(const char* title, const char* text));
