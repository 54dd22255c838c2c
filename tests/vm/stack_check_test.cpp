// tests/vm/stack_check_test.cpp: the stack-type check of preparation: code whose words name
// slots the stack does not hold, paths that disagree, reads below the code's values and into a
// with record are refused; well-formed flow (branches, with loops, swaps, copies) is kept.
#include "vm/vm_handlers.h"
#include "vm/vm_harness.h"

#include <functional>
#include <memory>
#include <string>

namespace {
// Pairs small hand-written bytecode sequences with the refusal each should draw, and only prepares
// them: none is run. A case's writer fills a fresh Asm, PrepareStack hands the finished buffer to
// VM_PrepareCode and turns its answer into text, and the test's loop compares that text with the
// case's expectation. Cases share no assembler or buffer, so their order does not matter and each
// one's offsets start at 0. Since refusals name byte offsets, adding or removing an instruction
// ahead of the faulty one means changing the expected text too.
struct StackCase {
    const char* what;
    std::function<void(Asm&)> write;
    // Matched as a substring, so a case may leave out the offset or the tail of the message.
    std::string refusal;  // "" when the code is kept
};

// Prepares the assembled code; the refusal text or "".
std::string PrepareStack(Asm& a)
{
    // Take hands over the buffer, which is freed when this function returns; the refusal is copied
    // into the returned string before that happens.
    std::unique_ptr<VMWriteBuffer> b(a.Take());
    const char* why = VM_PrepareCode(b.get(), "gml_Script_stack");
    // A null answer means the code was accepted; it becomes "" so that it compares directly with a
    // kept case's empty refusal.
    return why ? why : "";
}

// The with word: DoPushEnv or DoPopEnv aimed later.
int32_t With(Asm& a, uint32_t opcode) { return a.Branch(opcode); }
}  // namespace

