// runner/code_chunks.h: the code entries (CODE), variable and function references (VARI, FUNC),
// texture pages (TXTR), and the binding of the compiled game's link record.
#pragma once
#include "runner/game_data.h"

#include <cstdint>

struct CCode;

// One code entry of the CODE chunk.
struct CodeEntryInfo {
    const char* name;
    const uint8_t* bytecode;  // in the image
    uint32_t length;          // bytecode bytes
    bool shared;              // newer layout: shares the bytecode of an earlier entry
    uint16_t locals;          // newer layout: its local variables (0 in the older layout)
    uint16_t argumentWord;    // newer layout: argument count (bits 0-12) and code flags
};

// A texture page of the TXTR chunk, kept for the graphics area.
struct TexturePageRecord {
    uint32_t flags;
    uint32_t extra;        // version-2 data: a non-zero word is kept on the texture
    uint32_t dataOffset;   // the PNG (or other blob) in the image
    uint32_t dataLength;   // up to the next page's data or the chunk's end
    int32_t textureId;     // the page's texture id
};

// Pre-pass: the CODE entry table (count, offsets) with every entry checked against the image.
bool Code_ReadEntryTable(ImageReader& image, const GameChunk& chunk);
// Chunk pass: converts older-layout bytecode to the current opcodes (once per image).
bool Code_ReadChunk(ImageReader& image, const GameChunk& chunk);
// Pre-pass: VARI, every reference resolved and its occurrences patched (once per image).
bool Code_ReadVariables(ImageReader& image, const GameChunk& chunk);
// Chunk pass: FUNC, every reference resolved and its occurrences patched (once per image).
bool Code_ReadFunctions(ImageReader& image, const GameChunk& chunk);
// Chunk pass: TXTR, the page records kept.
bool Code_ReadTextures(ImageReader& image, const GameChunk& chunk);
// Code entry i of the file (false out of range).
bool Code_GetEntry(uint32_t i, CodeEntryInfo* out);
// The texture pages read from TXTR.
int32_t Code_TexturePageCount();
const TexturePageRecord* Code_TexturePage(int32_t i);
// Frees the texture pages' textures (the game data is going).
void Code_FreeTexturePages();

// Installs the filler of the link record (the game's InitCompiledCodeLink, or a test's).
void Code_SetLinkInit(CompiledCodeLinkInit init);
// Allocates the link record and lets the game fill it; false when the record is unusable.
bool Code_CreateLink();
// Before the chunks: slot counts, instance and global names, builtin variable ids.
bool Code_BindLinkBeforeChunks();
// After the chunks: checks the CODE entries against the code table, binds every variable and
// builtin reference by name, and installs the code table. False (with a message) when a
// builtin is missing, a code entry has neither a compiled function nor bytecode, or a code entry
// names another function than the compiled table's entry of its number.
bool Code_BindLinkAfterChunks();
// Frees the link record.
void Code_FreeLink();
// Gives a code object without a compiled function the bytecode of its CODE entry (the object
// area's bytecode source) and the entry's name, when the entry has any bytecode.
void Code_BindBytecode(CCode* code);
// The text of string i of STRG for string constants of bytecode (the interpreter's lookup).
bool Code_StringConstant(int32_t index, const char** text, int32_t* length);
