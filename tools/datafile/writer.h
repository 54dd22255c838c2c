// datafile/writer.h: the game data file writer. Fill a Writer with plain records (header,
// options, code, objects, rooms, timelines, texture pages, raw chunks) and Build() lays out the
// little-endian IFF file: strings are interned into STRG, every offset is resolved to an
// absolute file offset, and optional corruptions are applied for reader-hardening tests.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datafile/blob.h"

namespace datafile {

// Layout choice for chunks that have an older and a newer form.
enum class Layout { Auto, Old, New };

// ---------------------------------------------------------------- header (GEN8, GEN7, GENL)

struct Header {
    std::string tag = "GEN8";       // GEN8, GEN7 or GENL (the default chunk order uses it)
    uint8_t format_version = 15;    // gates fields here and the CODE/VARI/FUNC/OBJT/ROOM layouts
    uint32_t major_version = 2;     // above 1: version-2 data (layers, cameras, game speed)
    uint8_t debug_byte = 1;         // byte 0: 0 enables the debugger hooks
    Text config_name = "Default";
    std::optional<int32_t> last_instance_id;  // default: the largest instance id written
    std::optional<int32_t> last_tile_id;      // default: the largest tile id written
    uint32_t game_id = 0;
    std::array<uint8_t, 16> guid{};
    Text project_name = "Game";
    uint32_t window_width = 640;    // format 8 and later
    uint32_t window_height = 480;
    uint32_t info_flags = 0;        // bit 0 full screen, 12 Steam, 15 script objects
    Text display_name = "Game";     // format 10 and later
    uint64_t usage_mask = ~0ull;    // format 12 and later
    int32_t steam_app_id = 0;       // format 13 and later
    int32_t debugger_port = 6502;   // format 14 and later
    std::optional<std::vector<int32_t>> room_order;  // default: every room slot that holds a room
    float game_speed = 60.0f;       // format 14 and later with version-2 data
};

// ---------------------------------------------------------------- options (OPTN) and LANG

// Option flag bits, numbered as in the newer OPTN layout's 64-bit flags word.
enum : uint64_t {
    kOptFullScreen = 1ull << 0,
    kOptNewAudio = 1ull << 2,
    kOptShowCursor = 1ull << 4,
    kOptDisplayReset = 1ull << 7,
    kOptErrorsFatal = 1ull << 21,
    kOptUnsetMarker = 1ull << 22,
    kOptSpatialCollisions = 1ull << 26,
    kOptRotatedBoxes = 1ull << 27,
    // The engine's defaults: show cursor, flags 9 to 14, 16 and 18.
    kOptDefaultFlags = kOptShowCursor | (0x3Full << 9) | (1ull << 16) | (1ull << 18),
};

struct Options {
    Layout layout = Layout::New;        // Auto means New
    int32_t layout_version = 2;         // newer layout, word at 4 (the reader wants 2)
    uint64_t flags = kOptDefaultFlags;  // older layout: spread over its flag words
    int32_t number = 100;               // newer offset 16, older word 5
    uint32_t window_colour = 0xFFFFFF;  // newer offset 20, older word 8
    std::array<int32_t, 5> numbers{};   // newer offsets 24..40, older words 10, 11, 12, 14, 21
    Text text;                          // newer offset 52, older word 26 (absent: 0)
    int32_t option = 0;                 // newer offset 56, older word 28
    // Named constants in file order; "@@SleepMargin" and "@@DrawColour" are read by the engine.
    std::vector<std::pair<std::string, std::string>> constants;
};

struct Language {
    Text name;
    Text region;
    std::vector<Text> texts;  // one per key
};

struct Languages {
    uint32_t head = 1;  // the first word (not read by the engine)
    std::vector<Text> keys;
    std::vector<Language> languages;
};

// ---------------------------------------------------------------- code, variables, functions

struct CodeEntry {
    std::string name;
    std::vector<uint8_t> bytecode;      // 32-bit little-endian instructions, may be empty
    std::vector<std::string> locals;    // local names (the newer FUNC layout's locals block)
    uint16_t arguments = 0;             // newer CODE layout: argument count at entry + 10
    int32_t shares = -1;                // newer layout: an earlier entry whose bytecode it shares
    uint32_t share_offset = 0;          // byte offset into the shared bytecode
    std::optional<uint32_t> share_length;  // default: the rest of the shared bytecode
    // Debug information (the .qxdebug file) of bytecode: the source text and its line table of
    // {code offset, source position (byte offset)} pairs. Without a source, bytecode gets a
    // listing: one line per instruction ("<offset>: <words in hex>"), each mapped to its line.
    std::optional<std::string> source;
    std::vector<std::pair<int32_t, int32_t>> lines;
};

// An instruction at a byte offset of a code entry's bytecode; the word after it is patched.
struct Occurrence {
    int32_t code = 0;
    uint32_t offset = 0;
};

enum : int32_t { kVarInstance = -1, kVarGlobal = -5, kVarLocal = -6 };

struct VariableRef {
    std::string name;
    int32_t kind = kVarInstance;
    std::optional<int32_t> id;  // default: next slot of its kind (locals: -6)
    std::vector<Occurrence> occurrences;
};

struct FunctionRef {
    std::string name;
    std::vector<Occurrence> occurrences;
};

// The newer VARI head; absent values are counted from the references.
struct VariableCounts {
    std::optional<uint32_t> globals, instances, locals;
};

struct Script {
    Text name;
    int32_t code = -1;
};

// ---------------------------------------------------------------- extension packages (EXTN)

// A function an extension file declares: the name the game calls it by, its number (unique
// across packages), its calling convention (12 cdecl, else stdcall), its result and argument
// types (1 text, 2 real) and the symbol in the library.
struct ExtensionFunction {
    Text name;
    int32_t id = 0;
    int32_t kind = 12;
    int32_t return_type = 2;
    Text external_name;
    std::vector<int32_t> argument_types;
    std::optional<int32_t> argument_count;  // default: the number of argument types
};

// A library file of a package with its start and end functions (empty: none).
struct ExtensionFile {
    Text file_name;
    Text final_function = "";
    Text init_function = "";
    int32_t kind = 1;
    std::vector<std::optional<ExtensionFunction>> functions;  // nullopt: offset 0
};

struct Extension {
    Text name;
    Text second = "";
    Text third = "";
    std::vector<std::optional<ExtensionFile>> files;  // nullopt: offset 0
};

// ---------------------------------------------------------------- shaders (SHDR)

// A game shader: four (vertex, fragment) source pairs, of which the engine compiles the second
// (sources[2], sources[3]); the vertex attribute names in order.
struct ShaderRecord {
    Text name;
    uint32_t kind = 1;
    Text sources[8];
    std::vector<Text> attributes;
};

// ---------------------------------------------------------------- sprites (SPRT) and backgrounds (BGND)

// How a sprite entry gives its frames: the plain form (frame count at +56), the plain form with
// count 0 followed by the real count (read so only in version-2 data), or the extended form
// (-1, version, type, version-2 playback fields).
enum class SpriteForm { Plain, Counted, Extended };

struct Sprite {
    Text name;
    int32_t width = 0, height = 0;
    int32_t bbox_left = 0, bbox_right = 0, bbox_bottom = 0, bbox_top = 0;
    bool transparent = true, smooth = false, preload = true;
    int32_t bbox_mode = 0;
    int32_t collision_kind = 1;  // 1 precise, 2 rotated rectangle, other: neither
    int32_t x_origin = 0, y_origin = 0;
    SpriteForm form = SpriteForm::Plain;
    int32_t type = 0;                 // extended form: 0 bitmap, 1 vector, 2 skeleton
    float playback_speed = 30.0f;     // extended form, version-2 data
    int32_t playback_speed_type = 0;
    std::vector<int32_t> frames;      // TPAG entry per frame (-1: a null entry)
    // Collision masks, width x height bytes each (non-zero: solid), packed by the writer into
    // rows of ceil(width / 8) bytes, first pixel in the top bit.
    std::vector<std::vector<uint8_t>> masks;
    std::vector<uint8_t> payload;     // extended types 1 and 2: the bytes after the type words
};

struct Background {
    Text name;
    bool transparent = false, smooth = false, preload = true;
    int32_t page_entry = -1;          // TPAG entry (-1: none)
    // Version-2 data: the tile set.
    int32_t tileset_version = 2;
    int32_t tile_width = 0, tile_height = 0, tile_border_x = 0, tile_border_y = 0;
    int32_t tile_columns = 0, frames_per_tile = 0, tile_count = 0;
    int64_t frame_time = 0;
    std::vector<uint32_t> tile_ids;   // frames per tile x tile count
};

// ---------------------------------------------------------------- fonts (FONT)

// One glyph: its rectangle relative to the font's page-entry rectangle (drawn with its top-left
// corner at pen x + offset, line top), its advance and its kerning pairs.
struct FontGlyph {
    uint16_t character = 0;
    int16_t x = 0, y = 0, w = 0, h = 0;
    int16_t shift = 0, offset = 0;
    std::vector<std::pair<int16_t, int16_t>> kerning;  // {preceding character, amount}
};

struct Font {
    Text name;                      // the asset name
    Text face = "";                 // the face name
    int32_t size = 12;
    bool bold = false, italic = false;
    uint16_t first = 32;
    uint8_t charset = 0;            // 0 leaves the engine's value
    int32_t antialias = 3;          // written as level + 1 in the first word's top byte; -1 writes 0
    int32_t last = 127;
    int32_t page_entry = -1;        // TPAG entry of the font image (-1: none)
    float scale_x = 1.0f, scale_y = 1.0f;
    std::vector<FontGlyph> glyphs;  // written in this order (the engine expects ascending characters)
};

// A font rasterised from a font file at build time (Writer::AddFontFromFile).
struct FontSource {
    Text name;                     // the asset name
    std::string file;              // TrueType (or any face FreeType opens) path
    Text face;                     // the face name [the family name of the file]
    int32_t size = 12;             // points at 96 dpi
    bool bold = false, italic = false;
    int32_t first = 32, last = 127;
    std::vector<uint32_t> extra;   // characters beyond the range (e.g. 0x25AF, the fallback glyph)
    bool antialias = true;         // grey glyphs; false: one-bit glyphs (alpha 0 or 255)
};

// ---------------------------------------------------------------- objects (OBJT)

enum : int32_t {
    kEvCreate = 0, kEvDestroy = 1, kEvAlarm = 2, kEvStep = 3, kEvCollision = 4, kEvKeyboard = 5,
    kEvMouse = 6, kEvOther = 7, kEvDraw = 8, kEvKeyPress = 9, kEvKeyRelease = 10, kEvTrigger = 11,
    kEvCleanUp = 12, kEvGesture = 13, kEvPreCreate = 14,
};
constexpr int32_t kEventTypeCount = 15;

struct ObjectEvent {
    int32_t type = 0;
    int32_t subtype = 0;
    int32_t code = -1;  // code entry run by the event (-1 writes an event without actions)
};

struct PhysicsPoint {
    float x = 0, y = 0;
};

struct ObjectPhysics {
    bool enabled = false;
    bool sensor = false;
    int32_t shape = 0;  // 0 circle; 1 and 2 polygons given by the points
    float density = 0.5f;
    float restitution = 0.1f;
    int32_t group = 0;
    float linear_damping = 0.1f;
    float angular_damping = 0.1f;
    float friction = 0.2f;   // format 9 and later
    bool awake = true;       // format 9 and later
    bool kinematic = false;  // format 9 and later
    std::vector<PhysicsPoint> points;
};

struct Object {
    Text name;
    int32_t sprite = -1;
    bool visible = true;
    bool solid = false;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parent = -1;
    int32_t mask = -1;
    ObjectPhysics physics;     // format 6 and later
    std::vector<ObjectEvent> events;
};

// ---------------------------------------------------------------- rooms (ROOM) and layers

struct RoomBackground {
    bool visible = false;
    bool foreground = false;
    int32_t index = -1;
    int32_t x = 0, y = 0;
    bool htiled = true, vtiled = true;
    int32_t hspeed = 0, vspeed = 0;
    bool stretch = false;
};

struct RoomView {
    bool visible = false;
    int32_t xview = 0, yview = 0, wview = 640, hview = 480;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    int32_t hborder = 32, vborder = 32;
    int32_t hspeed = -1, vspeed = -1;
    int32_t object = -1;
};

// The first instance id: ids below it are object indices to the engine.
constexpr int32_t kFirstInstanceId = 100000;

struct RoomInstance {
    int32_t x = 0, y = 0;
    int32_t object = 0;
    std::optional<int32_t> id;  // default: the next free instance id (from 100001)
    int32_t creation_code = -1;
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFF;  // blend in the low 24 bits, alpha in the top byte
    float angle = 0;
    int32_t pre_creation_code = -1;
    std::string name;   // in the debug information when it has creation code [inst_<id>]
    std::string layer;  // name of an instances layer of the room that lists this instance
};

// A legacy tile: a room tile record or an asset layer's tile record (same 48 bytes).
struct Tile {
    int32_t x = 0, y = 0;
    int32_t background = -1;  // background index (room tiles) or sprite (asset layers)
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t depth = 0;
    std::optional<int32_t> id;  // default: the next free tile id (from 10000001)
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFF;
};

struct LayerSprite {
    Text name = "";
    int32_t sprite = -1;
    int32_t x = 0, y = 0;
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFF;
    float image_speed = 1;
    int32_t speed_type = 0;
    float image_index = 0;
    float angle = 0;
};

struct LayerBackground {
    bool visible = true;
    bool foreground = false;
    int32_t sprite = -1;
    bool htiled = false, vtiled = false, stretch = false;
    uint32_t colour = 0xFFFFFFFF;
    float first_frame = 0;
    float image_speed = 1;
    int32_t speed_type = 0;
};

enum : int32_t { kLayerBackground = 1, kLayerInstances = 2, kLayerAssets = 3, kLayerTilemap = 4 };

struct Layer {
    Text name = "";
    std::optional<int32_t> id;  // default: the next id not used by the room's other layers
    int32_t type = kLayerInstances;  // any other number writes a layer without payload
    int32_t depth = 0;
    float x = 0, y = 0, hspeed = 0, vspeed = 0;
    bool visible = true;
    LayerBackground background;          // type 1
    std::vector<int32_t> instance_ids;   // type 2, before the room instances naming this layer
    std::vector<Tile> tiles;             // type 3 (empty: list offset 0)
    std::vector<LayerSprite> sprites;    // type 3 (empty: list offset 0)
    int32_t tileset = -1;                // type 4
    int32_t width = 0, height = 0;
    std::vector<uint32_t> cells;         // row by row; missing cells are 0
};

struct Room {
    Text name;
    Text caption = "";
    int32_t width = 640, height = 480, speed = 30;
    bool persistent = false;
    uint32_t colour = 0xC0C0C0;
    bool show_colour = true;
    int32_t creation_code = -1;
    bool views_enabled = false;
    bool clear_before_views = false;
    bool clear_display = true;
    bool physics = false;
    float gravity_x = 0, gravity_y = 10, pixels_to_metres = 0.1f;
    std::vector<RoomBackground> backgrounds;  // at most 8
    std::vector<RoomView> views;              // at most 8
    std::vector<RoomInstance> instances;
    std::vector<Tile> tiles;
    std::vector<Layer> layers;
    std::optional<bool> layer_list;   // default: layers present or version-2 data
    int32_t layer_format = 2;         // the number in the flags' upper half when a list is written
};

// ---------------------------------------------------------------- timelines (TMLN)

struct Moment {
    int32_t time = 0;
    int32_t code = -1;  // -1: the moment's event offset is 0
};

struct Timeline {
    Text name;
    std::vector<Moment> moments;  // written in the given order (the engine expects ascending)
};

// ---------------------------------------------------------------- textures (TPAG, TXTR)

struct TexturePage {
    std::vector<uint8_t> data;  // PNG (or "RAW ") bytes
    uint32_t flags = 0;         // bit 0: the page may be scaled down
    uint32_t mips = 0;          // version-2 data: the extra word (mip levels), 0 none
};

struct TexturePageEntry {
    int16_t x = 0, y = 0, width = 0, height = 0;
    int16_t x_offset = 0, y_offset = 0;
    std::optional<int16_t> target_width, target_height;  // default: width, height
    std::optional<int16_t> frame_width, frame_height;    // default: target size
    int16_t page = 0;  // TXTR entry number
};

// ---------------------------------------------------------------- sounds (SOND, AGRP, AUDO)

struct Sound {
    Text name;
    int32_t flags = 101;          // kind: 0 WAV, 100 file stream, 101 WAV, 102 Ogg kept, 103 Ogg decoded
    Text extension = ".wav";
    Text file_name;               // default: the name plus the extension
    int32_t effects = 0;
    float volume = 1.0f;
    float pan = 0.0f;
    int32_t group = 0;            // audio group (the legacy layer reads it as preload)
    int32_t audio_index = -1;     // entry of the group's AUDO table; -1: none
};

// ---------------------------------------------------------------- raw chunks and corruption

struct RawChunk {
    std::string tag;      // four characters
    Blob data;
    bool pad = true;      // pad the payload to a multiple of 4 (false: exact length)
};

struct Corruption {
    std::optional<uint32_t> form_length;                          // replaces the FORM length
    std::vector<std::pair<std::string, uint32_t>> chunk_lengths;  // first chunk of the tag
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> patches;  // bytes at absolute offsets
    std::vector<uint8_t> trailing;                                // appended, not counted
    std::optional<size_t> truncate;                               // cut the output to this size
};

// ---------------------------------------------------------------- the writer

struct ChunkInfo {
    std::string tag;
    uint32_t offset = 0;  // of the tag
    uint32_t length = 0;  // payload length as laid out (before corruption)
};

// Where things ended up, for tests that poke at the file.
struct BuildInfo {
    std::vector<ChunkInfo> chunks;
    std::vector<std::pair<std::string, uint32_t>> strings;  // STRG order, absolute offsets
    std::vector<uint32_t> code_bytecode;    // absolute offset of each code entry's bytecode
    std::vector<int32_t> instance_ids;      // every room instance in room order, as written
};

class Writer {
public:
    Header header;
    Options options;
    Languages languages;
    std::vector<CodeEntry> code;
    std::vector<VariableRef> variables;
    VariableCounts variable_counts;
    std::vector<FunctionRef> functions;
    std::vector<std::optional<Script>> scripts;   // nullopt: an empty slot (offset 0)
    std::vector<std::optional<ShaderRecord>> shaders;  // nullopt: an empty slot (offset 0)
    std::vector<std::optional<Sprite>> sprites;        // nullopt: an empty slot (offset 0)
    std::vector<std::optional<Background>> backgrounds;
    std::vector<std::optional<Font>> fonts;            // nullopt: an empty slot (offset 0)
    // FONT's code-page table: entry i is the character that 8-bit code i stands for.
    std::array<uint16_t, 256> code_page = DefaultCodePage();
    std::vector<int32_t> global_init;             // GLOB: code entries run at game start
    std::vector<std::optional<Extension>> extensions;  // EXTN; nullopt: an empty slot (offset 0)
    std::vector<std::optional<Object>> objects;
    std::vector<std::optional<Room>> rooms;
    std::vector<std::optional<Timeline>> timelines;
    std::vector<TexturePage> texture_pages;
    std::vector<TexturePageEntry> page_entries;
    std::vector<std::string> strings;             // extra texts for STRG, placed first
    std::vector<std::optional<Sound>> sounds;     // SOND
    std::vector<Text> audio_groups;               // AGRP: group names (group 0 first)
    std::vector<std::optional<std::vector<uint8_t>>> audio;  // AUDO: sound data (nullopt: none)
    std::deque<RawChunk> raw_chunks;
    Corruption corruption;

