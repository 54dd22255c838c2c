// tests/vm/fuzz_entry_test.cpp: the interpreter's fuzz entries over generated inputs: bytecode
// words of every opcode and type with hostile operands and branches, source texts with markers
// and cut characters, and generated programs run to their end.
#include "fuzz_vm_exec.h"
#include "fuzz_vm_prepare.h"
#include "object/active_list.h"
#include "object/instance.h"
#include "vm/vm_buffer.h"
#include "vm/vm_harness.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

TEST(FuzzEntry, BytecodePreparationAndSourceLines)
{
    std::mt19937 rng(54);
    const uint32_t hostile[] = {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0x00000000u, 0xFF000000u,
                                0x40000000u, 0x5FFFFFFFu, 0x0055FFF9u, 0x4055FFF9u, 0x19020000u};
    for (int n = 0; n < 20000; n++) {
        std::vector<uint32_t> words(1 + rng() % 24);
        for (uint32_t& w : words) {
            switch (rng() % 4) {
            case 0: w = rng(); break;
            case 1: w = VM_Word(rng() % 32, rng() % 16, rng() % 16, rng() & 0xFFFF, (rng() & 1) != 0); break;
            case 2: w = VM_BranchWord(OP_BRANCH + rng() % 3, int32_t(rng() % 9) - 4); break;
            default: w = hostile[rng() % (sizeof hostile / sizeof hostile[0])]; break;
            }
        }
        FuzzVMPrepare_Run(reinterpret_cast<const uint8_t*>(words.data()), words.size() * 4 - rng() % 4);
    }
    const std::string texts[] = {"", "\n", "\n#line", "x\n#line ", "x\n#line a", "x\n#line a 99999999999999999999\ny",
                                 "\xC3", "a\xE2\x82", std::string(300, '\xC3'), std::string("a\0b\nc", 5)};
    for (const std::string& t : texts)
        for (int k = 0; k < 4; k++) {
            std::string input = t;
            for (int c = 0; c < k; c++)
                input.insert(0, 1, char(rng() % 8));
            FuzzVMPrepare_Run(reinterpret_cast<const uint8_t*>(input.data()), input.size());
        }
}

// Generated programs run under the sanitizers: no fault, no leak, whatever they report. Two
// live instances of object 0 (one of them a with target by id too), one destroyed.
TEST_F(VMTest, FuzzEntryExecution)
{
    Instance_Create(0, 0, 0);
    Instance_Create(0, 0, 0)->i_marked = 1;
    Instance_Create(0, 0, 0);
    std::mt19937 rng(55);
    std::vector<uint8_t> bytes;
    for (int n = 0; n < 3000; n++) {
        bytes.resize(rng() % 400);
        for (uint8_t& b : bytes)
            b = uint8_t(rng());
        FuzzVMExec_Run(bytes.data(), bytes.size());
        errors->Clear();
    }
    ActiveList_Clear();
}
