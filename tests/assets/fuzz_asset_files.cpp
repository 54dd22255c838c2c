// tests/assets/fuzz_asset_files.cpp: the fuzz entry over run-time asset files: the first byte
// picks the parser, the rest is the file. 0: an image through the decoder its first bytes pick;
// 1: a vector sprite payload; 2: a legacy model text; 3: a font file (written to a folder of its
// own and opened through FreeType with the glyph cache); 4: a save file, its first line read
// under a small cap as the game's saves are and decoded from base64. Nothing may crash, hang, leak, read
// outside the data or allocate far beyond what the file holds. Built alone with
// -fsanitize=fuzzer (SQ_FUZZ) as fuzz_asset_files; the asset tests call FuzzAssetFiles_Run.
#include "fuzz_asset_files.h"

#include "assets/font.h"
#include "assets/sprite.h"
#include "assets/vector_sprite.h"
#include "core/mem.h"
#include "graphics/image_codecs.h"
#include "graphics/model3d.h"
#include "io/base64.h"
#include "io/save_area.h"
#include "io/whole_file.h"
#include "platform/files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#ifndef SQ_FUZZ_WORK_DIR
#define SQ_FUZZ_WORK_DIR "."
#endif

namespace {
// The folder the font and save inputs are written to: made once inside the build folder
// (SQ_FUZZ_WORK_DIR), removed when the process ends. The name outlives the static destructors,
// which run before the removal.
const std::string& InputFolder()
{
    static const std::string* folder = [] {
        std::string pattern = std::string(SQ_FUZZ_WORK_DIR) + "/fuzz_asset_files_XXXXXX";
        const char* made = mkdtemp(pattern.data());
        if (!made)
            return new std::string(SQ_FUZZ_WORK_DIR);
        std::atexit([] { rmdir(InputFolder().c_str()); });
        return new std::string(made);
    }();
    return *folder;
}

// An image through the decoder its first bytes pick, into a block of its own and, as sprite_add
// and background_add take it, into a frame image converted with background removal.
void Image(const uint8_t* data, size_t size)
{
    int32_t w = 0, h = 0;
    MemFree(Image_Decode(data, size, &w, &h));
    FrameImage frame;
    if (AssetServices_DecodeImage(data, size, &frame))
        FrameImage_ConvertInPlace(&frame, true, true, false);
}

// A vector payload into a fresh sprite.
void Vector(const uint8_t* data, size_t size)
{
    Sprite_Free();
    CSprite* s = Sprite_Get(Sprite_AddEmpty());
    CSprite_LoadSWF(s, data, size, 0, 0, nullptr);
    Sprite_Free();
}

// A legacy model text into a fresh model.
void Model(const uint8_t* data, size_t size)
{
    Model3D_ReadText(Model3D_Get(Model3D_Create()), reinterpret_cast<const char*>(data), size);
    Model3D_FreeAll();
}

// A font file, with a few glyphs looked up (rendered into the cache).
void Font(const uint8_t* data, size_t size)
{
    const std::string path = InputFolder() + "/fuzz.ttf";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    SaveArea_SetProgramDirectory(InputFolder().c_str());
    CFontCL* font = CFontCL_NewFromFile("fuzz.ttf", 12, false, false, 32, 127);
    for (uint16_t c : {uint16_t('A'), uint16_t(' '), uint16_t(0x25AF)})
        CFontCL_GetGlyph(font, c);
    CFontCL_Delete(font);
    std::remove(path.c_str());
}

// A save file's first line, under a cap short inputs reach, then base64-decoded as the game
// reads its saves: the line keeps to the cap and holds no line end.
void SaveLine(const uint8_t* data, size_t size)
{
    const std::string path = InputFolder() + "/fuzz.sav";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    int err = 0;
    FILE* f = Platform_OpenRegularFile(path.c_str(), &err);
    if (!f)
        return;
    constexpr size_t kCap = 200;
    SaveFileHead head;
    ReadFileHeadLine(f, kCap, &head);
    std::fclose(f);
    std::remove(path.c_str());
    if (head.line.size() > kCap || head.line.find_first_of("\r\n") != std::string::npos || head.empty != (size == 0))
        std::abort();
    std::vector<uint8_t> decoded(head.line.size() + 1);
    Base64Decode(head.line.data(), head.line.size(), decoded.size(), decoded.data(), true, Base64Others::Stop);
}

void (*const kParsers[])(const uint8_t*, size_t) = {Image, Vector, Model, Font, SaveLine};
}  // namespace

// The inputs' folder.
const char* FuzzAssetFiles_Folder() { return InputFolder().c_str(); }

// The parsers' count.
size_t FuzzAssetFiles_ParserCount() { return sizeof kParsers / sizeof kParsers[0]; }

// One input: the parser its first byte picks, over the rest.
int FuzzAssetFiles_Run(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The file in a block of its own exact size, so a read past its end is seen.
    const std::vector<uint8_t> file(data + 1, data + size);
    kParsers[data[0] % FuzzAssetFiles_ParserCount()](file.data(), file.size());
    return 0;
}

#ifdef SQ_FUZZ_ASSET_FILES_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzAssetFiles_Run(data, size); }
#endif