    Layout code_layout = Layout::Auto;  // Auto: newer when the format version is above 14
    Layout refs_layout = Layout::Auto;  // VARI and FUNC; Auto as for CODE
    bool form_reversed = false;         // write the magic as "MROF"
    // Chunks to write, in order. Empty: the standard order, with the chunks that have content.
    // A listed chunk is written even when empty; a raw chunk of a built-in tag replaces it.
    std::vector<std::string> chunk_order;

    // Appends a code entry; returns its index.
    int32_t AddCode(const std::string& name, std::vector<uint8_t> bytecode = {});
    // The first code entry of that name, appended when missing.
    int32_t Code(const std::string& name);
    // Appends a variable or function reference; returns its index.
    int32_t AddVariable(VariableRef ref);
    int32_t AddFunction(FunctionRef ref);
    // Appends a script slot (nullopt: empty slot); returns its index.
    int32_t AddScript(std::optional<Script> script);
    int32_t AddShader(std::optional<ShaderRecord> shader);
    int32_t AddSprite(std::optional<Sprite> sprite);
    int32_t AddBackground(std::optional<Background> background);
    int32_t AddFont(std::optional<Font> font);
    // Rasterises a font file with FreeType onto a texture page of its own (white glyphs whose
    // alpha is the coverage), adds the page, its entry and the font; returns the font's index,
    // or -1 with a message naming the file.
    int32_t AddFontFromFile(const FontSource& source, std::string& error);
    // The identity code page (code i stands for character i).
    static std::array<uint16_t, 256> DefaultCodePage();
    int32_t AddObject(std::optional<Object> object);
    int32_t AddRoom(std::optional<Room> room);
    int32_t AddTimeline(std::optional<Timeline> timeline);
    int32_t AddTexturePage(TexturePage page);
    int32_t AddPageEntry(TexturePageEntry entry);
    // Appends a sound slot; returns its index.
    int32_t AddSound(std::optional<Sound> sound);
    // Appends an AUDO entry (a WAV image or Ogg data); returns its index.
    int32_t AddAudio(std::vector<uint8_t> data);
    // Appends an option constant (name, value text).
    void AddConstant(const std::string& name, const std::string& value);
    // Starts a raw chunk; fill the returned blob (references allowed).
    RawChunk& AddRawChunk(const std::string& tag);

    // Lays out the file. On failure returns false with a message naming the fault.
    bool Build(std::vector<uint8_t>& out, std::string& error, BuildInfo* info = nullptr) const;
    // Builds the file and writes it to disk; with bytecode in any code entry, also its debug
    // information beside it (the name's extension replaced by ".qxdebug"; a stale one removed
    // when there is none).
    bool WriteFile(const std::string& path, std::string& error) const;
    // Whether any code entry has bytecode (and so debug information).
    bool HasBytecode() const;
    // The debug information file of the built file (info from its Build): DBGI with every code
    // entry's line table, INST with the names of the rooms' creation-code instances, SCPT with
    // every code entry's source.
    std::vector<uint8_t> BuildDebugFile(const BuildInfo& info) const;
};

// The standard chunk order (the header's tag stands in for GEN8).
const std::vector<std::string>& DataFile_StandardOrder();

}  // namespace datafile
