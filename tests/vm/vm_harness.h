// tests/vm/vm_harness.h: the interpreter's test harness: an assembler that writes bytecode with
// VMWriteBuffer, code objects and scripts built from it, a string list for string constants,
// and a fixture with the objects area started and the error reports captured.
#pragma once
#include "core/rvalue.h"
#include "support/console_capture.h"
#include "support/object_world.h"
#include "support/test_values.h"
#include "vm/vm_buffer.h"
#include "vm/vm_exec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct CCode;

// Variable reference operand bits.
constexpr uint32_t kRefNoIndex = 0x80000000u;
constexpr uint32_t kRefInstanceTarget = 0x40000000u;
constexpr uint32_t kRefImmediateTarget = 0x20000000u;
constexpr uint32_t kRefNotDeletable = 0x10000000u;

// Global variable slot n as a variable id.
constexpr int32_t G(int32_t n) { return 100000 + n; }
// Sets global variable slot n to a copy of v.
void SetGlobal(int32_t n, const RValue* v);

// Writes bytecode one instruction at a time.
class Asm {
public:
    Asm() : buffer_(new VMWriteBuffer(16)) {}
    ~Asm() { delete buffer_; }
    Asm(const Asm&) = delete;
    Asm& operator=(const Asm&) = delete;

    // The code offset of the next instruction.
    int32_t Here() const { return buffer_->Used(); }
    // A raw word.
    Asm& Word(uint32_t w);
    // Constants: a double, int32, int64, bool, float (typed pushes with an operand), the int16
    // form (Push type 15), DoPushImmediate, a string of the string list.
    Asm& Double(double d);
    Asm& Int(int32_t n);
    Asm& Int64(int64_t n);
    Asm& Bool(bool b);
    Asm& Float(float f);
    Asm& Int16(int16_t n);
    Asm& Immediate(int16_t n);
    Asm& String(int32_t index);
    Asm& EvalString(int32_t index);
    // A variable read (type-5 Push): the target in the immediate and no index unless the bits
    // say otherwise (an index and a target left out of bits are popped: index first).
    Asm& Read(int32_t target, int32_t id, uint32_t bits = kRefNoIndex | kRefImmediateTarget);
    Asm& PushLocal(int32_t id);
    Asm& PushGlobal(int32_t id);
    Asm& PushBuiltin(int32_t index);
    // A store (Pop, first type 5 or, value first, 2) of a value of the second type.
    Asm& Store(int32_t target, int32_t id, uint32_t valueType = 5, uint32_t bits = kRefNoIndex | kRefImmediateTarget,
               bool valueFirst = false);
    // Calls: a function index with argc arguments; a callable value.
    Asm& Call(int32_t index, int32_t argc);
    Asm& CallValue(int32_t argc);
    // DoDup with a type and its 16-bit field.
    Asm& Dup(uint32_t type, uint32_t field);
    // DoCompare of kind with the right (top) and left types.
    Asm& Compare(uint32_t kind, uint32_t rightType, uint32_t leftType);
    // DoPopNull of a type.
    Asm& PopNull(uint32_t type);
    Asm& Ret(uint32_t type = 5);
    Asm& Exit();
    // A branch (opcode 22, 23 or 24) to be aimed later; returns its offset.
    int32_t Branch(uint32_t opcode);
    // Aims the branch at offset at to target.
    void Aim(int32_t at, int32_t target);
    // Hands the written buffer over.
    VMWriteBuffer* Take();

private:
    VMWriteBuffer* buffer_;
};

// A code object (not in the code list) owning the assembled code.
CCode* MakeCode(const char* name, Asm& code, int32_t locals = 0, int32_t argumentCount = 0, int32_t flags = 0);
// Gives a code object a debug table of (code offset, source position) pairs and a source text
// (kept by the harness for the test).
void AttachDebugInfo(CCode* code, const std::vector<std::pair<int32_t, int32_t>>& entries, const char* source);

// The string list string constants read (index i is strings[i]).
void SetTestStrings(const std::vector<std::string>& strings);

// The objects area started (16 instance and 8 global variables), errors captured, the
// interpreter installed with the test string list, and scripts on request.
class VMTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Loads count scripts "scr_0".. and gives script i the code (owned by it from then on).
    void MakeScripts(int32_t count);
    void SetScript(int32_t index, CCode* code);
    // Runs code with self, the arguments and a result that starts as the number 77.
    Val Run(CCode* code, std::vector<const RValue*> args = {}, QXObjectBase* self = nullptr, QXObjectBase* locals = nullptr);
    // The captured error messages, joined.
    std::string Errors() const;

    ObjectWorld* world = nullptr;
    ErrorCapture* errors = nullptr;
};

// Registers a builtin once (by name); its index.
int32_t TestBuiltin(const char* name, void (*fn)(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*), int32_t argc);
