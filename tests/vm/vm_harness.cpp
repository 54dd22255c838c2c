// tests/vm/vm_harness.cpp: the assembler, code objects, the string list and the fixture.
#include "vm/vm_harness.h"

#include "core/builtin_table.h"
#include "core/error.h"
#include "core/mem.h"
#include "object/code.h"
#include "object/globals.h"
#include "object/script.h"
#include "vm/vm_debug_info.h"
#include "vm/vm_stack.h"

#include <cstring>
#include <memory>

namespace {
// LookupString hands out pointers into these strings, so replacing the list through SetTestStrings
// ends the life of every pointer given out before.
std::vector<std::string> s_strings;
// Each text sits behind its own pointer because growing the vector would move short strings, and
// CCode::source keeps a raw pointer to the characters.
std::vector<std::unique_ptr<std::string>> s_sources;

// The test string list.
bool LookupString(int32_t index, const char** text, int32_t* length)
{
    // With two strings, indexes 0 and 1 pass; 2 and -1 return false and leave both outputs
    // untouched.
    if (index < 0 || size_t(index) >= s_strings.size())
        return false;
    *text = s_strings[size_t(index)].c_str();
    *length = int32_t(s_strings[size_t(index)].size());
    return true;
}
}  // namespace

Asm& Asm::Word(uint32_t w)
{
    buffer_->Word(w);
    return *this;
}

// The final true passed to VM_Word goes with an operand that must be written straight after the
// word.
Asm& Asm::Double(double d)
{
    buffer_->Word(VM_Word(OP_PUSH, VMT_DOUBLE, 0, 0, true));
    buffer_->Double(d);
    return *this;
}

Asm& Asm::Int(int32_t n)
{
    buffer_->Word(VM_Word(OP_PUSH, VMT_INT32, 0, 0, true));
    buffer_->Int32(n);
    return *this;
}

Asm& Asm::Int64(int64_t n)
{
    buffer_->Word(VM_Word(OP_PUSH, VMT_INT64, 0, 0, true));
    buffer_->Int64(n);
    return *this;
}

Asm& Asm::Bool(bool b)
{
    buffer_->Word(VM_Word(OP_PUSH, VMT_BOOL, 0, 0, true));
    buffer_->Bool(b);
    return *this;
}

Asm& Asm::Float(float f)
{
    buffer_->Word(VM_Word(OP_PUSH, VMT_FLOAT, 0, 0, true));
    buffer_->Float(f);
    return *this;
}

// The value travels inside the word and no operand follows. The cast keeps a negative number to 16
// bits, so -1 becomes 0xFFFF.
Asm& Asm::Int16(int16_t n) { return Word(VM_Word(OP_PUSH, VMT_INT16, 0, uint16_t(n))); }

Asm& Asm::Immediate(int16_t n) { return Word(VM_Word(OP_PUSH_IMMEDIATE, VMT_INT16, 0, uint16_t(n))); }

Asm& Asm::String(int32_t index)
{
    buffer_->Word(VM_Word(OP_PUSH, VMT_STRING, 0, 0, true));
    buffer_->Int32(index);
    return *this;
}

Asm& Asm::EvalString(int32_t index)
{
    buffer_->Word(VM_Word(OP_PUSH, VMT_EVAL_STRING, 0, 0, true));
    buffer_->Int32(index);
    return *this;
}

// The id shares its operand with the flag bits, so it must be non-negative and stay below them. Id
// 100000 (0x186A0) with the default bits gives 0xA00186A0.
Asm& Asm::Read(int32_t target, int32_t id, uint32_t bits)
{
    buffer_->Word(VM_Word(OP_PUSH, VMT_VARIABLE, 0, uint16_t(target), true));
    buffer_->Word(uint32_t(id) | bits);
    return *this;
}

Asm& Asm::PushLocal(int32_t id)
{
    buffer_->Word(VM_Word(OP_PUSH_LOCAL, VMT_VARIABLE, 0, uint16_t(-7), true));
    buffer_->Word(uint32_t(id) | kRefNoIndex | kRefImmediateTarget);
    return *this;
}

Asm& Asm::PushGlobal(int32_t id)
{
    buffer_->Word(VM_Word(OP_PUSH_GLOBAL, VMT_VARIABLE, 0, uint16_t(-5), true));
    buffer_->Word(uint32_t(id) | kRefNoIndex | kRefImmediateTarget);
    return *this;
}

Asm& Asm::PushBuiltin(int32_t index)
{
    buffer_->Word(VM_Word(OP_PUSH_BUILTIN, VMT_VARIABLE, 0, 0, true));
    buffer_->Word(uint32_t(index) | kRefNoIndex | kRefImmediateTarget);
    return *this;
}

Asm& Asm::Store(int32_t target, int32_t id, uint32_t valueType, uint32_t bits, bool valueFirst)
{
    buffer_->Word(VM_Word(OP_POP, valueFirst ? VMT_INT32 : VMT_VARIABLE, valueType, uint16_t(target), true));
    buffer_->Word(uint32_t(id) | bits);
    return *this;
}

Asm& Asm::Call(int32_t index, int32_t argc)
{
    buffer_->Word(VM_Word(OP_CALL, VMT_INT32, 0, uint16_t(argc), true));
    buffer_->Int32(index);
    return *this;
}

Asm& Asm::CallValue(int32_t argc) { return Word(VM_Word(OP_CALL, VMT_VARIABLE, 0, uint16_t(argc))); }

Asm& Asm::Dup(uint32_t type, uint32_t field) { return Word(VM_Word(OP_DUP, type, 0, field)); }

