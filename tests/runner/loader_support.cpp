// tests/runner/loader_support.cpp: loading built images in tests.
#include "loader_support.h"

#include "core/mem.h"
#include "runner/game_data.h"
#include "runner/startup.h"

#include <cstring>

bool LoadImageForTest(const std::vector<uint8_t>& bytes)
{
    FreeLoadedImage();
    uint8_t* image = static_cast<uint8_t*>(MEM_ALLOC(bytes.empty() ? 1 : bytes.size()));
    if (!bytes.empty())
        std::memcpy(image, bytes.data(), bytes.size());
    GameData_SetImage(image, uint32_t(bytes.size()), true);
    return GameData_ReadHeaderPrePass() && GameData_ProcessChunks();
}

void FreeLoadedImage() { RunnerFreeAreas(); }
