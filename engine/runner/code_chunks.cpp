// runner/code_chunks.cpp: CODE, VARI, FUNC and TXTR, and binding the compiled game's link record.
#include "runner/code_chunks.h"

#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "graphics/texture.h"
#include "graphics/texture_table.h"
#include "object/builtin_vars.h"
#include "object/code.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/variable_names.h"
#include "runner/header.h"
#include "vm/vm_buffer.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {
// The instance slot that a code entry's "arguments" local names.
constexpr int32_t kArgumentsSlot = 10000000;
CompiledCodeLinkInit s_linkInit = nullptr;
std::vector<TexturePageRecord> s_pages;
std::vector<int16_t> s_entryPages;  // TPAG page numbers as the file gave them
uint32_t s_codeTableOffset = 0;  // the CODE chunk's offset list

// The operand bytes of an instruction with the operand flag, by its type 1 nibble.
uint32_t OperandSize(uint32_t word)
{
    return VM_HasOperand(word) ? uint32_t(VM_OperandSize(int32_t(VM_Type1(word)))) : 0;
}

// Older opcodes to current ones.
const uint8_t kOpcodeMap[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};

// Reads entry i's fields; false with a message when they do not lie in the image.
bool ReadEntry(ImageReader& img, uint32_t i, CodeEntryInfo* out)
{
    const uint32_t at = img.U32(s_codeTableOffset + 4 + uint64_t(i) * 4);
    if (img.failure || at == 0 || !img.Has(at, g_GameHeader.newBytecode ? 20 : 8))
        return img.Fail("a code entry lies beyond the end of the file");
    out->name = img.Text(img.U32(at));
    out->length = img.U32(uint64_t(at) + 4);
    out->shared = false;
    out->locals = 0;
    out->argumentWord = 0;
    uint64_t code = uint64_t(at) + 8;
    if (g_GameHeader.newBytecode) {
        const uint32_t counts = img.U32(uint64_t(at) + 8);
        out->locals = uint16_t(counts);
        out->argumentWord = uint16_t(counts >> 16);
        code = uint64_t(int64_t(at) + 12 + int64_t(img.I32(uint64_t(at) + 12)));
        out->shared = img.U32(uint64_t(at) + 16) != 0;
    }
    if (img.failure)
        return false;
    if (!img.Has(code, out->length) || (out->length & 3))
        return img.Fail("a code entry's bytecode lies beyond the end of the file");
    out->bytecode = img.base + code;
    return true;
}

// Collects a reference's occurrence chain (count occurrences from first); each must lie inside
// the CODE chunk with its following word. distanceBits 32 means the whole word. budget counts
// the occurrences a chunk may still name: a valid file names each instruction once, so the sum
// over all references never exceeds the words of the code, and a crafted one cannot make the
// walk quadratic.
bool CollectSites(ImageReader& img, uint32_t first, uint32_t count, int distanceBits, uint64_t& budget,
                  std::vector<uint32_t>& sites)
{
    sites.clear();
    const GameDataState& g = g_GameData;
    if (count > budget)
        return img.Fail("the references name more occurrences than the code holds");
    budget -= count;
    uint64_t at = first;
    for (uint32_t n = 0; n < count; ++n) {
        if (!g.codeLoaded || at < g.codeChunkOffset || at + 8 > uint64_t(g.codeChunkOffset) + g.codeChunkLength ||
            (at & 3))
            return img.Fail("a reference's occurrence lies outside the code");
        sites.push_back(uint32_t(at));
        const uint32_t word = img.U32(at + 4);
        int64_t distance = int32_t(word);
        if (distanceBits < 32) {
            const uint32_t mask = (1u << distanceBits) - 1;
            distance = int64_t(int32_t((word & mask) << (32 - distanceBits)) >> (32 - distanceBits));
        }
        if (n + 1 < count && distance <= 0)
            return img.Fail("a reference's occurrence chain does not move forward");
        at += distance;
    }
    return true;
}

// Writes number into the low 28 bits (variables) or the whole word (functions) of each site.
void PatchSites(uint8_t* image, const std::vector<uint32_t>& sites, int32_t number, bool whole)
{
    for (uint32_t s : sites) {
        uint8_t* p = image + s + 4;
        uint32_t word;
        std::memcpy(&word, p, 4);
        word = whole ? uint32_t(number) : (word & 0xF0000000u) | (uint32_t(number) & 0x0FFFFFFFu);
        std::memcpy(p, &word, 4);
    }
}

