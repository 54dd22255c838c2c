// datafile/sprites.cpp: the sprite table (SPRT) and the background table (BGND).
#include "datafile/emit.h"

namespace datafile {

namespace {

// One mask packed into rows of ceil(width / 8) bytes, first pixel in the top bit.
void PackMask(Blob& blob, const std::vector<uint8_t>& mask, int32_t width, int32_t height) {
    // Rounds up to whole bytes: a width of 10 gives (10 + 7) / 8 = 2 bytes per row.
    const int32_t row = (width + 7) / 8;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t b = 0; b < row; ++b) {
            uint8_t byte = 0;
            for (int32_t bit = 0; bit < 8; ++bit) {
                const int64_t x = int64_t(b) * 8 + bit;
                const size_t at = size_t(int64_t(y) * width + x);
                // The test on x keeps the padding bits of a row at zero. With width 10, the second
                // byte of row 0 covers x 8 to 15, and without the test x = 10 would read mask[10],
                // the first pixel of row 1.
                if (x < width && at < mask.size() && mask[at]) byte |= uint8_t(0x80 >> bit);
            }
            blob.U8(byte);
        }
}

// The frame data of a bitmap sprite: (count,) entry offsets, mask count, packed masks.
void EmitFrames(Blob& blob, const Sprite& s, bool counted) {
    if (counted) blob.U32(static_cast<uint32_t>(s.frames.size()));
    // These are references, not offsets: Build turns them into absolute positions once it has
    // placed the TPAG chunk.
    for (int32_t f : s.frames) blob.PageEntryRef(f);
    blob.U32(static_cast<uint32_t>(s.masks.size()));
    for (const auto& m : s.masks) PackMask(blob, m, s.width, s.height);
}

}  // namespace

// Writes SPRT: the slot list, then per sprite the fixed fields and its frames.
bool Sprites_Emit(Plan& plan, Blob& blob) {
    const auto& sprites = plan.w.sprites;
    std::vector<Blob::Label> labels = Emit_Slots(blob, sprites);
    for (size_t i = 0; i < sprites.size(); ++i) {
        if (!sprites[i]) continue;
        const Sprite& s = *sprites[i];
        // An index of -1 passes, so with 5 page entries the accepted range is -1 to 4. Checking
        // here lets the message name the sprite, where the later resolution step could name only
        // the chunk.
        for (int32_t f : s.frames)
            if (f < -1 || f >= static_cast<int32_t>(plan.w.page_entries.size()))
                return plan.Fail(Emit_RecordName("sprites", i, s.name) + ": frame names texture-page entry " +
                                 std::to_string(f) + ", which the file lacks");
        // Masks come in with one byte per pixel: a 10 x 4 sprite needs 40 bytes, which PackMask
        // turns into 2 x 4 = 8. The check applies to every form, even one that writes no masks.
        for (const auto& m : s.masks)
            if (m.size() != size_t(int64_t(s.width) * s.height))
                return plan.Fail(Emit_RecordName("sprites", i, s.name) + ": a mask needs width x height bytes");
        // Padding must come before the mark, so that the slot's offset points at the name and not
        // at the padding.
        blob.Align(4);
        blob.Mark(labels[i]);
        blob.String(s.name);
        for (int32_t v : {s.width, s.height, s.bbox_left, s.bbox_right, s.bbox_bottom, s.bbox_top})
            blob.I32(v);
        blob.Bool32(s.transparent);
        blob.Bool32(s.smooth);
        blob.Bool32(s.preload);
        blob.I32(s.bbox_mode);
        blob.I32(s.collision_kind);
        blob.I32(s.x_origin);
        blob.I32(s.y_origin);
        // The word written first differs by form: the frame count itself, 0 with the count
        // following, or -1 ahead of a version and type.
        switch (s.form) {
        case SpriteForm::Plain:
            blob.I32(static_cast<int32_t>(s.frames.size()));
            EmitFrames(blob, s, false);
            break;
        case SpriteForm::Counted:
            blob.I32(0);
            EmitFrames(blob, s, true);
            break;
        case SpriteForm::Extended:
            blob.I32(-1);
            blob.U32(1);  // version
            blob.I32(s.type);
            if (plan.v2) {
                blob.F32(s.playback_speed);
                blob.I32(s.playback_speed_type);
            }
            // Only type 0 writes frames and masks here, with a leading count just for version-2
            // data. Other types write their payload bytes as they stand.
            if (s.type == 0)
                EmitFrames(blob, s, plan.v2);
            else
                blob.Bytes(s.payload);
            break;
        }
    }
    return true;
}

// Writes BGND: the slot list, then per background its flags, page entry and (version-2 data)
// its tile set.
bool Backgrounds_Emit(Plan& plan, Blob& blob) {
    const auto& backgrounds = plan.w.backgrounds;
    std::vector<Blob::Label> labels = Emit_Slots(blob, backgrounds);
    for (size_t i = 0; i < backgrounds.size(); ++i) {
        if (!backgrounds[i]) continue;
        const Background& b = *backgrounds[i];
        if (b.page_entry < -1 || b.page_entry >= static_cast<int32_t>(plan.w.page_entries.size()))
            return plan.Fail(Emit_RecordName("backgrounds", i, b.name) + ": texture-page entry " +
                             std::to_string(b.page_entry) + " is not in the file");
        blob.Align(4);
        blob.Mark(labels[i]);
        blob.String(b.name);
        blob.Bool32(b.transparent);
        blob.Bool32(b.smooth);
        blob.Bool32(b.preload);
        blob.PageEntryRef(b.page_entry);
        // Without version-2 data the record ends after the page entry.
        if (!plan.v2) continue;
        blob.I32(b.tileset_version);
        // The closing 0 in the list is a constant eighth word, not a field of the background.
        for (int32_t v : {b.tile_width, b.tile_height, b.tile_border_x, b.tile_border_y, b.tile_columns,
                          b.frames_per_tile, b.tile_count, 0})
            blob.I32(v);
        blob.U64(static_cast<uint64_t>(b.frame_time));
        // The ids follow without a length word of their own.
        for (uint32_t t : b.tile_ids) blob.U32(t);
    }
    return true;
}

}  // namespace datafile
