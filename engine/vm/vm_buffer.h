// vm/vm_buffer.h: the bytecode format: the 32-bit instruction word and its fields, the operand
// types and their sizes, the opcodes, the code buffer VMBuffer (bytecode plus its prepared
// handler array), the growable bytecode writer VMWriteBuffer, and the debug-table entry.
//
// Bytecode is a sequence of little-endian instruction words, each followed by a typed operand
// when its operand flag is set. Code offsets are byte offsets from the start of the bytecode.
#pragma once
#include "object/code.h"

#include <cstdint>

struct VMExec;

// A prepared instruction: (word, stack pointer, operand address, running record) -> new stack
// pointer. The value stack grows towards lower addresses.
using VMHandler = uint8_t* (*)(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);

// Operand types (the type nibbles of a word).
enum : uint32_t {
    VMT_DOUBLE = 0,
    VMT_FLOAT = 1,
    VMT_INT32 = 2,
    VMT_INT64 = 3,
    VMT_BOOL = 4,
    VMT_VARIABLE = 5,
    VMT_STRING = 6,
    VMT_EVAL_STRING = 7,
    VMT_DELETE = 8,     // Pop: the delete form
    VMT_UNDEFINED = 9,  // script-object operands: undefined
    VMT_INT16 = 15,     // the value is the word's immediate
};

// Opcodes (bits 24-28), the index into the handler table.
enum : uint32_t {
    OP_PUSH = 0,
    OP_PUSH_LOCAL = 1,
    OP_PUSH_GLOBAL = 2,
    OP_PUSH_BUILTIN = 3,
    OP_PUSH_IMMEDIATE = 4,
    OP_POP = 5,
    OP_DUP = 6,
    OP_CONV = 7,
    OP_MUL = 8,
    OP_DIV = 9,
    OP_REM = 10,
    OP_MOD = 11,
    OP_ADD = 12,
    OP_SUB = 13,
    OP_AND = 14,
    OP_OR = 15,
    OP_XOR = 16,
    OP_NEG = 17,
    OP_NOT = 18,
    OP_SHL = 19,
    OP_SHR = 20,
    OP_COMPARE = 21,
    OP_BRANCH = 22,
    OP_BRANCH_TRUE = 23,
    OP_BRANCH_FALSE = 24,
    OP_CALL = 25,
    OP_PUSH_ENV = 26,
    OP_POP_ENV = 27,
    OP_RET = 28,
    OP_EXIT = 29,
    OP_POP_NULL = 30,
    OP_POP_NULL_BREAK = 31,  // the same; the break form when the word's top byte is 0xFF
};
constexpr int32_t kVMOpcodeCount = 32;

// The operand flag: a typed operand follows the word.
constexpr uint32_t kVMOperandFlag = 0x40000000u;

// Fields of an instruction word.
inline uint32_t VM_Opcode(uint32_t w) { return (w >> 24) & 31; }
inline uint32_t VM_Type1(uint32_t w) { return (w >> 16) & 15; }
inline uint32_t VM_Type2(uint32_t w) { return (w >> 20) & 15; }
inline int32_t VM_Immediate(uint32_t w) { return int16_t(w & 0xFFFF); }
inline uint32_t VM_Mode(uint32_t w) { return (w >> 8) & 0xFF; }
inline bool VM_HasOperand(uint32_t w) { return (w & kVMOperandFlag) != 0; }
// The signed 23-bit word count of a branch or with instruction.
inline int32_t VM_BranchCount(uint32_t w) { return int32_t(w << 9) >> 9; }
// The break form of opcode 31 (breakpoints and stepping).
inline bool VM_IsBreakWord(uint32_t w) { return (w >> 24) == 0xFF; }