Asm& Asm::Compare(uint32_t kind, uint32_t rightType, uint32_t leftType)
{
    // The kind occupies the field from bit 8 up: kind 3 gives 0x300.
    return Word(VM_Word(OP_COMPARE, rightType, leftType, kind << 8));
}

Asm& Asm::PopNull(uint32_t type) { return Word(VM_Word(OP_POP_NULL, type)); }

Asm& Asm::Ret(uint32_t type) { return Word(VM_Word(OP_RET, type)); }

Asm& Asm::Exit() { return Word(VM_Word(OP_EXIT, VMT_INT32)); }

// The distance of 1 is a placeholder; keep the returned offset and pass it to Aim once the target
// is known.
int32_t Asm::Branch(uint32_t opcode)
{
    const int32_t at = Here();
    buffer_->Word(VM_BranchWord(opcode, 1));
    return at;
}

// The distance is counted in words from the branch itself, and may be negative: a branch at 8
// aimed at 20 gets 3, one at 20 aimed at 8 gets -3. The opcode is read back from the word already
// written, so one method serves every branch kind.
void Asm::Aim(int32_t at, int32_t target)
{
    const uint32_t word = VMS_Word(buffer_->start + at);
    // The count changes; bit 23 (DoPushEnv's stack-top form) stays.
    buffer_->Patch(at, VM_BranchWord(VM_Opcode(word), (target - at) / 4) | (word & 0x800000u));
}

// Ownership passes to the caller. The fresh buffer lets the assembler be used again and gives its
// destructor something of its own to delete; earlier offsets don't apply to it.
VMWriteBuffer* Asm::Take()
{
    VMWriteBuffer* b = buffer_;
    buffer_ = new VMWriteBuffer(16);
    return b;
}

// Takes the buffer out of the assembler, so every branch must be aimed before this call.
CCode* MakeCode(const char* name, Asm& code, int32_t locals, int32_t argumentCount, int32_t flags)
{
    CCode* c = new CCode();
    c->name = name;
    VMWriteBuffer* b = code.Take();
    b->localCount = locals;
    // The flags start at bit 13, above the argument count, which must therefore stay below 8192.
    // Two arguments with flags 1 give 2 | 8192 = 8194.
    b->argumentWord = argumentCount | flags << 13;
    c->vmBuffer = b;
    c->localCount = locals;
    c->argumentCount = argumentCount;
    c->codeFlags = flags;
    return c;
}

void AttachDebugInfo(CCode* code, const std::vector<std::pair<int32_t, int32_t>>& entries, const char* source)
{
    VMWriteBuffer* table = new VMWriteBuffer(16);
    for (const auto& [offset, position] : entries) {
        table->Int32(offset);
        table->Int32(position);
    }
    // A second call replaces the table, while the earlier source text stays held until TearDown.
    delete code->debugTable;
    code->debugTable = table;
    s_sources.push_back(std::make_unique<std::string>(source));
    // The code object only borrows this text, which TearDown frees.
    code->source = s_sources.back()->c_str();
}

void SetTestStrings(const std::vector<std::string>& strings) { s_strings = strings; }

void VMTest::SetUp()
{
    world = new ObjectWorld(16, 8);
    errors = new ErrorCapture();
    Error_SetContinueMode(false);
    VM_Init();
    VM_SetStringLookup(LookupString);
    // Strings set by an earlier test would otherwise still be found.
    SetTestStrings({});
    ASSERT_TRUE(world->Load({TestObject("obj_vm")}));
    Variable_CreateGlobalObject();
}

void VMTest::TearDown()
{
    VM_ClearException();
    delete errors;
    delete world;
    s_sources.clear();
}

// Call this before SetScript, which needs the script at its index to exist.
void VMTest::MakeScripts(int32_t count)
{
    std::vector<std::optional<datafile::Script>> scripts;
    for (int32_t i = 0; i < count; i++)
        scripts.push_back(datafile::Script{"scr_" + std::to_string(i), i});
    ASSERT_TRUE(world->Load({TestObject("obj_vm")}, scripts));
}

// The script's previous code is deleted here, so don't pass the code it already holds or keep
// pointers to the old one.
void VMTest::SetScript(int32_t index, CCode* code)
{
    CScript* s = Script_Get(index);
    ASSERT_NE(s, nullptr);
    delete s->code;
    s->code = code;
    s->compiled = nullptr;
}

// The arguments are gathered into one contiguous array for the call, and self also serves as
// other. A result still at 77 shows that the code wrote none.
Val VMTest::Run(CCode* code, std::vector<const RValue*> args, QXObjectBase* self, QXObjectBase* locals)
{
    std::vector<RValue> values;
    for (const RValue* a : args)
        values.push_back(*a);
    Val result(77.0);
    VM_ExecuteCode(code, self, self, &result.v, locals, int32_t(values.size()), values.data(), 0, nullptr);
    return result;
}

// Messages are joined without a separator; tests compare with an empty string to check that
// nothing was reported.
std::string VMTest::Errors() const
{
    std::string all;
    for (const std::string& m : errors->messages())
        all += m;
    return all;
}

// A name found already keeps its first registration, and the fn and argc of later calls are
// ignored.
int32_t TestBuiltin(const char* name, void (*fn)(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*), int32_t argc)
{
    int32_t index;
    if (!find_function(name, &index)) {
        register_builtin(name, fn, argc);
        // The second lookup fetches the index that registration has just created.
        find_function(name, &index);
    }
    return index;
}

void SetGlobal(int32_t n, const RValue* v) { Variable_SetGlobalSlot(G(n), ARRAY_INDEX_WHOLE, const_cast<RValue*>(v)); }
