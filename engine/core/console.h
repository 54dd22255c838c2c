// core/console.h: the three console slots (debug, output, error) through which all engine
// logging goes, each with one printf-style Output.
#pragma once

struct tagIConsole {
    virtual ~tagIConsole() = default;
    // Every console answers true.
    virtual bool IsConsole() const { return true; }
    // Formats and writes one message.
    virtual void Output(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

// Load-time and diagnostic logs; discards everything unless -debugoutput names a file.
extern tagIConsole* g_DebugConsole;
// Run-time logs, warnings and failures.
extern tagIConsole* g_OutputConsole;
// Error reports and device errors (the same object as the output console).
extern tagIConsole* g_ErrorConsole;
