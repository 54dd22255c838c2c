// tests/runner/loader_support.h: loading a built image through both passes in tests.
#pragma once
#include <cstdint>
#include <vector>

// Loads bytes as the game data: pre-pass, then the chunk pass. True when both succeed.
bool LoadImageForTest(const std::vector<uint8_t>& bytes);
// Frees everything a load made.
void FreeLoadedImage();
