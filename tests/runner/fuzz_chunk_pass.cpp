// tests/runner/fuzz_chunk_pass.cpp: the fuzz entry over the loader: any bytes go through the
// start-up of the areas, the header pre-pass, the chunk pass and the prepare steps, then
// everything is freed; nothing may crash, hang, leak or write outside the image. A file with as
// many code entries as the compiled game (the game's own data file and what is made of it) loads
// with the game's link record, so that it gets past its code chunk; any other without one.
// Built alone with -fsanitize=fuzzer (SQ_FUZZ); the runner tests call it over their corpus.
#include "audio/sound_services.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "runner/code_chunks.h"
#include "runner/game_data.h"
#include "runner/link_record.h"
#include "runner/startup.h"
#include "support/audio_support.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
// The entry count of the first CODE chunk, or -1 when the chunk list names none.
int64_t CodeEntryCount(const uint8_t* data, size_t size)
{
    for (size_t at = 8; at + 12 <= size;) {
        uint32_t length = 0, count = 0;
        std::memcpy(&length, data + at + 4, 4);
        if (std::memcmp(data + at, "CODE", 4) == 0) {
            std::memcpy(&count, data + at + 8, 4);
            return count;
        }
        at += 8 + size_t(length);
    }
    return -1;
}

// Whether the data has the compiled game's number of code entries.
bool IsTheGamesData(const uint8_t* data, size_t size)
{
    static const int32_t s_gameEntries = [] {
        CompiledCodeLink link;
        InitCompiledCodeLink(&link);
        return link.codeEntryCount;
    }();
    return CodeEntryCount(data, size) == s_gameEntries;
}
}  // namespace

// One load of data as a game data file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    // SDL's controller system stays loaded from the first input on: each input's start-up and
    // shut-down of the areas then only take and give back a reference to it (loading it again
    // would be most of an input's time).
    static const bool s_controllersHeld = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    (void)s_controllersHeld;
    Console_Configure(true, nullptr, nullptr);
    Error_SetHeadless(true);
    InitRunnerSubsystems();
    Code_SetLinkInit(IsTheGamesData(data, size) ? InitCompiledCodeLink : nullptr);
    TestAudio_UseSilentOutput();  // loads and prepares sounds without a device
    uint8_t* image = static_cast<uint8_t*>(MEM_ALLOC(size ? size : 1));
    if (size)
        std::memcpy(image, data, size);
    GameData_SetImage(image, uint32_t(size), true);
    if (Code_CreateLink() && GameData_ReadHeaderPrePass() && LoadGameData())
        Resources_Prepare();
    Sound_Quit();  // the shut-down of a game that ends (audio groups and the mixer go first)
    RunnerFreeAreas();
    Code_SetLinkInit(nullptr);
    Error_SetReportsSuppressed(false);
    Error_SetErrorsFatal(false);
    return 0;
}