// Each case's refusal names the offset and the fault; the kept ones prepare.
TEST_F(VMTest, StackTypesAreChecked)
{
    // The expected offsets follow from instruction sizes: Immediate takes 4 bytes, Int and Read 8,
    // Double 12. Two Immediates therefore put the first case's Compare at 8, and a Read followed
    // by an Int puts a Compare at 16.
    const StackCase cases[] = {
        // Found by the debugger's fuzz entry: the compare released a number as a string.
        {"compare of two numbers named as strings",
         [](Asm& a) { a.Immediate(1).Immediate(2).Compare(3, VMT_STRING, VMT_STRING).Ret(VMT_BOOL); },
         "offset 8: DoCompare expects a string but the stack holds a number"},
        {"string discarded where a number lies", [](Asm& a) { a.Int(4).PopNull(VMT_STRING).Exit(); },
         "offset 8: DoPopNull expects a string"},
        {"value returned where a double lies", [](Asm& a) { a.Double(1).Ret(VMT_VARIABLE); },
         "offset 12: DoRet expects a value but the stack holds a number"},
        {"double read from inside a value", [](Asm& a) { a.Read(-5, 100000).Int(1).Compare(3, VMT_INT32, VMT_DOUBLE).Exit(); },
         "offset 16: DoCompare expects a number but the stack holds a value"},
        {"value copied as raw doubles", [](Asm& a) { a.Read(-5, 100000).Dup(VMT_DOUBLE, 1).Exit(); },
         "DoDup expects a number but the stack holds a value"},
        {"string argument to a call", [](Asm& a) { a.String(0).Call(100000, 1).Exit(); },
         "DoCall expects a value but the stack holds a string"},
        {"add of a value named an int",
         [](Asm& a) { a.Read(-5, 100000).Int(2).Word(VM_Word(OP_ADD, VMT_INT32, VMT_INT32)).Exit(); },
         "DoAdd expects a number but the stack holds a value"},
        {"pop below the code's values", [](Asm& a) { a.PopNull(VMT_INT32).Exit(); },
         "offset 0: DoPopNull reads below the values the code pushed"},
        {"branch test without a value", [](Asm& a) { a.Aim(a.Branch(OP_BRANCH_TRUE), 4); },
         "offset 0: DoBranchTrue reads below"},
        {"paths meeting with different depths",
         [](Asm& a) {
             // Immediate is at 0, the branch at 4, the second Immediate at 8 and Exit at 12. The
             // branch consumes the first number, so the jump reaches 12 with 0 units while falling
             // through arrives with 1.
             a.Immediate(1);
             const int32_t b = a.Branch(OP_BRANCH_TRUE);
             a.Immediate(5);
             a.Aim(b, a.Here());
             a.Exit();
         },
         "offset 12: paths meet with different stack contents (0 and 1 units)"},
        {"paths meeting with a string and a number",
         [](Asm& a) {
             a.Immediate(1);
             const int32_t b = a.Branch(OP_BRANCH_TRUE);
             a.String(0);
             const int32_t j = a.Branch(OP_BRANCH);
             a.Aim(b, a.Here());
             // An int64 is as wide as a string reference, so both paths arrive equally deep and
             // only the kind of slot differs. A check that compared depths alone would let the
             // PopNull below take a number for a string.
             a.Int64(3);
             a.Aim(j, a.Here());
             a.PopNull(VMT_STRING).Exit();
         },
         "paths meet with different stack contents"},
        {"a loop that pushes on every turn",
         [](Asm& a) {
             const int32_t top = a.Here();
             a.Immediate(1);
             // The jump returns to offset 0 with one unit on the stack, where the first entry had
             // none, so the loop has no single stack layout.
             a.Aim(a.Branch(OP_BRANCH), top);
         },
         "offset 0: paths meet with different stack contents (0 and 1 units)"},
        {"with block end without a record", [](Asm& a) { a.Immediate(1).Word(0x1BF00000u).Exit(); },
         "offset 4: DoPopEnv finds no with record on top"},
        {"a read into a with record",
         [](Asm& a) {
             a.Immediate(-1);
             const int32_t push = With(a, OP_PUSH_ENV);
             a.PopNull(VMT_INT32);
             const int32_t body = a.Here();
             a.Aim(push, body);
             // body was taken after the PopNull, so body - 4 is the PopNull itself, at offset 8.
             // That makes it the first instruction of the block, run with the with record on top
             // and nothing pushed above it.
             a.Aim(With(a, OP_POP_ENV), body - 4);
         },
         "offset 8: DoPopNull reads into a with block's record"},
        {"swap form splitting a value",
         [](Asm& a) { a.Read(-5, 100000).Immediate(1).Word(VM_Word(OP_POP, VMT_INT16, VMT_INT32, 0x0002)).Exit(); },
         "the move splits a slot"},
        {"keyed read without its containers", [](Asm& a) { a.Read(-10, 100000).Ret(); },
         "offset 0: Push reads below the values the code pushed"},
        // Kept.
        // Found by the debugger's fuzz entry: the check itself copied from an empty stack.
        {"swap form of no slot on an empty stack", [](Asm& a) { a.Word(VM_Word(OP_POP, VMT_INT16, VMT_UNDEFINED)).Exit(); },
         ""},
        {"swap form moving an int beneath another",
         [](Asm& a) {
             // The move rearranges two whole int slots and leaves the depth at two, so both
             // PopNulls below find an int.
             a.Immediate(1).Immediate(2).Word(VM_Word(OP_POP, VMT_INT16, VMT_INT32, 0x0001));
             a.PopNull(VMT_INT32).PopNull(VMT_INT32).Exit();
         },
         ""},
        {"if and else with equal stacks",
         [](Asm& a) {
             a.Immediate(1);
             const int32_t b = a.Branch(OP_BRANCH_FALSE);
             a.String(0);
             const int32_t j = a.Branch(OP_BRANCH);
             a.Aim(b, a.Here());
             a.String(1);
             // Either path brings exactly one string here, which is what lets the single Ret serve
             // both.
             a.Aim(j, a.Here());
             a.Ret(VMT_STRING);
         },
         ""},
        {"with loop over all instances",
         [](Asm& a) {
             a.Immediate(-3);
             const int32_t push = With(a, OP_PUSH_ENV);
             const int32_t body = a.Here();
             // The value read is popped again within the body, so the record is back on top when
             // DoPopEnv is reached and every turn starts from the same stack.
             a.Read(-1, 100000).PopNull(VMT_VARIABLE);
             // The entry word aims at DoPopEnv rather than past it, so the path that skips the
             // body still goes through the instruction that needs the record.
             a.Aim(push, a.Here());
             a.Aim(With(a, OP_POP_ENV), body);
             a.Exit();
         },
         ""},
        {"keyed and stack-top reads, copies and value swaps",
         [](Asm& a) {
             a.Read(-5, 100000).Read(-5, 100001).Read(-10, 100000);        // one value
             a.Read(-9, 100002);                                            // still one
             // The copy makes two values and the swap keeps two, leaving one for PopNull and one
             // for Ret.
             a.Dup(VMT_VARIABLE, 0).Word(VM_Word(OP_DUP, VMT_VARIABLE, 0, 0x0111));
             a.PopNull(VMT_VARIABLE).Ret(VMT_VARIABLE);
         },
         ""},
        {"typed results by their pair",
         [](Asm& a) {
             // Each result is consumed under the type its operand pair should give: two ints leave
             // an int, a value times an int leaves a value, and two strings leave a string. A
             // wrongly typed result would make the following PopNull or Ret be refused.
             a.Int(1).Int(2).Word(VM_Word(OP_ADD, VMT_INT32, VMT_INT32)).PopNull(VMT_INT32);
             a.Read(-5, 100000).Int(2).Word(VM_Word(OP_MUL, VMT_INT32, VMT_VARIABLE)).PopNull(VMT_VARIABLE);
             a.String(0).String(1).Word(VM_Word(OP_ADD, VMT_STRING, VMT_STRING)).Ret(VMT_STRING);
         },
         ""},
    };
    for (const StackCase& c : cases) {
        Asm a;
        c.write(a);
        const std::string why = PrepareStack(a);
        // Kept cases need the exact comparison: searching for an empty refusal succeeds in any
        // text, so the substring check below would prove nothing for them.
        if (c.refusal.empty()) {
            EXPECT_EQ(why, "") << c.what;
            continue;
        }
        // The common prefix is checked apart from the case's own part because some cases omit the
        // offset that stands between them.
        EXPECT_NE(why.find("Bytecode of gml_Script_stack refused at "), std::string::npos) << c.what << ": " << why;
        EXPECT_NE(why.find(c.refusal), std::string::npos) << c.what << ": " << why;
    }
}