// Reports an unresolved name and fails the load.
bool Unresolved(const char* what, const char* name)
{
    char text[1100];
    std::snprintf(text, sizeof text, "Error on load\nUnable to find %s %s\n", what, name ? name : "");
    Error_Show(text, true);
    return false;
}

// Entry i of the file must name entry i of the compiled table: a file written for another build
// of the game would otherwise run other functions without a word. An unnamed table entry (a
// test's logging table) takes whatever the file names there.
bool CodeNamesMatch(const CompiledCodeLink& link)
{
    const uint32_t count = std::min(uint32_t(link.codeEntryCount), g_GameData.codeCount);
    for (uint32_t i = 0; i < count; ++i) {
        const char* compiled = link.codeTable[i].name;
        CodeEntryInfo e;
        const char* file = Code_GetEntry(i, &e) && e.name ? e.name : "";
        if (!compiled || std::strcmp(file, compiled) == 0)
            continue;
        char text[1100];
        std::snprintf(text, sizeof text,
                      "Error on load\nCode entry %u of the game data file is %.500s, but the compiled game's is "
                      "%.500s: the file belongs to another build of the game\n",
                      i, file, compiled);
        Error_Show(text, true);
        return false;
    }
    return true;
}

// Whether the link record serves this file: it has no code table, the file no code entry, an
// entry of the table within the file's count is unnamed (a test's table), every entry the two
// have in common places is named alike (the compiled game's file, or one with fewer or more
// entries), or the file is another build of the compiled game as a whole: the names the two
// share are more than half of the table's and more than half of the file's entries (it is then
// refused entry by entry). Any other file is another game, run as bytecode, whatever names it
// shares with the compiled game (a user's object named like one of its objects). *shared gets
// the number of the file's entries the table names.
bool LinkNamesTheFile(uint32_t* shared)
{
    *shared = 0;
    const CompiledCodeLink* link = g_GameData.link;
    if (!link || link->codeEntryCount <= 0 || g_GameData.codeCount == 0)
        return true;
    std::unordered_set<std::string_view> names;
    bool inPlace = true;
    for (int32_t i = 0; i < link->codeEntryCount; ++i) {
        const char* name = link->codeTable[i].name;
        if (!name && uint32_t(i) < g_GameData.codeCount)
            return true;
        if (!name)
            continue;
        names.insert(name);
        CodeEntryInfo e;
        const bool there = uint32_t(i) < g_GameData.codeCount;
        if (there && !(Code_GetEntry(uint32_t(i), &e) && e.name && std::strcmp(e.name, name) == 0))
            inPlace = false;
    }
    for (uint32_t i = 0; i < g_GameData.codeCount; ++i) {
        CodeEntryInfo e;
        if (Code_GetEntry(i, &e) && e.name && names.count(e.name))
            ++*shared;
    }
    if (inPlace)
        return true;
    const uint64_t twice = uint64_t(*shared) * 2;
    return twice > names.size() && twice > g_GameData.codeCount;
}
}  // namespace

// CODE in the pre-pass.
bool Code_ReadEntryTable(ImageReader& img, const GameChunk& c)
{
    GameDataState& g = g_GameData;
    const uint32_t n = img.U32(c.offset);
    if (c.length < 4 || uint64_t(n) * 4 > c.length - 4)
        return GameData_Fail(c.tag, "the %u code entries do not fit in the chunk", n);
    g.codeLoaded = true;
    g.codeCount = n;
    g.codeChunkOffset = c.offset;
    g.codeChunkLength = c.length;
    s_codeTableOffset = c.offset;
    // The header may stand after CODE: entries are checked when the chunk pass reads CODE.
    return true;
}

