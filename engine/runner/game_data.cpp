// runner/game_data.cpp: the container walk, the header pre-pass, the chunk pass and its
// dispatcher, and the loaded state.
#include "runner/game_data.h"

#include "graphics/camera_manager.h"
#include "runner/layer_draw.h"
#include "runner/room_cameras.h"

#include "audio/sound_services.h"

#include "core/console.h"
#include "core/mem.h"
#include "graphics/shader_table.h"
#include "object/code.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/game_settings.h"
#include "object/script.h"
#include "particles/particle_draw.h"
#include "runner/asset_chunks.h"
#include "runner/builtin_areas.h"
#include "runner/code_chunks.h"
#include "graphics/texture_table.h"
#include "runner/header.h"
#include "runner/options.h"
#include "runner/room_table.h"
#include "runner/timeline.h"
#include "assets/background.h"
#include "assets/font.h"
#include "assets/sprite.h"
#include "audio/audio_system.h"
#include "audio/sound_table.h"
#include "object/path.h"
#include "script/js_builtins.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

GameDataState g_GameData;

namespace {
// Readers installed by other areas, and the chunks kept for areas without one yet.
std::map<std::string, ChunkReaderFn>& InstalledReaders()
{
    static std::map<std::string, ChunkReaderFn> readers;
    return readers;
}
std::map<std::string, GameChunk> s_kept;

// The tags whose readers belong to other areas: kept until a reader is installed.
const char* const kDeferredTags[] = {"EXTN", "SOND", "AGRP", "SPRT", "BGND", "PATH",
                                     "FONT", "AUDO"};
// The tags the chunk pass passes over.
const char* const kSkippedTags[] = {"STRG", "DAFL", "PSPS", "HELP", "STAT", "RASP", "VARI"};

// Little-endian u32.
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// A tag as printable text ('?' for bytes outside ASCII).
void TagText(const uint8_t* p, char out[5])
{
    for (int i = 0; i < 4; ++i)
        out[i] = (p[i] >= 32 && p[i] < 127) ? char(p[i]) : '?';
    out[4] = 0;
}

bool TagIs(const GameChunk& c, const char* tag) { return std::memcmp(c.tag, tag, 4) == 0; }
// Whether a tag is one of the header chunk's.
bool IsHeaderTag(const char* tag)
{
    return std::memcmp(tag, "GEN7", 4) == 0 || std::memcmp(tag, "GEN8", 4) == 0 || std::memcmp(tag, "GENL", 4) == 0;
}

// GLOB: {count, count script indices}.
bool ReadGlobalScripts(ImageReader& img, const GameChunk& c)
{
    const uint32_t n = img.U32(c.offset);
    if (c.length < 4 || uint64_t(n) * 4 > c.length - 4)
        return GameData_Fail(c.tag, "the %u global scripts do not fit in the chunk", n);
    g_GameData.globalScripts.clear();
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t code = img.I32(c.offset + 4 + uint64_t(i) * 4);
        if (code < 0 || uint32_t(code) >= g_GameData.codeCount)
            return GameData_Fail(c.tag, "global script %u names code entry %d, which the file lacks", i, code);
        g_GameData.globalScripts.push_back(code);
    }
    Script_SetGlobalInitCode(g_GameData.globalScripts.data(), int32_t(n));
    return true;
}

// TPAG: {count, count offsets of 22-byte page entries}.
bool KeepPageEntries(ImageReader& img, const GameChunk& c)
{
    const uint32_t n = img.U32(c.offset);
    if (c.length < 4 || uint64_t(n) * 4 > c.length - 4)
        return GameData_Fail(c.tag, "the %u texture-page entries do not fit in the chunk", n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t at = img.U32(c.offset + 4 + uint64_t(i) * 4);
        if (at && !img.Has(at, 22))
            return GameData_Fail(c.tag, "texture-page entry %u lies beyond the end of the file", i);
    }
    g_GameData.tpagOffset = c.offset;
    g_GameData.tpagLength = c.length;
    return true;
}