// Builds an instruction word: opcode, type 1, type 2, the 16-bit immediate (or mode byte and
// immediate), the operand flag.
constexpr uint32_t VM_Word(uint32_t opcode, uint32_t type1, uint32_t type2 = 0, uint32_t immediate = 0,
                           bool operand = false)
{
    return (opcode & 31) << 24 | (type1 & 15) << 16 | (type2 & 15) << 20 | (immediate & 0xFFFF) |
           (operand ? kVMOperandFlag : 0);
}
// Builds a branch or with word with its signed word count.
constexpr uint32_t VM_BranchWord(uint32_t opcode, int32_t count)
{
    return (opcode & 31) << 24 | (uint32_t(count) & 0x7FFFFF);
}

// Operand bytes of a type as the game-data reader steps over them: 8, 4, 4, 8, 4, 4, 4 for
// types 0 to 6 and 0 for 7 to 15 (the low four bits of type taken as the nibble).
int32_t VM_OperandSize(int32_t type);
// Operand bytes of a type as the interpreter measures instructions (type 7 has 4 bytes here).
inline int32_t VM_InterpreterOperandSize(uint32_t type)
{
    static constexpr uint8_t kSize[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    return kSize[type & 15];
}
// Bytes of an instruction at word w: 4, plus the operand of type 1 when the flag is set.
inline int32_t VM_InstructionSize(uint32_t w)
{
    return 4 + (VM_HasOperand(w) ? VM_InterpreterOperandSize(VM_Type1(w)) : 0);
}
// Stack slot bytes of a type: 8, 4, 4, 8, 4, 16, 8 for types 0 to 6, 0 for any other.
int32_t VM_TypeSlotSize(int32_t type);

// The code of one code entry as the interpreter sees it, with its prepared handlers.
struct VMBuffer : CodeBuffer {
    int32_t size = 0;           // bytes of bytecode
    int32_t localCount = 0;     // locals of the code entry
    int32_t argumentWord = 0;   // bits 0-12 the argument count, 13-15 the code flags
    uint8_t* code = nullptr;    // the bytecode (in the game data unless owned)
    VMHandler* handlers = nullptr;   // prepared: one per instruction plus one (owned)
    int32_t* handlerIndex = nullptr; // prepared: handler number per 4-byte word plus one (owned)
    uint8_t* resumable = nullptr;    // prepared: per 4-byte word plus one, 1 where a thrown value may resume (owned)
    bool ownsCode = false;      // the code block is this buffer's to free
    bool endsClean = false;     // prepared: every end of the code leaves a whole value on top or less than one

    VMBuffer() = default;
    // A buffer over bytecode it does not own.
    VMBuffer(const uint8_t* bytes, int32_t length, int32_t locals = 0, int32_t argumentWord = 0);
    ~VMBuffer() override;
    // Drops the prepared arrays (the code changed).
    void Unprepare();
};

// A growable bytecode writer; its code is the used part of its block.
struct VMWriteBuffer : VMBuffer {
    int32_t capacity = 0;  // bytes of the block
    uint8_t* start = nullptr;
    uint8_t* write = nullptr;

    // A writer whose block of capacity bytes is allocated at once (at least 4 bytes).
    explicit VMWriteBuffer(int32_t initialCapacity = 64);
    ~VMWriteBuffer() override = default;
    // Bytes written.
    int32_t Used() const { return int32_t(write - start); }
    // Makes room for n more bytes, doubling the block as often as needed.
    void Reserve(int32_t n);
    // Appends n 32-bit words.
    void Words(const uint32_t* words, int32_t n);
    void Word(uint32_t word) { Words(&word, 1); }
    // Appends a double (two words, low first), a float (its bit pattern), an int32, an int64
    // (two words, low first) and a bool (its low byte zero-extended).
    void Double(double d);
    void Float(float f);
    void Int32(int32_t n);
    void Int64(int64_t n);
    void Bool(bool b);
    // Overwrites the word at a code offset (branch fix-ups).
    void Patch(int32_t offset, uint32_t word);
};

// One entry of a debug table: code offset and source position.
struct VMDebugEntry {
    int32_t codeOffset;
    int32_t sourcePosition;
};