// CODE in the chunk pass: check every entry; convert older bytecode once.
bool Code_ReadChunk(ImageReader& img, const GameChunk& c)
{
    GameDataState& g = g_GameData;
    if (!g.codeLoaded && !Code_ReadEntryTable(img, c))
        return false;
    for (uint32_t i = 0; i < g.codeCount; ++i) {
        CodeEntryInfo e;
        if (!ReadEntry(img, i, &e))
            return GameData_Fail(c.tag, "code entry %u: %s", i, img.failure);
    }
    if (g_GameHeader.newBytecode || g.codeConverted)
        return true;
    // Older entries each hold their own bytecode: together they fit in the chunk, so entries
    // that point at the same bytes cannot make the conversion quadratic.
    uint64_t total = 0;
    for (uint32_t i = 0; i < g.codeCount; ++i) {
        CodeEntryInfo e;
        ReadEntry(img, i, &e);
        total += e.length;
    }
    if (total > c.length)
        return GameData_Fail(c.tag, "the code entries hold %llu bytes of bytecode, more than the chunk's %u",
                             (unsigned long long)total, c.length);
    for (uint32_t i = 0; i < g.codeCount; ++i) {
        CodeEntryInfo e;
        ReadEntry(img, i, &e);
        uint8_t* code = const_cast<uint8_t*>(e.bytecode);
        for (uint32_t pos = 0; pos + 4 <= e.length;) {
            uint32_t word;
            std::memcpy(&word, code + pos, 4);
            const uint32_t old = (word >> 24) & 31;
            word = (word & 0xE0FFFFFFu) | uint32_t(kOpcodeMap[old]) << 24;
            if (old >= 17 && old <= 22)
                word = (word & 0xFFFF00FFu) | (old - 16) << 8;
            std::memcpy(code + pos, &word, 4);
            pos += 4 + OperandSize(word);
        }
    }
    g.codeConverted = true;
    return true;
}

// VARI: resolve each name and patch its occurrences.
bool Code_ReadVariables(ImageReader& img, const GameChunk& c)
{
    GameDataState& g = g_GameData;
    const bool newer = g_GameHeader.formatVersion > 14;
    g_VariableNewTables = newer;  // how variable ids name their variables from now on
    if (c.length < 32)
        return true;  // too short to hold references
    std::vector<uint32_t> sites;
    uint64_t budget = g.codeChunkLength / 4;
    uint64_t at = c.offset, end = uint64_t(c.offset) + c.length;
    if (newer) {
        const int32_t globals = img.I32(at), instances = img.I32(at + 4), locals = img.I32(at + 8);
        // Every counted variable has a 20-byte entry; larger counts are not a game's.
        const int64_t most = c.length / 20;
        if (globals < 0 || instances < 0 || locals < 0 || globals > most || instances > most || locals > most)
            return GameData_Fail(c.tag, "variable counts %d, %d, %d are out of range", globals, instances, locals);
        const int32_t instanceCount = instances == 0 ? 2 : instances;
        Variable_InitTables(globals, instanceCount, locals);
        g.variGlobals = g_ObjectSettings.globalVarCount = globals;
        g.variInstances = g_ObjectSettings.instanceVarCount = instanceCount;
        g_ObjectSettings.localVarCount = locals;
        g_DebugConsole->Output("got %d global variables\n", globals);
        g_DebugConsole->Output("got %d instance variables\n", instanceCount);
        g_DebugConsole->Output("got %d local variables\n", locals);
        Variable_SetName("arguments", VARKIND_INSTANCE, kArgumentsSlot);
        at += 12;
    }
    const uint32_t entrySize = newer ? 20 : 12;
    int32_t legacySlots = 0;  // the older layout gives no counts: its names' slots are them
    for (; at + entrySize <= end; at += entrySize) {
        const uint32_t nameAt = img.U32(at);
        if (newer && nameAt == 0)
            break;
        const char* name = img.Text(nameAt);
        if (img.failure || !name)
            return GameData_Fail(c.tag, "a variable's name: %s", img.failure ? img.failure : "missing");
        int32_t id;
        uint32_t count, first;
        if (newer) {
            const int32_t kind = img.I32(at + 4), slot = img.I32(at + 8);
            count = img.U32(at + 12);
            first = img.U32(at + 16);
            if (slot == VARKIND_LOCAL)
                id = std::strcmp(name, "arguments") == 0 ? Variable_SetName(name, VARKIND_INSTANCE, kArgumentsSlot)
                                                          : Variable_SetName(name, VARKIND_LOCAL, VARKIND_LOCAL);
            else if (slot < 0 || slot >= kArgumentsSlot)
                id = -1;  // a slot the variable tables cannot hold
            else
                id = Variable_SetName(name, kind, slot);
        } else {
            count = img.U32(at + 4);
            first = img.U32(at + 8);
            id = Variable_FindOrAdd(name);
            if (id >= 100000)
                legacySlots = std::max(legacySlots, id - 100000 + 1);
        }
        if (id < 0)
            return Unresolved("variable", name);
        if (g.variablesPatched)
            continue;
        if (!CollectSites(img, first, count, newer ? 28 : 29, budget, sites))
            return GameData_Fail(c.tag, "variable %s: %s", name, img.failure);
        PatchSites(g.image, sites, id, false);
    }
    if (!newer)
        g.variGlobals = g.variInstances = legacySlots;
    g.variablesPatched = true;
    return true;
}