// EMBI: the embedded images (another version is ignored).
bool ReadEmbeddedImages(ImageReader& img, const GameChunk& c)
{
    if (EmbeddedImages_Load(img.base, img.size, img.base + c.offset, c.length))
        Particle_InitShapes();
    return true;
}

// OBJT: true when the parent indices of the chunk's objects close a cycle.
bool ParentsCycle(ImageReader& img, const GameChunk& c, uint32_t n)
{
    std::vector<int32_t> parent(n, -1);
    for (uint32_t i = 0; i < n; ++i)
        if (const uint32_t at = img.U32(c.offset + 4 + uint64_t(i) * 4))
            parent[i] = img.I32(uint64_t(at) + 24);
    // 0 not visited, 1 on the walk from the current object, 2 known to end without a cycle.
    std::vector<uint8_t> state(n, 0);
    std::vector<uint32_t> walk;
    for (uint32_t i = 0; i < n; ++i) {
        walk.clear();
        int64_t p = i;
        while (p >= 0 && p < int64_t(n) && state[size_t(p)] == 0) {
            state[size_t(p)] = 1;
            walk.push_back(uint32_t(p));
            p = parent[size_t(p)];
        }
        if (p >= 0 && p < int64_t(n) && state[size_t(p)] == 1)
            return true;
        for (uint32_t w : walk)
            state[w] = 2;
    }
    return false;
}

// Checks that every event of an object runs a code entry of the file.
void CheckEventCode(CGameObject* o, void* bad)
{
    for (const EventTypeTable& t : o->eventTable)
        for (int32_t s = 0; s < t.count; ++s)
            if (t.events[s] && t.events[s]->code && uint32_t(t.events[s]->code->index) >= g_GameData.codeCount)
                *static_cast<bool*>(bad) = true;
}

// OBJT through the objects area's reader; parent cycles and events whose code is not an
// entry of the file refuse the chunk.
bool ReadObjects(ImageReader& img, const GameChunk& c)
{
    const uint32_t n = img.U32(c.offset);
    if (c.length < 4 || uint64_t(n) * 4 > c.length - 4)
        return GameData_Fail(c.tag, "the %u objects do not fit in the chunk", n);
    DataImage image{img.base, img.size, nullptr};
    if (!Object_LoadChunk(&image, c.offset))
        return GameData_Fail(c.tag, "%s", image.failure ? image.failure : "malformed objects");
    if (ParentsCycle(img, c, n))
        return GameData_Fail(c.tag, "the objects' parents form a cycle");
    bool bad = false;
    Object_ForEach(CheckEventCode, &bad);
    if (bad)
        return GameData_Fail(c.tag, "an object's event runs a code entry the file lacks");
    return true;
}

// SHDR through the graphics shader table.
bool ReadShaders(ImageReader& img, const GameChunk& c)
{
    Shader_LoadChunk(img.base, img.size, img.base + c.offset, c.length);
    return true;
}

// SCPT through the scripts area's reader.
bool ReadScripts(ImageReader& img, const GameChunk& c)
{
    DataImage image{img.base, img.size, nullptr};
    if (!Script_LoadChunk(&image, c.offset))
        return GameData_Fail(c.tag, "%s", image.failure ? image.failure : "malformed scripts");
    return true;
}

// STRG: every entry is 0 or the offset of a text that ends inside the file.
bool CheckStringTable(ImageReader& img, uint32_t table, uint32_t n)
{
    // A text at offset o ends inside the file when some zero byte lies at or after o: checking
    // against the last zero byte keeps the check linear however the entries overlap.
    int64_t lastZero = int64_t(img.size) - 1;
    while (lastZero >= 0 && img.base[lastZero] != 0)
        --lastZero;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t at = img.U32(table + uint64_t(i) * 4);
        if (at && int64_t(at) > lastZero)
            return GameData_Fail("STRG", "string %u at offset %u does not end inside the file", i, at);
    }
    return true;
}

