// tests/vm/prepare_test.cpp: the bytecode format: operand sizes, the writer, preparation with
// its special forms and its refusals of malformed code, and the debug-table lookups.
#include "core/builtin_table.h"
#include "core/mem.h"
#include "object/code.h"
#include "vm/vm_debug_info.h"
#include "vm/vm_handlers.h"
#include "vm/vm_harness.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {
int32_t s_calls = 0;
void CountCalls(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*) { s_calls++; }

// Prepares the assembled code; the refusal text or "".
std::string Prepare(Asm& a, std::unique_ptr<VMWriteBuffer>* keep = nullptr)
{
    std::unique_ptr<VMWriteBuffer> b(a.Take());
    const char* why = VM_PrepareCode(b.get(), "gml_Script_test");
    if (keep)
        *keep = std::move(b);
    return why ? why : "";
}
}  // namespace

// The operand-size query reads the type's low nibble as the reader steps over operands.
TEST(VMFormat, OperandAndSlotSizes)
{
    const std::pair<int32_t, int32_t> sizes[] = {{0, 8}, {1, 4}, {2, 4}, {3, 8}, {4, 4}, {5, 4}, {6, 4},
                                                 {7, 0}, {9, 0}, {15, 0}, {-1, 0}, {-11, 4}};
    for (const auto& [type, size] : sizes)
        EXPECT_EQ(VM_OperandSize(type), size) << type;
    EXPECT_EQ(VM_InterpreterOperandSize(7), 4);
    const int32_t slots[] = {8, 4, 4, 8, 4, 16, 8, 0, 0};
    for (int32_t t = 0; t < 9; t++)
        EXPECT_EQ(VM_TypeSlotSize(t), slots[t]) << t;
    EXPECT_EQ(VM_BranchCount(VM_BranchWord(OP_BRANCH, -3)), -3);
    EXPECT_EQ(VM_BranchCount(VM_BranchWord(OP_BRANCH, 0x3FFFFF)), 0x3FFFFF);
}

// The writer doubles its block as it fills and keeps what it wrote; values go in low word first.
TEST(VMFormat, WriterGrowsAndKeepsItsWords)
{
    VMWriteBuffer w(4);
    w.Int32(1);
    EXPECT_EQ(w.capacity, 4);
    w.Int64(0x0000000300000002LL);
    EXPECT_EQ(w.capacity, 16);
    w.Double(1.5);
    w.Bool(true);
    w.Float(2.0f);
    EXPECT_EQ(w.capacity, 32);
    EXPECT_EQ(w.Used(), 28);
    EXPECT_EQ(w.size, 28);
    const uint32_t* words = reinterpret_cast<const uint32_t*>(w.code);
    EXPECT_EQ(words[0], 1u);
    EXPECT_EQ(words[1], 2u);
    EXPECT_EQ(words[2], 3u);
    double d;
    std::memcpy(&d, &words[3], 8);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(words[5], 1u);
    EXPECT_EQ(words[6], 0x40000000u);
}

// Empty code prepares to one handler entry and runs to its end at once.
TEST_F(VMTest, EmptyCodePreparesToOneEntryAndEndsAtOnce)
{
    Asm a;
    std::unique_ptr<CCode> code(MakeCode("empty", a));
    VMBuffer* b = static_cast<VMBuffer*>(code->vmBuffer);
    ASSERT_EQ(VM_PrepareCode(b, "empty"), nullptr);
    ASSERT_NE(b->handlers, nullptr);
    EXPECT_EQ(b->handlers[0], nullptr);
    EXPECT_EQ(b->handlerIndex[0], 0);
    EXPECT_EQ(Run(code.get())->val, 77.0);  // nothing left on the stack: the result is untouched
    EXPECT_EQ(Errors(), "");
}

