// tests/io/debug_text_test.cpp: the debugger's string form and the captured console text it
// carries: the capture, then the empty text once the capture was taken.
#include "core/debug_tags.h"
#include "io/buffer.h"
#include "io/debug_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The bytes a buffer holds.
std::string Bytes(const IBuffer& b) { return std::string(reinterpret_cast<const char*>(b.m_pAlignedData), size_t(b.m_UsedSize)); }
}  // namespace

TEST(DebugText, ConsoleTextIsTakenOnce)
{
    Debug_ClearCapture();
    Debug_AppendConsole("abc");
    IBuffer b(0, buffer_grow, 1);
    Debug_WriteConsoleText(&b);
    Debug_WriteConsoleText(&b);
    Debug_WriteString(&b, nullptr);
    EXPECT_EQ(Bytes(b), std::string("\x04\0\0\0abc\0\x01\0\0\0\0\x07\0\0\0<null>\0", 24));
}
