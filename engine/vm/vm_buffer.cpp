// vm/vm_buffer.cpp: operand sizes, the code buffer and the bytecode writer.
#include "vm/vm_buffer.h"

#include "core/mem.h"
#include "vm/vm_debug.h"

#include <cstring>

// Operand bytes by the signed type nibble.
int32_t VM_OperandSize(int32_t type)
{
    static constexpr int8_t kSize[16] = {8, 4, 4, 8, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return kSize[uint32_t(type) & 15];
}

// Stack slot bytes by type.
int32_t VM_TypeSlotSize(int32_t type)
{
    static constexpr int8_t kSlot[7] = {8, 4, 4, 8, 4, 16, 8};
    return type >= 0 && type < 7 ? kSlot[type] : 0;
}

// A buffer over bytes it does not own.
VMBuffer::VMBuffer(const uint8_t* bytes, int32_t length, int32_t locals, int32_t word)
    : size(length), localCount(locals), argumentWord(word), code(const_cast<uint8_t*>(bytes))
{
}

// Releases the prepared arrays and an owned code block.
VMBuffer::~VMBuffer()
{
    VM_ForgetBreakpoints(this);
    Unprepare();
    if (ownsCode)
        MemFree(code);
}

// Drops the prepared arrays.
void VMBuffer::Unprepare()
{
    MemFree(handlers);
    MemFree(handlerIndex);
    MemFree(resumable);
    handlers = nullptr;
    handlerIndex = nullptr;
    resumable = nullptr;
}

// Allocates the first block.
VMWriteBuffer::VMWriteBuffer(int32_t initialCapacity)
{
    capacity = initialCapacity < 4 ? 4 : initialCapacity;
    start = write = static_cast<uint8_t*>(MEM_CALLOC(size_t(capacity)));
    code = start;
    ownsCode = true;
}

// Doubles the block until n more bytes fit; the used bytes move with it.
void VMWriteBuffer::Reserve(int32_t n)
{
    if (n <= 0 || capacity - Used() >= n)
        return;
    const int32_t used = Used();
    int64_t grown = capacity;
    while (grown - used < n)
        grown *= 2;
    uint8_t* block = static_cast<uint8_t*>(MEM_CALLOC(size_t(grown)));
    std::memcpy(block, start, size_t(used));
    MemFree(start);
    start = code = block;
    write = block + used;
    capacity = int32_t(grown);
}

// Appends words; the prepared arrays no longer match the code.
void VMWriteBuffer::Words(const uint32_t* words, int32_t n)
{
    if (n <= 0)
        return;
    Reserve(4 * n);
    std::memcpy(write, words, size_t(n) * 4);
    write += 4 * n;
    size = Used();
    Unprepare();
}

// A double as two words, low first.
void VMWriteBuffer::Double(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    Int64(int64_t(bits));
}

// A float's bit pattern.
void VMWriteBuffer::Float(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    Word(bits);
}

// One word.
void VMWriteBuffer::Int32(int32_t n) { Word(uint32_t(n)); }

// Two words, low first.
void VMWriteBuffer::Int64(int64_t n)
{
    const uint32_t words[2] = {uint32_t(uint64_t(n)), uint32_t(uint64_t(n) >> 32)};
    Words(words, 2);
}

// The low byte zero-extended.
void VMWriteBuffer::Bool(bool b) { Word(b ? 1u : 0u); }

// Overwrites one written word.
void VMWriteBuffer::Patch(int32_t offset, uint32_t word)
{
    if (offset < 0 || offset + 4 > Used() || (offset & 3))
        return;
    std::memcpy(start + offset, &word, 4);
    Unprepare();
}