// DoCall's int32 forms: builtins and scripts 100000..499998 get their direct handlers,
// script_execute (499999) and extension functions the general one; the local store and the
// plain handlers come from the table.
TEST_F(VMTest, CallsArePreparedByTheirIndex)
{
    const int32_t builtin = TestBuiltin("vm_count_calls", CountCalls, 0);
    Asm a;
    a.Call(builtin, 0).Call(100000, 0).Call(499998, 0).Call(499999, 0).Call(500000, 0).Call(512345, 0);
    a.Store(-7, 100000).Ret();
    std::unique_ptr<VMWriteBuffer> b;
    ASSERT_EQ(Prepare(a, &b), "");
    const VMHandler expected[] = {VM_CallBuiltinFast, VM_CallScriptFast, VM_CallScriptFast, VM_DoCall,
                                  VM_DoCall,          VM_DoCall,         VM_DoPopLocalVariable, VM_DoRet};
    for (int32_t i = 0; i < 8; i++)
        EXPECT_EQ(b->handlers[i], expected[i]) << i;
    // Word i of the code maps to its instruction; operand words to 0.
    EXPECT_EQ(b->handlerIndex[0], 0);
    EXPECT_EQ(b->handlerIndex[1], 0);
    EXPECT_EQ(b->handlerIndex[2], 1);
    EXPECT_EQ(b->handlerIndex[b->size / 4], 8);
    // A second preparation keeps the arrays.
    VMHandler* handlers = b->handlers;
    EXPECT_EQ(VM_PrepareCode(b.get(), "x"), nullptr);
    EXPECT_EQ(b->handlers, handlers);
}

// Malformed code is refused before it runs, the message naming the code and the offset.
TEST_F(VMTest, MalformedCodeIsRefused)
{
    const int32_t builtin = TestBuiltin("vm_count_calls", CountCalls, 0);
    const int32_t count = builtin_count();
    struct Case {
        const char* what;
        std::function<void(Asm&)> write;
        std::string refusal;
    };
    const Case cases[] = {
        {"builtin index beyond the table", [&](Asm& a) { a.Immediate(1).Call(count, 0); },
         "offset 4: builtin index " + std::to_string(count) + " is outside the builtin table"},
        {"negative builtin index", [](Asm& a) { a.Call(-5, 0); }, "offset 0: builtin index -5"},
        {"branch past the end", [](Asm& a) { a.Word(VM_BranchWord(OP_BRANCH, 3)).Ret(); }, "offset 0: the branch to 12"},
        {"branch before the start", [](Asm& a) { a.Ret().Word(VM_BranchWord(OP_BRANCH_TRUE, -2)); },
         "offset 4: the branch to -4"},
        {"branch into an operand", [](Asm& a) { a.Word(VM_BranchWord(OP_BRANCH, 2)).Int(5); }, "offset 0: the branch to 8"},
        {"operand past the end", [](Asm& a) { a.Ret().Word(VM_Word(OP_PUSH, VMT_DOUBLE, 0, 0, true)).Word(0); },
         "offset 4: the operand runs past the end"},
        {"missing operand", [](Asm& a) { a.Word(VM_Word(OP_PUSH, VMT_INT32)); }, "offset 0: Push needs an operand"},
        // Found by the debugger's fuzz entry: the flag with a type of no bytes, the id read past the code.
        {"local push with an empty operand type", [](Asm& a) { a.Word(VM_Word(OP_PUSH_LOCAL, 9, 0, 0, true)); },
         "offset 0: DoPushLocal needs an operand"},
        {"global push with an empty operand type", [](Asm& a) { a.Ret().Word(VM_Word(OP_PUSH_GLOBAL, 12, 0, 0, true)); },
         "offset 4: DoPushGlobal needs an operand"},
        {"with block ending past the code", [](Asm& a) { a.Immediate(-1).Word(VM_BranchWord(OP_PUSH_ENV, 5)); },
         "offset 4: the branch to 24"},
        {"with loop back before the start", [](Asm& a) { a.Word(VM_BranchWord(OP_POP_ENV, -1)); }, "offset 0: the branch to -4"},
        {"break word with a cut operand", [](Asm& a) { a.Word(0xFF000000u).Word(0); },
         "offset 0: the operand runs past the end"},
    };
    for (const Case& c : cases) {
        Asm a;
        c.write(a);
        const std::string why = Prepare(a);
        EXPECT_NE(why.find("Bytecode of gml_Script_test refused at "), std::string::npos) << c.what << ": " << why;
        EXPECT_NE(why.find(c.refusal), std::string::npos) << c.what << ": " << why;
    }
    // Running refused code reports the refusal and runs nothing.
    s_calls = 0;
    Asm a;
    a.Call(builtin, 0).Call(count + 7, 0);
    std::unique_ptr<CCode> code(MakeCode("gml_Object_bad", a));
    EXPECT_EQ(Run(code.get())->val, 77.0);
    EXPECT_EQ(s_calls, 0);
    EXPECT_NE(Errors().find("Bytecode of gml_Object_bad refused at offset 8: builtin index"), std::string::npos)
        << Errors();
}