// FUNC: resolve each builtin name and patch its occurrences; the newer layout's code locals.
bool Code_ReadFunctions(ImageReader& img, const GameChunk& c)
{
    GameDataState& g = g_GameData;
    const bool newer = g_GameHeader.formatVersion > 14;
    uint64_t at = c.offset, end = uint64_t(c.offset) + c.length;
    uint64_t count = c.length / 12;
    if (newer) {
        count = img.U32(at);
        at += 4;
        if (img.failure || count * 12 > c.length - 4)
            return GameData_Fail(c.tag, "the %llu function references do not fit in the chunk", (unsigned long long)count);
    }
    std::vector<uint32_t> sites;
    uint64_t budget = g.codeChunkLength / 4;
    for (uint64_t i = 0; i < count; ++i, at += 12) {
        const char* name = img.Text(img.U32(at));
        if (img.failure || !name)
            return GameData_Fail(c.tag, "function %llu's name: %s", (unsigned long long)i, img.failure ? img.failure : "missing");
        int32_t number = -1;
        if (!find_function(name, &number) || number < 0)
            return Unresolved("function", name);
        if (g.functionsPatched)
            continue;
        if (!CollectSites(img, img.U32(at + 8), img.U32(at + 4), 32, budget, sites))
            return GameData_Fail(c.tag, "function %s: %s", name, img.failure);
        PatchSites(g.image, sites, number, true);
    }
    g.functionsPatched = true;
    if (newer && at < end) {
        DataImage image{img.base, img.size, nullptr};
        if (!Variable_ReadCodeLocals(&image, uint32_t(at)))
            return GameData_Fail(c.tag, "the code locals: %s", image.failure ? image.failure : "malformed");
    }
    return true;
}