// GEN7 and GENL: generation 700, then the header reader.
bool ReadOldHeader(ImageReader& img, const GameChunk& c)
{
    g_GameData.headerGeneration = 700;
    return Header_ReadGeneral(img, c);
}

// The chunk pass's own readers.
struct OwnReader {
    const char* tag;
    ChunkReaderFn read;
};
const OwnReader kOwnReaders[] = {
    {"GEN8", Header_ReadGeneral}, {"GEN7", ReadOldHeader},        {"GENL", ReadOldHeader},
    {"OPTN", Options_LoadChunk},  {"LANG", Language_LoadChunk},   {"GLOB", ReadGlobalScripts},
    {"TMLN", Timeline_LoadChunk}, {"ROOM", Room_LoadChunk},       {"TPAG", KeepPageEntries},
    {"CODE", Code_ReadChunk},     {"FUNC", Code_ReadFunctions},   {"TXTR", Code_ReadTextures},
    {"OBJT", ReadObjects},        {"SCPT", ReadScripts},         {"SHDR", ReadShaders},
    {"EMBI", ReadEmbeddedImages},
};
}  // namespace

// Reports a chunk's load failure.
bool GameData_Fail(const char* tag, const char* format, ...)
{
    char text[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    g_OutputConsole->Output("Game data %s: %s\n", tag, text);
    return false;
}

// Takes an image.
void GameData_SetImage(uint8_t* image, uint32_t size, bool owned)
{
    if (g_GameData.ownsImage && g_GameData.image != image)
        MemFree(g_GameData.image);
    g_GameData.image = image;
    g_GameData.size = size;
    g_GameData.ownsImage = owned;
    g_GameData.chunks.clear();
    g_GameData.codeConverted = false;
    g_GameData.functionsPatched = false;
    g_GameData.variablesPatched = false;
    g_GameData.variGlobals = g_GameData.variInstances = 0;
}

// The container: "FORM" (either byte order), length = size - 8, then whole chunks.
bool GameData_IndexChunks(const uint8_t* image, uint32_t size, std::vector<GameChunk>* chunks)
{
    chunks->clear();
    if (!image || size < 8) {
        g_OutputConsole->Output("Game data: the file is %u bytes, too short to be a game data file\n", size);
        return false;
    }
    if (std::memcmp(image, "FORM", 4) != 0 && std::memcmp(image, "MROF", 4) != 0) {
        g_OutputConsole->Output("Game data: the file does not start with FORM\n");
        return false;
    }
    const uint32_t length = Get32(image + 4);
    if (uint64_t(length) + 8 != size) {
        g_OutputConsole->Output("Game data: the file is %u bytes but its container says %llu\n", size,
                                (unsigned long long)length + 8);
        return false;
    }
    uint64_t at = 8;
    while (at < size) {
        char tag[5];
        if (size - at < 8) {
            g_OutputConsole->Output("Game data: %u stray bytes at the end of the file\n", unsigned(size - at));
            return false;
        }
        TagText(image + at, tag);
        const uint32_t len = Get32(image + at + 4);
        if (len > size - at - 8) {
            g_OutputConsole->Output("Game data %s: the chunk at %llu runs %llu bytes past the end of the file\n",
                                    tag, (unsigned long long)at, (unsigned long long)(at + 8 + len - size));
            return false;
        }
        GameChunk c;
        std::memcpy(c.tag, tag, 5);
        c.offset = uint32_t(at + 8);
        c.length = len;
        // Each area reads its chunk once: a second one would be read over the first's records.
        // (A second header, of the same tag or another, is refused by the header pre-pass.)
        for (const GameChunk& earlier : *chunks)
            if (len > 0 && earlier.length > 0 && std::memcmp(image + earlier.offset - 8, image + at, 4) == 0 &&
                !IsHeaderTag(c.tag)) {
                g_OutputConsole->Output("Game data %s: a second %s chunk at offset %llu; a game data file has one of "
                                        "each\n", tag, tag, (unsigned long long)at);
                chunks->clear();
                return false;
            }
        chunks->push_back(c);
        at += 8 + uint64_t(len);
    }
    return true;
}

namespace {
// The script runtime's "resource" object: every asset's name with its index, kind by kind.
void PublishResourceNames()
{
    QXObjectBase* resources = JS_CreateResourceObject();
    if (!resources)
        return;
    const struct {
        int32_t (*count)();
        bool (*exists)(int32_t);
        const char* (*name)(int32_t);
    } kinds[] = {
        {Object_Count, Object_Exists, Object_GetName},
        {Sprite_Count, Sprite_Exists, Sprite_GetName},
        {Sound_Count, Sound_Exists, Sound_Name},
        {Audio_SoundCount, Audio_Exists, Audio_GetName},
        {Background_Count, Background_Exists, Background_GetName},
        {Path_Count, Path_Exists, Path_GetName},
        {Font_Count, Font_Exists, Font_GetName},
        {Timeline_Count, Timeline_Exists, Timeline_GetName},
        {Script_Count, Script_Exists, Script_GetName},
        {Room_Count, Room_Exists, Room_GetName},
        {Shader_Count, Shader_Exists, [](int32_t i) -> const char* {
             const Shader* s = Shader_Get(i);
             return s ? s->name.c_str() : nullptr;
         }},
    };
    for (const auto& kind : kinds)
        for (int32_t i = 0; i < kind.count(); i++)
            if (kind.exists(i))
                JS_AddResource(resources, kind.name(i), i);
}
}  // namespace

// The header pre-pass: header, CODE, STRG, VARI, then the builtins.
bool GameData_ReadHeaderPrePass()
{
    GameDataState& g = g_GameData;
    if (!GameData_IndexChunks(g.image, g.size, &g.chunks))
        return false;
    ImageReader img{g.image, g.size, nullptr};
    bool ok = true;
    // CODE comes first so VARI can check its occurrences against the bytecode.
    for (const GameChunk& c : g.chunks)
        if (c.length && TagIs(c, "CODE")) {
            g_DebugConsole->Output("Code_Load()\n");
            ok = Code_ReadEntryTable(img, c) && ok;
        }
    bool headerSeen = false;
    for (const GameChunk& c : g.chunks) {
        if (c.length == 0)
            continue;
        if (TagIs(c, "GEN7") || TagIs(c, "GEN8") || TagIs(c, "GENL")) {
            if (headerSeen)
                return GameData_Fail(c.tag, "a second header chunk at offset %u; a game data file has one header",
                                     c.offset - 8);
            g_DebugConsole->Output("Get Header Information\n");
            if (!Header_ReadStartup(img, c))
                return false;
            headerSeen = true;
            g_DebugConsole->Output("InitCLLFunctions\n");
            RegisterBuiltinAreas();
        } else if (TagIs(c, "STRG")) {
            g_DebugConsole->Output("ID_STRG\n");
            const uint32_t n = img.U32(c.offset);
            if (c.length < 4 || uint64_t(n) * 4 > c.length - 4)
                return GameData_Fail(c.tag, "the %u strings do not fit in the chunk", n);
            if (!CheckStringTable(img, c.offset + 4, n))
                return false;
            g.stringTableOffset = c.offset + 4;
            g.stringCount = n;
        } else if (TagIs(c, "VARI")) {
            g_DebugConsole->Output("VARI_Load()\n");
            ok = Code_ReadVariables(img, c) && ok;
            g.variOffset = c.offset;
            g.variWords = c.length / 4;
        }
    }
    if (!headerSeen) {
        g_OutputConsole->Output("Game data: the file has no header chunk (GEN8)\n");
        return false;
    }
    return ok;
}

// The full chunk pass.
bool GameData_ProcessChunks()
{
    GameDataState& g = g_GameData;
    g_DebugConsole->Output("initialise everything!\n");
    Object_Init();
    Script_FreeAll();
    Timeline_Init();
    Room_Init();
    Code_FreeTable();
    Options_SetDefaults();
    Sound_Clear();
    AssetChunks_Reset();
    s_kept.clear();
    g.headerGeneration = 800;
    // Slot counts come from this file's variables (or its compiled link), never from a game
    // read before it in the same process.
    g_ObjectSettings.instanceVarCount = g.variInstances;
    g_ObjectSettings.globalVarCount = g.variGlobals;
    g_ObjectSettings.hasCodeChunk = g.codeLoaded;
    Code_SetEntryCount(int32_t(g.codeCount));
    if (!g.image) {
        g_OutputConsole->Output("Game data: no game data is loaded\n");
        return false;
    }
    if (!Code_BindLinkBeforeChunks())
        return false;
    g_ObjectSettings.compiledCode = g.link && g.link->codeEntryCount > 0;
    if (g.chunks.empty() && !GameData_IndexChunks(g.image, g.size, &g.chunks))
        return false;
    ImageReader img{g.image, g.size, nullptr};
    bool ok = true;
    CameraManager_Reset();
    RoomCameras_Install();
    LayerDraw_Install();
    for (const GameChunk& c : g.chunks) {
        g_DebugConsole->Output("Process Chunk: %s   %u\n", c.tag, c.length);
        if (c.length == 0)
            continue;
        img.failure = nullptr;
        const std::string tag(c.tag, 4);
        bool handled = false;
        for (const OwnReader& r : kOwnReaders)
            if (tag == r.tag) {
                ok = r.read(img, c) && ok;
                handled = true;
                break;
            }
        if (handled)
            continue;
        auto installed = InstalledReaders().find(tag);
        if (installed != InstalledReaders().end()) {
            ok = installed->second(img, c) && ok;
            continue;
        }
        for (const char* t : kDeferredTags)
            if (tag == t) {
                s_kept[tag] = c;
                handled = true;
            }
        for (const char* t : kSkippedTags)
            if (tag == t)
                handled = true;
        if (!handled) {
            g_OutputConsole->Output("unknown Chunk %s:%u\n", c.tag, Get32(g.image + c.offset - 8));
            ok = false;
        }
    }
    if (!ok || !Code_BindLinkAfterChunks())
        return false;
    if (g_GameHeader.scriptObjects)
        PublishResourceNames();
    return true;
}

// "LoadGameData()" and the chunk pass.
bool LoadGameData()
{
    g_DebugConsole->Output("LoadGameData()\n");
    return GameData_ProcessChunks();
}

// Frees everything the game data holds.
void GameData_Free()
{
    GameDataState& g = g_GameData;
    Timeline_FreeAll();
    Code_FreeLink();
    Code_FreeTexturePages();
    if (g.ownsImage)
        MemFree(g.image);
    MemFree(g.debugImage);
    s_kept.clear();
    g = GameDataState{};
}

bool GameData_ContainsPointer(const void* address)
{
    const uint8_t* p = static_cast<const uint8_t*>(address);
    return g_GameData.image && p >= g_GameData.image && p <= g_GameData.image + g_GameData.size;
}

void GameData_SetChunkReader(const char* tag, ChunkReaderFn reader)
{
    if (reader)
        InstalledReaders()[std::string(tag, 4)] = reader;
    else
        InstalledReaders().erase(std::string(tag, 4));
}

const GameChunk* GameData_KeptChunk(const char* tag)
{
    auto it = s_kept.find(std::string(tag, 4));
    return it == s_kept.end() ? nullptr : &it->second;
}
