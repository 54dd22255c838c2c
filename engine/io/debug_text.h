// io/debug_text.h: texts as the remote debugger's replies carry them: u32 byte length + 1, the
// bytes and a zero ("<null>" for a missing text), and the captured console text in that form.
#pragma once

class IBuffer;

// Writes a text in the debugger's string form at the buffer's position.
void Debug_WriteString(IBuffer* buffer, const char* text);
// Writes the captured console text (the empty text without a capture) and empties the capture.
void Debug_WriteConsoleText(IBuffer* buffer);