// TXTR: {count, offsets of {flags, [extra], data offset}}.
bool Code_ReadTextures(ImageReader& img, const GameChunk& c)
{
    for (const TexturePageRecord& r : s_pages)
        GR_Texture_Free(r.textureId);
    s_pages.clear();
    const uint32_t n = img.U32(c.offset);
    if (c.length < 4 || uint64_t(n) * 4 > c.length - 4)
        return GameData_Fail(c.tag, "the %u texture pages do not fit in the chunk", n);
    const bool v2 = g_GameHeader.version2;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t at = img.U32(c.offset + 4 + uint64_t(i) * 4);
        TexturePageRecord r{};
        r.flags = img.U32(at);
        r.extra = v2 ? img.U32(uint64_t(at) + 4) : 0;
        r.dataOffset = img.U32(uint64_t(at) + (v2 ? 8 : 4));
        if (img.failure || !img.Has(r.dataOffset, 8))
            return GameData_Fail(c.tag, "texture page %u: %s", i, img.failure ? img.failure : "its data lies beyond the end of the file");
        s_pages.push_back(r);
    }
    // Each page's data runs to the next page's data or to the chunk's end.
    const uint64_t chunkEnd = uint64_t(c.offset) + c.length;
    for (TexturePageRecord& r : s_pages) {
        uint64_t next = r.dataOffset < chunkEnd ? chunkEnd : g_GameData.size;
        for (const TexturePageRecord& o : s_pages)
            if (o.dataOffset > r.dataOffset && o.dataOffset < next)
                next = o.dataOffset;
        r.dataLength = uint32_t(next - r.dataOffset);
    }
    // One texture per page, made on first bind; a version-2 extra word asks for mipmaps.
    for (TexturePageRecord& r : s_pages) {
        r.textureId = GR_Texture_CreateFromPage(img.base + r.dataOffset, int32_t(r.dataLength), false, (r.flags & 1) != 0);
        if (v2 && r.extra != 0)
            if (Texture* t = GR_Texture_GetTexture(r.textureId)) {
                t->flags |= kTexWantsMips;
                t->mipCount = int32_t(r.extra);
                t->pageExtra = r.extra;
            }
    }
    // Every texture-page entry's page number becomes its page's texture id. The numbers as the
    // file gave them are kept, so a later pass over the same image maps them again.
    const GameDataState& g = g_GameData;
    if (g.tpagOffset) {
        const uint32_t entries = img.U32(g.tpagOffset);
        const bool first = s_entryPages.empty();
        for (uint32_t i = 0; i < entries; ++i) {
            const uint32_t at = img.U32(g.tpagOffset + 4 + uint64_t(i) * 4);
            if (!at)
                continue;
            uint8_t* field = g.image + at + 20;
            if (first)
                s_entryPages.push_back(int16_t(field[0] | field[1] << 8));
            const int16_t page = i < s_entryPages.size() ? s_entryPages[i] : int16_t(-1);
            if (page < 0 || page >= int32_t(n)) {
                g_OutputConsole->Output("what!!!!\n");
                continue;
            }
            const int32_t id = s_pages[size_t(page)].textureId;
            field[0] = uint8_t(id);
            field[1] = uint8_t(id >> 8);
            TPE_RegisterRange(reinterpret_cast<const QXTPageEntry*>(g.image + at), 1);
        }
    }
    return true;
}

// The pages' textures and the entries' registrations go with the game data.
void Code_FreeTexturePages()
{
    for (const TexturePageRecord& r : s_pages)
        GR_Texture_Free(r.textureId);
    s_pages.clear();
    s_entryPages.clear();
    TPE_ClearRanges();
}

bool Code_GetEntry(uint32_t i, CodeEntryInfo* out)
{
    if (!g_GameData.codeLoaded || i >= g_GameData.codeCount)
        return false;
    ImageReader img{g_GameData.image, g_GameData.size, nullptr};
    return ReadEntry(img, i, out);
}

int32_t Code_TexturePageCount() { return int32_t(s_pages.size()); }

const TexturePageRecord* Code_TexturePage(int32_t i)
{
    return i >= 0 && i < int32_t(s_pages.size()) ? &s_pages[size_t(i)] : nullptr;
}

void Code_SetLinkInit(CompiledCodeLinkInit init) { s_linkInit = init; }

// The game fills a fresh record.
bool Code_CreateLink()
{
    Code_FreeLink();
    CompiledCodeLink* link = new CompiledCodeLink();
    if (s_linkInit)
        s_linkInit(link);
    if (link->codeEntryCount < 0 || link->globalSlotCount < 0 || link->instanceSlotCount < 0 ||
        (link->codeEntryCount > 0 && !link->codeTable)) {
        g_OutputConsole->Output("The compiled game's link record is malformed\n");
        delete link;
        return false;
    }
    g_GameData.link = link;
    return true;
}

// Before the chunks: a file whose code entries the link names none of gets an empty record
// (it runs as bytecode); then the slot counts, the names of the instance and global slots, the
// builtin variable ids, and the global object with as many slots as the larger count.
bool Code_BindLinkBeforeChunks()
{
    uint32_t shared = 0;
    if (!LinkNamesTheFile(&shared)) {
        g_DebugConsole->Output("The compiled code table names %u of the file's %u code entries: the file is another "
                               "game, its code runs as bytecode\n", shared, g_GameData.codeCount);
        *g_GameData.link = CompiledCodeLink{};
    }
    const CompiledCodeLink* link = g_GameData.link;
    if (link && (link->globalSlotCount > 0 || link->instanceSlotCount > 0)) {
        if (link->globalSlotCount > 0 && !Variable_GlobalObject())
            g_ObjectSettings.globalVarCount = link->globalSlotCount;
        if (link->instanceSlotCount > 0)
            g_ObjectSettings.instanceVarCount = link->instanceSlotCount;
        const int32_t instances = g_ObjectSettings.instanceVarCount, globals = g_ObjectSettings.globalVarCount;
        Variable_InitTables(globals, instances, 0);
        int32_t names = 0;
        for (CompiledVariableRef** v = link->variables; v && *v; ++v)
            ++names;
        for (int32_t i = 0; i < instances && i < names; ++i)
            Variable_SetName(link->variables[i]->name, VARKIND_INSTANCE, i);
        for (int32_t i = 0; i < globals && i < names; ++i)
            Variable_SetName(link->variables[i]->name, VARKIND_GLOBAL, i);
    }
    if (link)
        for (CompiledVariableRef** v = link->variables; v && *v; ++v)
            if ((*v)->id == -1)
                (*v)->id = BuiltinName_Find((*v)->name);
    Variable_CreateGlobalObject();
    return true;
}

