// tests/vm/fuzz_vm_prepare.cpp: the fuzz entry of bytecode preparation and of the source-line
// readers. Accepted code must have a handler for every instruction and branches that land on
// instructions; any input must be read without a fault.
#include "fuzz_vm_prepare.h"

#include "core/mem.h"
#include "vm/vm_debug_info.h"
#include "vm/vm_handlers.h"
#include "vm/vm_stack.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Stops the process on a broken promise (the fuzzer reports the input).
void Require(bool holds)
{
    if (!holds)
        std::abort();
}

// Checks the promises of an accepted preparation.
void CheckPrepared(const VMBuffer& b)
{
    int32_t count = 0;
    for (int32_t o = 0; o < b.size; count++) {
        const uint32_t word = VMS_Word(b.code + o);
        Require(b.handlerIndex[o / 4] == count);
        Require(b.handlers[count] != nullptr);
        const int32_t size = VM_InstructionSize(word);
        Require(o + size <= b.size);
        // Branches and both ends of with blocks land on instructions.
        if (VM_HasBranchTarget(word))
            Require(VM_IsInstructionStart(&b, int32_t(VM_BranchTarget(o, word))));
        o += size;
    }
    Require(b.handlerIndex[b.size / 4] == count);
}
}  // namespace

int FuzzVMPrepare_Run(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    bytes.resize(size & ~size_t(3));
    VMBuffer code(bytes.data(), int32_t(bytes.size()));
    if (!VM_PrepareCode(&code, "fuzz"))
        CheckPrepared(code);

    // The same bytes as a debug table, looked up at a few offsets.
    std::vector<int32_t> words(bytes.size() / 4 + 1);
    if (!bytes.empty())
        std::memcpy(words.data(), bytes.data(), bytes.size());
    VMBuffer table(reinterpret_cast<const uint8_t*>(words.data()), int32_t(bytes.size() & ~size_t(7)));
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int32_t offset : {-4, 0, 8, 100, 1 << 20}) {
        const VMDebugEntry* entry = VM_FindDebugLocation(&table, offset);
        // And as a source text, with the entry's position and a few of its own.
        VMDebugEntry at{0, entry ? entry->sourcePosition : offset};
        char* name = nullptr;
        VM_GetSourceLineNumber(&at, text.c_str(), &name);
        MemFree(name);
        Require(std::strlen(VM_GetSourceLineText(&at, text.c_str())) <= 255);
    }
    return 0;
}

#ifdef SQ_FUZZ_VM_PREPARE_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzVMPrepare_Run(data, size); }
#endif
