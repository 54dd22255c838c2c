// tests/runner/fuzz_chunk_pass.cpp: the fuzz entry over the loader: any bytes go through the
// header pre-pass and the chunk pass; nothing may crash, hang or write outside the image.
// Build alone with -fsanitize=fuzzer for libFuzzer; the runner tests call it over their corpus.
#include "core/mem.h"
#include "runner/game_data.h"
#include "runner/room_table.h"
#include "runner/startup.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// One load of data as a game data file, then everything freed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    uint8_t* image = static_cast<uint8_t*>(MEM_ALLOC(size ? size : 1));
    if (size)
        std::memcpy(image, data, size);
    GameData_SetImage(image, uint32_t(size), true);
    if (GameData_ReadHeaderPrePass())
        GameData_ProcessChunks();
    RunnerFreeAreas();
    return 0;
}