// After the chunks: CODE against the code table, then the names.
bool Code_BindLinkAfterChunks()
{
    const GameDataState& g = g_GameData;
    CompiledCodeLink* link = g.link;
    const uint32_t compiled = link ? uint32_t(link->codeEntryCount) : 0;
    for (uint32_t i = compiled; i < g.codeCount; ++i) {
        CodeEntryInfo e;
        if (!Code_GetEntry(i, &e) || e.length == 0) {
            g_OutputConsole->Output("Code entry %u (%s) has neither a compiled function nor bytecode\n", i,
                                    Code_GetEntry(i, &e) && e.name ? e.name : "?");
            return false;
        }
    }
    if (!link)
        return true;
    if (!CodeNamesMatch(*link))
        return false;
    Code_SetCompiledTable(link->codeTable, link->codeEntryCount);
    for (CompiledVariableRef** v = link->variables; v && *v; ++v)
        (*v)->id = Variable_FindOrAdd((*v)->name);
    for (CompiledFunctionRef** f = link->functions; f && *f; ++f) {
        int32_t n = -1;
        if (!find_function((*f)->name, &n) || n < 0)
            return Unresolved("function", (*f)->name);
        (*f)->index = n;
    }
    return true;
}

// The CODE entry's bytecode as the code object's interpreter buffer.
void Code_BindBytecode(CCode* code)
{
    CodeEntryInfo e;
    if (!Code_GetEntry(uint32_t(code->index), &e) || e.length == 0)
        return;
    code->vmBuffer = new VMBuffer(e.bytecode, int32_t(e.length), e.locals, e.argumentWord);
    code->name = e.name ? e.name : "";
    code->localCount = e.locals;
    code->argumentCount = e.argumentWord & 0x1FFF;
    code->codeFlags = e.argumentWord >> 13;
    code->entryOffset = 0;
    // Its line table and source from the debug-information file, when that has them.
    const DebugInfoFile& debug = g_GameData.debug;
    const uint8_t* pairs = nullptr;
    if (const int32_t count = DebugInfo_LineTable(debug, code->index, &pairs)) {
        VMBuffer* table = new VMBuffer();
        table->size = count * int32_t(sizeof(VMDebugEntry));
        table->code = static_cast<uint8_t*>(MEM_ALLOC(size_t(table->size)));
        std::memcpy(table->code, pairs, size_t(table->size));
        table->ownsCode = true;
        delete code->debugTable;
        code->debugTable = table;
    }
    if (const char* source = DebugInfo_Source(debug, code->index))
        code->source = source;
}

// STRG entry i: the offset of a zero-terminated text (checked at load), or 0 for none.
bool Code_StringConstant(int32_t index, const char** text, int32_t* length)
{
    const GameDataState& g = g_GameData;
    if (!g.image || index < 0 || uint32_t(index) >= g.stringCount)
        return false;
    ImageReader img{g.image, g.size, nullptr};
    const uint32_t at = img.U32(g.stringTableOffset + uint64_t(index) * 4);
    *text = at && !img.failure ? reinterpret_cast<const char*>(g.image + at) : nullptr;
    *length = *text ? int32_t(std::strlen(*text)) : 0;
    return true;
}

void Code_FreeLink()
{
    delete g_GameData.link;
    g_GameData.link = nullptr;
    s_pages.clear();
}
