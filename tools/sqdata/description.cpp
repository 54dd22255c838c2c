// sqdata/description.cpp: the description reader's entry points and its top-level sections:
// header, options, languages, texture pages and entries, extra strings, raw chunks, chunk
// order and corruption; the code, object and room sections have their own files.
#include "sqdata/description.h"

#include <climits>
#include <filesystem>
#include <map>

#include "datafile/png.h"
#include "sqdata/describe.h"
#include "sqdata/files.h"

namespace sqdata {

namespace {

using namespace datafile;

// A layout name: "auto", "old" or "new".
Layout ReadLayout(const Node& n, Layout fallback) {
    // An absent layout keeps the caller's value. This differs from "auto", which sets Layout::Auto
    // whatever the value was before.
    if (n.IsNull()) return fallback;
    const std::string s = n.AsString();
    if (s == "auto") return Layout::Auto;
    if (s == "old") return Layout::Old;
    if (s == "new") return Layout::New;
    n.Fail("expected \"auto\", \"old\" or \"new\"");
    return fallback;
}

// The header section (the room order is read after the rooms).
void ReadHeader(Context& c, const Node& n) {
    Header& h = c.w.header;
    h.tag = n.Str("tag", h.tag);
    // The limit of 0 to 255 is applied before the cast, so the narrowing to one byte loses
    // nothing.
    h.format_version = static_cast<uint8_t>(n.Get("format_version").IsNull() ? h.format_version
                                                                              : n.Get("format_version").AsInt(0, 255));
    h.major_version = n.U32("major_version", h.major_version);
    h.debug_byte = static_cast<uint8_t>(n.Get("debug_byte").IsNull() ? h.debug_byte : n.Get("debug_byte").AsInt(0, 255));
    h.config_name = n.Text("config_name", h.config_name);
    // The two last-id fields are set only when given; a plain read with a fallback of 0 would make
    // a missing one look like a real 0.
    if (n.Has("last_instance_id")) h.last_instance_id = n.Int("last_instance_id", 0);
    if (n.Has("last_tile_id")) h.last_tile_id = n.Int("last_tile_id", 0);
    h.game_id = n.U32("game_id", h.game_id);
    if (n.Has("guid")) {
        const std::vector<uint8_t> guid = n.Get("guid").AsHex();
        // 32 hex digits make 16 bytes. The size is tested before the copy because std::copy would
        // write as many bytes as the text gave. On a wrong size the guid keeps its old value.
        if (guid.size() != 16)
            n.Get("guid").Fail("expected 32 hex digits");
        else
            std::copy(guid.begin(), guid.end(), h.guid.begin());
    }
    h.project_name = n.Text("project_name", h.project_name);
    h.window_width = n.U32("window_width", h.window_width);
    h.window_height = n.U32("window_height", h.window_height);
    h.info_flags = n.U32("info_flags", h.info_flags);
    h.display_name = n.Text("display_name", h.display_name);
    // AsInt returns a signed number, so a mask with its top bit set has to be written as a
    // negative one: -1 sets all 64 bits.
    if (n.Has("usage_mask")) h.usage_mask = static_cast<uint64_t>(n.Get("usage_mask").AsInt(INT64_MIN, INT64_MAX));
    h.steam_app_id = n.Int("steam_app_id", h.steam_app_id);
    h.debugger_port = n.Int("debugger_port", h.debugger_port);
    h.game_speed = n.Float("game_speed", h.game_speed);
}

// The options section; named flags apply after "flags".
void ReadOptions(const Node& n, Options& o) {
    o.layout = ReadLayout(n.Get("layout"), o.layout);
    o.layout_version = n.Int("layout_version", o.layout_version);
    // The number replaces the whole default set of flags, so it must come before the named flags,
    // which change single bits of the result.
    if (n.Has("flags")) o.flags = static_cast<uint64_t>(n.Get("flags").AsInt(0, INT64_MAX));
    static const std::pair<const char*, uint64_t> kFlags[] = {
        {"full_screen", kOptFullScreen}, {"new_audio", kOptNewAudio}, {"show_cursor", kOptShowCursor},
        {"display_reset", kOptDisplayReset}, {"errors_fatal", kOptErrorsFatal},
        {"unset_marker", kOptUnsetMarker}, {"spatial_collisions", kOptSpatialCollisions},
        {"rotated_boxes", kOptRotatedBoxes},
    };
    // A named flag sets or clears its own bit, and a flag that is not named leaves its bit alone.
    // With "flags": 0 and "new_audio": true, only kOptNewAudio is set.
    for (const auto& [key, bit] : kFlags)
        if (n.Has(key)) o.flags = n.Bool(key, false) ? (o.flags | bit) : (o.flags & ~bit);
    o.number = n.Int("number", o.number);
    o.window_colour = n.U32("window_colour", o.window_colour);
    const std::vector<Node> numbers = n.Get("numbers").Items();
    if (numbers.size() > 5) n.Get("numbers").Fail("at most 5 numbers");
    // The second bound keeps the writes inside the five numbers even after the failure above. If
    // fewer are given, the remaining ones keep their defaults.
    for (size_t i = 0; i < numbers.size() && i < 5; ++i)
        o.numbers[i] = static_cast<int32_t>(numbers[i].AsInt(INT32_MIN, INT32_MAX));
    o.text = n.Text("text", o.text);
    o.option = n.Int("option", o.option);
    // The margin is stored as a named constant in decimal text, ahead of the constants that the
    // description lists itself.
    if (n.Has("sleep_margin")) o.constants.emplace_back("@@SleepMargin", std::to_string(n.Int("sleep_margin", 0)));
    if (n.Has("draw_colour")) {
        const Node dc = n.Get("draw_colour");
        // A text is passed on exactly as written, while a number is turned into decimal digits, so
        // 255 becomes "255".
        o.constants.emplace_back("@@DrawColour", dc.IsString() ? dc.AsString() : std::to_string(dc.AsInt(0, UINT32_MAX)));
    }
    const Node constants = n.Get("constants");
    // Constants come either as a list of [name, value] pairs or as an object of names and values.
    // The list form keeps its order and can hold the same name more than once. In both forms the
    // values are read as texts.
    if (constants.IsArray()) {
        for (const Node& pair : constants.Items()) {
            const std::vector<Node> nv = pair.Items();
            if (nv.size() != 2) {
                pair.Fail("expected [name, value]");
                return;
            }
            o.constants.emplace_back(nv[0].AsString(), nv[1].AsString());
        }
    } else {
        for (const auto& [name, value] : constants.Members()) o.constants.emplace_back(name, value.AsString());
    }
    n.Done();
}

// The languages section.
void ReadLanguages(const Node& n, Languages& l) {
    l.head = n.U32("head", l.head);
    // A null item still takes its place in the list, so the keys after it keep their index.
    for (const Node& k : n.Get("keys").Items()) l.keys.push_back(k.IsNull() ? Text() : Text(k.AsString()));
    for (const Node& lang : n.Get("languages").Items()) {
        Language out;
        out.name = lang.Text("name", "");
        out.region = lang.Text("region", "");
        for (const Node& t : lang.Get("texts").Items()) out.texts.push_back(t.IsNull() ? Text() : Text(t.AsString()));
        lang.Done();
        l.languages.push_back(std::move(out));
    }
    n.Done();
}

// The image of a texture page: "solid", "checker", "file" or "hex".
std::vector<uint8_t> ReadPageData(Context& c, const Node& n) {
    // The forms are tried in a fixed order and the first one present is used: "solid", "checker",
    // "file", then "hex".
    if (n.Has("solid")) {
        const Node s = n.Get("solid");
        auto png = Png_Solid(s.U32("width", 16), s.U32("height", 16), s.U32("colour", 0xFFFFFFFF));
        s.Done();
        return png;
    }
    if (n.Has("checker")) {
        const Node s = n.Get("checker");
        const std::vector<Node> colours = s.Get("colours").Items();
        // Either colour can be left out: the first falls back to 0xFFFFFFFF and the second to
        // 0x000000FF.
        const uint32_t a = colours.size() > 0 ? static_cast<uint32_t>(colours[0].AsInt(0, UINT32_MAX)) : 0xFFFFFFFF;
        const uint32_t b = colours.size() > 1 ? static_cast<uint32_t>(colours[1].AsInt(0, UINT32_MAX)) : 0x000000FF;
        auto png = Png_Checker(s.U32("width", 16), s.U32("height", 16), s.U32("cell", 8), a, b);
        s.Done();
        return png;
    }
    if (n.Has("file")) {
        std::string data;
        // The result is not tested because Describe_ReadFile reports a failed read on the node
        // itself, which makes the whole description fail.
        Describe_ReadFile(c, n.Get("file"), data);
        return std::vector<uint8_t>(data.begin(), data.end());
    }
    // The bytes are stored as given and are not decoded here, so a page can hold data that is not
    // a valid image.
    if (n.Has("hex")) return n.Get("hex").AsHex();
    n.Fail("a texture page needs \"solid\", \"checker\", \"file\" or \"hex\"");
    return {};
}

// The texture pages and the texture-page entries.
void ReadTextures(Context& c, const Node& root) {
    for (const Node& n : root.Get("texture_pages").Items()) {
        TexturePage page;
        page.data = ReadPageData(c, n);
        page.flags = n.U32("flags", page.flags);
        page.mips = n.U32("mips", page.mips);
        n.Done();
        c.w.AddTexturePage(std::move(page));
    }
    for (const Node& n : root.Get("texture_entries").Items()) {
        // The lambda checks the 16-bit range before it narrows. It captures n by reference, so it
        // must stay inside the loop body.
        auto i16 = [&](const char* key, int16_t fallback) {
            const Node v = n.Get(key);
            return v.IsNull() ? fallback : static_cast<int16_t>(v.AsInt(INT16_MIN, INT16_MAX));
        };
        // For these four sizes a missing member has to stay distinct from 0, so the result is
        // unset instead of a fallback number.
        auto opt16 = [&](const char* key) -> std::optional<int16_t> {
            if (!n.Has(key)) return std::nullopt;
            return i16(key, 0);
        };
        TexturePageEntry e;
        e.x = i16("x", 0);
        e.y = i16("y", 0);
        e.width = i16("width", 0);
        e.height = i16("height", 0);
        e.x_offset = i16("x_offset", 0);
        e.y_offset = i16("y_offset", 0);
        e.target_width = opt16("target_width");
        e.target_height = opt16("target_height");
        e.frame_width = opt16("frame_width");
        e.frame_height = opt16("frame_height");
        // The page is given by its number in "texture_pages" and is 0 when left out.
        e.page = i16("page", 0);
        n.Done();
        c.w.AddPageEntry(e);
    }
}

// A mask: rows of '0'/'1' (or '.'/'#') texts, one per pixel row.
std::vector<uint8_t> ReadMask(const Node& n, int32_t width, int32_t height) {
    // The result holds one byte per pixel, row after row from the first. With a width of 3 and a
    // height of 2, the rows "010" and ".##" give 0, 1, 0, 0, 1, 1.
    std::vector<uint8_t> mask;
    const std::vector<Node> rows = n.Items();
    if (static_cast<int32_t>(rows.size()) != height) n.Fail("a mask needs one text per pixel row");
    for (const Node& r : rows) {
        const std::string row = r.AsString();
        // A row of the wrong length is reported but still added, so the mask has width times
        // height bytes only when nothing failed.
        if (static_cast<int32_t>(row.size()) != width) r.Fail("a mask row needs one character per pixel");
        // Only '1' and '#' count as set; any other character gives 0.
        for (char ch : row) mask.push_back(ch == '1' || ch == '#');
    }
    return mask;
}

// The sprites and backgrounds (frames and images name texture-page entries by number).
void ReadSprites(Context& c, const Node& root) {
    for (const Node& n : root.Get("sprites").Items()) {
        if (n.IsNull()) {
            // A null item takes an empty slot, which keeps the numbers of the later sprites equal
            // to their positions.
            c.w.AddSprite(std::nullopt);
            continue;
        }
        Sprite s;
        s.name = n.Text("name", std::nullopt);
        s.width = n.Int("width", 0);
        s.height = n.Int("height", 0);
        const std::vector<Node> box = n.Get("bbox").Items();  // [left, top, right, bottom]
        // The box is read only when it has exactly four items. An empty or missing list keeps the
        // defaults, and any other count is reported.
        if (box.size() == 4) {
            s.bbox_left = static_cast<int32_t>(box[0].AsInt(INT32_MIN, INT32_MAX));
            s.bbox_top = static_cast<int32_t>(box[1].AsInt(INT32_MIN, INT32_MAX));
            s.bbox_right = static_cast<int32_t>(box[2].AsInt(INT32_MIN, INT32_MAX));
            s.bbox_bottom = static_cast<int32_t>(box[3].AsInt(INT32_MIN, INT32_MAX));
        } else if (!box.empty()) {
            n.Get("bbox").Fail("expected [left, top, right, bottom]");
        }
        s.transparent = n.Bool("transparent", s.transparent);
        s.smooth = n.Bool("smooth", s.smooth);
        s.preload = n.Bool("preload", s.preload);
        s.bbox_mode = n.Int("bbox_mode", s.bbox_mode);
        s.collision_kind = n.Int("collision_kind", s.collision_kind);
        s.x_origin = n.Int("x_origin", 0);
        s.y_origin = n.Int("y_origin", 0);
        const std::string form = n.Str("form", "plain");
        // An unknown form is reported and s.form keeps its default, so the rest of the sprite is
        // still read.
        if (form == "plain") s.form = SpriteForm::Plain;
        else if (form == "counted") s.form = SpriteForm::Counted;
        else if (form == "extended") s.form = SpriteForm::Extended;
        else n.Get("form").Fail("expected \"plain\", \"counted\" or \"extended\"");
        s.type = n.Int("type", 0);
        s.playback_speed = n.Float("playback_speed", s.playback_speed);
        s.playback_speed_type = n.Int("playback_speed_type", 0);
        // A frame may be -1, but no lower number is accepted.
        for (const Node& f : n.Get("frames").Items()) s.frames.push_back(static_cast<int32_t>(f.AsInt(-1, INT32_MAX)));
        // ReadMask checks each mask against the size of the sprite, so "width" and "height" must
        // have been read by now.
        for (const Node& m : n.Get("masks").Items()) s.masks.push_back(ReadMask(m, s.width, s.height));
        if (n.Has("payload")) s.payload = n.Get("payload").AsHex();
        n.Done();
        c.w.AddSprite(std::move(s));
    }
    for (const Node& n : root.Get("backgrounds").Items()) {
        if (n.IsNull()) {
            c.w.AddBackground(std::nullopt);
            continue;
        }
        Background b;
        b.name = n.Text("name", std::nullopt);
        b.transparent = n.Bool("transparent", b.transparent);
        b.smooth = n.Bool("smooth", b.smooth);
        b.preload = n.Bool("preload", b.preload);
        b.page_entry = n.Int("page_entry", -1);
        b.tileset_version = n.Int("tileset_version", b.tileset_version);
        b.tile_width = n.Int("tile_width", 0);
        b.tile_height = n.Int("tile_height", 0);
        b.tile_border_x = n.Int("tile_border_x", 0);
        b.tile_border_y = n.Int("tile_border_y", 0);
        b.tile_columns = n.Int("tile_columns", 0);
        b.frames_per_tile = n.Int("frames_per_tile", 0);
        b.tile_count = n.Int("tile_count", 0);
        // The frame time is read as a full 64-bit number, which n.Int could not hold.
        if (n.Has("frame_time")) b.frame_time = n.Get("frame_time").AsInt(INT64_MIN, INT64_MAX);
        for (const Node& t : n.Get("tile_ids").Items()) b.tile_ids.push_back(static_cast<uint32_t>(t.AsInt(0, UINT32_MAX)));
        n.Done();
        c.w.AddBackground(std::move(b));
    }
}

// One raw chunk: its tag, padding and data items.
void ReadRawChunk(Context& c, const Node& n) {
    // The chunk joins the writer at once and is filled through this reference. When a bad item
    // ends the reading early, the part built so far stays there, and the description as a whole is
    // reported as failed.
    RawChunk& raw = c.w.AddRawChunk(n.Str("tag", ""));
    if (raw.tag.size() != 4) n.Get("tag").Fail("a raw chunk needs a 4-character \"tag\"");
    raw.pad = n.Bool("pad", true);
    Blob& b = raw.data;
    // Label names are local to one raw chunk, so two chunks can use the same name without a clash.
    std::map<std::string, Blob::Label> labels;
    auto label = [&](const std::string& name) {
        auto it = labels.find(name);
        // A label is created when its name is first met, whether by "label" or by "ref". A "ref"
        // can therefore stand before the "label" it points to, and both get the same Blob::Label.
        return it != labels.end() ? it->second : (labels[name] = b.NewLabel());
    };
    for (const Node& item : n.Get("data").Items()) {
        if (!item.IsObject()) {  // a plain number is a u32
            // The range covers signed and unsigned numbers alike: -1 and 4294967295 both store the
            // bytes of 0xFFFFFFFF.
            b.U32(static_cast<uint32_t>(item.AsInt(INT32_MIN, UINT32_MAX)));
            continue;
        }
        const auto members = item.Members();
        // With a single member per item, the order of the data follows the order of the list and
        // never that of an object's members.
        if (members.size() != 1) {
            item.Fail("a data item has exactly one member, such as {\"u32\": 5}");
            return;
        }
        const std::string& kind = members[0].first;
        const Node& v = members[0].second;
        // The small integer kinds accept both readings of their bits, so -1 and 255 write the same
        // byte. "zeros" stops at 16777216 bytes, so a mistyped count cannot ask for a huge block,
        // and "align" starts at 1 because no position can be aligned to 0.
        if (kind == "u8") b.U8(static_cast<uint8_t>(v.AsInt(INT8_MIN, UINT8_MAX)));
        else if (kind == "u16" || kind == "i16") b.U16(static_cast<uint16_t>(v.AsInt(INT16_MIN, UINT16_MAX)));
        else if (kind == "u32" || kind == "i32") b.U32(static_cast<uint32_t>(v.AsInt(INT32_MIN, UINT32_MAX)));
        else if (kind == "u64") b.U64(static_cast<uint64_t>(v.AsInt(INT64_MIN, INT64_MAX)));
        else if (kind == "f32") b.F32(static_cast<float>(v.AsNumber()));
        else if (kind == "string") b.String(v.IsNull() ? Text() : Text(v.AsString()));
        else if (kind == "hex") b.Bytes(v.AsHex());
        else if (kind == "zeros") b.Zeros(static_cast<size_t>(v.AsInt(0, 1 << 24)));
        else if (kind == "align") b.Align(static_cast<size_t>(v.AsInt(1, 4096)));
        else if (kind == "label") b.Mark(label(v.AsString()));
        else if (kind == "ref") b.Ref(label(v.AsString()));
        else if (kind == "page_entry") b.PageEntryRef(static_cast<int32_t>(v.AsInt(-1, INT32_MAX)));
        else if (kind == "bytecode") {
            const std::vector<Node> at = v.Items();
            if (at.size() != 2) {
                v.Fail("expected [code, offset]");
                return;
            }
            // The code is found by DescribeCode_Ref, so raw chunks have to be read after the code
            // section.
            b.BytecodeRef(DescribeCode_Ref(c, at[0]), at[1].AsInt(0, INT32_MAX));
        } else {
            item.Fail("unknown data item \"" + kind + "\"");
            return;
        }
    }
    // A label that was named but never marked has no position, and a reference to it could not be
    // resolved. A label serves as an index into label_positions, so the inner loop searches the
    // map for the name that belongs to index i and puts it in the message.
    for (size_t i = 0; i < b.label_positions.size(); ++i)
        if (!b.label_positions[i])
            for (const auto& [name, l] : labels)
                if (l == i) n.Get("data").Fail("label \"" + name + "\" is referred to but never placed");
    n.Done();
}

// The corruption hooks.
void ReadCorruption(const Node& n, Corruption& c) {
    // The hooks are set only when given, because 0 is a usable value for a length: "truncate": 0
    // must differ from having no "truncate".
    if (n.Has("form_length")) c.form_length = n.U32("form_length", 0);
    // A length may be negative and is stored as its 32-bit pattern, so -1 becomes 4294967295. The
    // list keeps the tags as they were written.
    for (const auto& [tag, length] : n.Get("chunk_lengths").Members())
        c.chunk_lengths.emplace_back(tag, static_cast<uint32_t>(length.AsInt(INT32_MIN, UINT32_MAX)));
    for (const Node& p : n.Get("patches").Items()) {
        c.patches.emplace_back(p.U32("offset", 0), p.Get("hex").AsHex());
        p.Done();
    }
    if (n.Has("trailing")) c.trailing = n.Get("trailing").AsHex();
    if (n.Has("truncate")) c.truncate = n.U32("truncate", 0);
    n.Done();
}

// The sounds: [{"name", "file" (a WAV image or Ogg data, stored in AUDO), "flags", "extension",
// "file_name", "effects", "volume", "pan", "group"} or null].
void ReadSounds(Context& c, const Node& list) {
    for (const Node& n : list.Items()) {
        if (n.IsNull()) {
            c.w.AddSound(std::nullopt);
            continue;
        }
        Sound s;
        s.name = n.Text("name", "");
        s.flags = n.Int("flags", s.flags);
        s.extension = n.Text("extension", s.extension);
        // If no "file_name" is given, the default from Sound stays.
        if (n.Has("file_name")) s.file_name = n.Text("file_name", std::nullopt);
        s.effects = n.Int("effects", s.effects);
        s.volume = n.Float("volume", s.volume);
        s.pan = n.Float("pan", s.pan);
        s.group = n.Int("group", s.group);
        std::string data;
        // Audio is added only when a file is named and its read succeeds; otherwise audio_index
        // keeps its default. A failed read is already reported by Describe_ReadFile.
        if (n.Has("file") && Describe_ReadFile(c, n.Get("file"), data))
            s.audio_index = c.w.AddAudio(std::vector<uint8_t>(data.begin(), data.end()));
        n.Done();
        c.w.AddSound(s);
    }
}

// Merges `from` into `into`: lists appended, objects merged member by member; false (with the
// member's path in `error`) when a plain value is given twice.
bool MergeJson(json_object* into, json_object* from, const std::string& path, std::string& error) {
    json_object_object_foreach(from, key, val) {
        json_object* have = nullptr;
        if (!json_object_object_get_ex(into, key, &have)) {
            // json_object_object_add takes over one reference, so json_object_get adds one for it.
            // Without it, the value would be freed along with `from` while `into` still held it.
            json_object_object_add(into, key, json_object_get(val));
            continue;
        }
        if (json_object_is_type(have, json_type_array) && json_object_is_type(val, json_type_array)) {
            // The list items need an extra reference too, for the same reason. They are added
            // after those already there, so items from an earlier file keep their positions and
            // the later ones are numbered after them.
            for (size_t i = 0; i < json_object_array_length(val); ++i)
                json_object_array_add(have, json_object_get(json_object_array_get_idx(val, i)));
        } else if (json_object_is_type(have, json_type_object) && json_object_is_type(val, json_type_object)) {
            // The path grows with each level, so a tag given in two headers is reported as
            // ".header.tag: given twice".
            if (!MergeJson(have, val, path + "." + key, error)) return false;
        } else {
            // This also covers a list that meets an object, a null on either side, and two equal
            // values. What was merged before the clash stays in `into`, so the caller must drop it
            // on failure.
            error = path + "." + key + ": given twice";
            return false;
        }
    }
    return true;
}

// Reads a parsed description into the writer through the context.
bool ReadDescription(json_object* json, Context& c, std::string& error) {
    Writer& writer = c.w;
    Walk walk;
    // The nodes share one Walk, where their failures end up, so the sections below need no result
    // of their own to check.
    Node root(json, "", &walk);
    if (!root.IsObject()) root.Fail("the description must be a JSON object");
    // The header node is kept because "room_order" is read from it further down, once the rooms
    // exist. That is also why ReadHeader leaves the call of Done to this function.
    const Node header = root.Get("header");
    ReadHeader(c, header);
    ReadOptions(root.Get("options"), writer.options);
    ReadLanguages(root.Get("languages"), writer.languages);
    writer.code_layout = ReadLayout(root.Get("code_layout"), writer.code_layout);
    writer.refs_layout = ReadLayout(root.Get("refs_layout"), writer.refs_layout);
    // Code is read before objects, rooms and raw chunks, because all three refer to it through
    // DescribeCode_Ref.
    DescribeCode_Read(c, root);
    // The names of all the objects must be in place before their parents and collision events are
    // resolved, and the rooms need them as well for instances and views.
    DescribeObjects_Declare(c, root.Get("objects"));
    DescribeObjects_Read(c, root.Get("objects"));
    DescribeCode_ReadTimelines(c, root.Get("timelines"));
    DescribeRooms_Read(c, root.Get("rooms"));
    // The order can name rooms, so it has to wait for DescribeRooms_Read. Without the member, the
    // header's room order is left as it was.
    if (header.Has("room_order")) {
        std::vector<int32_t> order;
        for (const Node& r : header.Get("room_order").Items()) order.push_back(DescribeRooms_Ref(c, r));
        writer.header.room_order = order;
    }
    header.Done();
    ReadTextures(c, root);
    ReadSprites(c, root);
    DescribeFonts_Read(c, root);
    ReadSounds(c, root.Get("sounds"));
    for (const Node& s : root.Get("strings").Items()) writer.strings.push_back(s.AsString());
    for (const Node& r : root.Get("raw_chunks").Items()) ReadRawChunk(c, r);
    ReadCorruption(root.Get("corrupt"), writer.corruption);
    for (const Node& t : root.Get("chunk_order").Items()) writer.chunk_order.push_back(t.AsString());
    writer.form_reversed = root.Bool("form_reversed", false);
    root.Done();
    // Failures do not stop the sections above, so the writer may be partly filled when this
    // returns false and should not be used then.
    error = walk.error;
    return error.empty();
}

}  // namespace

// The path of a named file: absolute as given, else in the base folder or the first search folder.
std::string Describe_FindFile(const Context& c, const std::string& name) {
    // The empty test guards name[0]. An absolute name skips the search and is returned without
    // checking that the file exists.
    if (!name.empty() && name[0] == '/') return name;
    const std::string own = c.base_dir + "/" + name;
    if (std::filesystem::is_regular_file(own)) return own;
    // The folders are tried in their order, so a file in an earlier one hides a file of the same
    // name in a later one, and the base folder hides them all.
    for (const std::string& dir : c.search_dirs)
        if (std::filesystem::is_regular_file(dir + "/" + name)) return dir + "/" + name;
    // If nothing was found, the path in the base folder is returned all the same. A returned path
    // is therefore no proof that the file exists; the caller learns that when it reads it.
    return own;
}

// Reads the file that `n` names: relative to the base folder, then to each search folder.
bool Describe_ReadFile(const Context& c, const Node& n, std::string& bytes) {
    const std::string name = n.AsString();
    // Fail runs only when the read did not succeed, and its result then becomes the return value.
    return Files_Read(Describe_FindFile(c, name), bytes) || n.Fail("cannot read " + name);
}

// Reads a description text into the writer.
bool Description_Parse(const std::string& text, const std::string& base_dir, Writer& writer, std::string& error) {
    json_object* json = Json_Parse(text, error);
    if (!json) return false;
    // The search folder list is empty here, so relative names are looked up in base_dir alone.
    Context c{writer, base_dir, {}};
    const bool ok = ReadDescription(json, c, error);
    // The tree is released only after ReadDescription has returned, because the nodes made there
    // point into it. The error is a string of its own and outlives it.
    json_object_put(json);
    return ok;
}

// Reads a description file.
bool Description_LoadFile(const std::string& path, Writer& writer, std::string& error) {
    std::string text;
    if (!Files_Read(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    const size_t slash = path.find_last_of('/');
    // The base folder is the part before the last slash: "a/b/game.json" gives "a/b", and
    // "game.json" gives ".". For "/game.json" it is empty, and the slash that Describe_FindFile
    // adds turns it back into the root.
    if (!Description_Parse(text, slash == std::string::npos ? "." : path.substr(0, slash), writer, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Reads several description files as one.
bool Description_LoadFiles(const std::vector<std::string>& paths, const std::vector<std::string>& search_dirs,
                           Writer& writer, std::string& error) {
    // The loop below uses a non-empty error as its sign of failure, so a text left over from an
    // earlier call would make the first file fail.
    error.clear();
    if (paths.empty()) {
        error = "no description given";
        return false;
    }
    json_object* merged = json_object_new_object();
    bool ok = true;
    for (const std::string& path : paths) {
        std::string text;
        // It starts as null because the file may turn out to be unreadable, and json_object_put
        // accepts null.
        json_object* json = nullptr;
        if (!Files_Read(path, text)) error = "cannot be read";
        else if ((json = Json_Parse(text, error)) && !json_object_is_type(json, json_type_object))
            error = "the description must be a JSON object";
        // The result of MergeJson can be ignored, since it fills `error` whenever it returns false
        // and that is tested below.
        if (json && error.empty()) MergeJson(merged, json, "", error);
        // This drops only this file's own reference. The values that MergeJson took over hold a
        // second one and live on in `merged`.
        json_object_put(json);
        if (!error.empty()) {
            error = path + ": " + error;
            ok = false;
            break;
        }
    }
    // The writer is touched only after all the files have been parsed and merged, so a fault in
    // reading or merging one of them leaves it unchanged.
    if (ok) {
        const std::string& first = paths[0];
        const size_t slash = first.find_last_of('/');
        // The folder of the first file is the base for the whole merged description. A relative
        // name in a later file is not looked up beside that file, unless its folder is the base or
        // is in search_dirs.
        Context c{writer, slash == std::string::npos ? "." : first.substr(0, slash), search_dirs};
        ok = ReadDescription(merged, c, error);
    }
    // The merged tree is released on success and on failure alike, which is why the loop leaves by
    // break and not by return.
    json_object_put(merged);
    return ok;
}

}  // namespace sqdata
