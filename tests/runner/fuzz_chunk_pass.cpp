// tests/runner/fuzz_chunk_pass.cpp: the fuzz entry over the loader: any bytes go through the
// start-up of the areas, the header pre-pass, the chunk pass and the prepare steps, then
// everything is freed; nothing may crash, hang, leak or write outside the image. Built alone
// with -fsanitize=fuzzer (SQ_FUZZ); the runner tests call it over their corpus.
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "runner/code_chunks.h"
#include "runner/game_data.h"
#include "runner/startup.h"
#include "support/audio_support.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>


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
    TestAudio_UseSilentOutput();  // loads and prepares sounds without a device
    uint8_t* image = static_cast<uint8_t*>(MEM_ALLOC(size ? size : 1));
    if (size)
        std::memcpy(image, data, size);
    GameData_SetImage(image, uint32_t(size), true);
    if (Code_CreateLink() && GameData_ReadHeaderPrePass() && LoadGameData())
        Resources_Prepare();
    RunnerFreeAreas();
    Error_SetReportsSuppressed(false);
    Error_SetErrorsFatal(false);
    return 0;
}
