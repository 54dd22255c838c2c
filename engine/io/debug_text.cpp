// io/debug_text.cpp: the debugger's string form and the captured console text.
#include "io/debug_text.h"

#include "core/debug_tags.h"
#include "core/rvalue.h"
#include "io/buffer.h"

#include <cstring>

// Length + 1, the bytes, a zero.
void Debug_WriteString(IBuffer* b, const char* text)
{
    if (!text)
        text = "<null>";
    const size_t n = std::strlen(text);
    RValue size{};
    size.val = double(n + 1);
    size.kind = VALUE_NUMBER;
    b->Write(buffer_u32, &size);
    b->WriteRaw(text, 1, int(n + 1));
}

// The capture, then emptied.
void Debug_WriteConsoleText(IBuffer* b)
{
    Debug_WriteString(b, Debug_CapturedText());
    Debug_ClearCapture();
}