// The debug table: the entry at or before an offset; null before the first.
TEST(VMDebugInfo, FindsTheEntryAtOrBeforeAnOffset)
{
    const int32_t words[] = {8, 100, 16, 200, 40, 300};
    VMBuffer table(reinterpret_cast<const uint8_t*>(words), int32_t(sizeof words));
    EXPECT_EQ(VM_FindDebugLocation(&table, 4), nullptr);
    EXPECT_EQ(VM_FindDebugLocation(&table, 8)->sourcePosition, 100);
    EXPECT_EQ(VM_FindDebugLocation(&table, 39)->sourcePosition, 200);
    EXPECT_EQ(VM_FindDebugLocation(&table, 40)->sourcePosition, 300);
    EXPECT_EQ(VM_FindDebugLocation(&table, 4000)->sourcePosition, 300);
    EXPECT_EQ(VM_FindDebugLocation(nullptr, 8), nullptr);
    VMBuffer empty(nullptr, 0);
    EXPECT_EQ(VM_FindDebugLocation(&empty, 8), nullptr);
}

// Line numbers count line feeds before the position, or restart at a "#line" marker.
TEST(VMDebugInfo, LineNumbers)
{
    const char* plain = "a = 1;\nb = 2;\nc = 3;";
    VMDebugEntry at{0, 0};
    EXPECT_EQ(VM_GetSourceLineNumber(&at, plain, nullptr), 1);
    at.sourcePosition = 9;
    EXPECT_EQ(VM_GetSourceLineNumber(&at, plain, nullptr), 2);
    at.sourcePosition = 18;
    EXPECT_EQ(VM_GetSourceLineNumber(&at, plain, nullptr), 3);
    at.sourcePosition = 500;  // beyond the text: its last byte
    EXPECT_EQ(VM_GetSourceLineNumber(&at, plain, nullptr), 3);
    at.sourcePosition = -1;
    EXPECT_EQ(VM_GetSourceLineNumber(&at, plain, nullptr), -1);
    EXPECT_EQ(VM_GetSourceLineNumber(nullptr, plain, nullptr), -1);

    const char* marked = "x = 0;\n#line foo 10\nfirst();\nsecond();";
    at.sourcePosition = int32_t(std::strstr(marked, "first") - marked);
    char* name = nullptr;
    EXPECT_EQ(VM_GetSourceLineNumber(&at, marked, &name), 10);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "foo");
    MemFree(name);
    at.sourcePosition = int32_t(std::strstr(marked, "second") - marked);
    EXPECT_EQ(VM_GetSourceLineNumber(&at, marked, nullptr), 11);
    // A huge marker number is pinned, not wrapped.
    const char* huge = "x\n#line big 99999999999\n\nz";
    at.sourcePosition = 25;
    EXPECT_EQ(VM_GetSourceLineNumber(&at, huge, nullptr), INT32_MAX);
}

// The text of a position's line: the last line without a line feed, cuts at 255 bytes on a
// character boundary, a missing entry.
TEST(VMDebugInfo, LineText)
{
    const char* text = "first line\nsecond line";
    VMDebugEntry at{0, 3};
    EXPECT_STREQ(VM_GetSourceLineText(&at, text), "first line");
    at.sourcePosition = 15;
    EXPECT_STREQ(VM_GetSourceLineText(&at, text), "second line");
    at.sourcePosition = 1000;
    EXPECT_STREQ(VM_GetSourceLineText(&at, text), "second line");
    EXPECT_STREQ(VM_GetSourceLineText(nullptr, text), "<unknown source line>");
    std::string wide;
    for (int i = 0; i < 200; i++)
        wide += "\xC3\xA9";  // é, two bytes
    at.sourcePosition = 0;
    const std::string cut = VM_GetSourceLineText(&at, wide.c_str());
    EXPECT_EQ(cut.size(), 254u);
    EXPECT_EQ(cut, wide.substr(0, 254));
}
