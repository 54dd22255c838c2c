// core/error.h: the runtime error reporter, the one path by which runtime errors are reported.
#pragma once

// Builds the framed report (place, message, script call stack) and shows it.
void runtime_error(const char* message, bool fatal);
// Shows, logs and keeps a report; a fatal report ends the game.
void Error_Show(const char* text, bool fatal);
// Formats a message (at most 1024 bytes) and reports it as fatal.
void Error_Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
