// datafile/dump.cpp: the data file listing: a bounds-checked view of the file and one lister
// per chunk kind, choosing layouts the way the engine's readers do (format version, version-2
// data, the OPTN marker word).
#include "datafile/dump.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace datafile {

namespace {

// Bounds-checked little-endian view of the file; out-of-range reads give 0 and mark damage.
class View {
public:
    explicit View(const std::vector<uint8_t>& file) : f_(file) {}
    // The sum is taken in 64 bits, so an offset near the top of the 32-bit range cannot wrap to a
    // small value inside this check.
    bool Has(uint64_t at, uint64_t size) const { return at + size <= f_.size(); }
    uint32_t U32(uint64_t at) {
        // A failed read still yields a value, so a lister carries on and prints zeros instead of
        // stopping in the middle of a record.
        if (!Has(at, 4)) return Bad();
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(f_[at + i]) << (8 * i);
        return v;
    }
    int32_t I32(uint64_t at) { return static_cast<int32_t>(U32(at)); }
    int16_t I16(uint64_t at) {
        if (!Has(at, 2)) return static_cast<int16_t>(Bad());
        return static_cast<int16_t>(f_[at] | (f_[at + 1] << 8));
    }
    uint8_t U8(uint64_t at) { return Has(at, 1) ? f_[at] : static_cast<uint8_t>(Bad()); }
    float F32(uint64_t at) {
        uint32_t bits = U32(at);
        float v;
        // Copies the bit pattern instead of converting the number: the bits 0x3F800000 become 1.0.
        std::memcpy(&v, &bits, 4);
        return v;
    }
    // A string reference as quoted text, "null" for 0, or a note for a bad offset.
    std::string Str(uint32_t offset) {
        // Offset 0 means an absent text, the value Blob::String writes for one, so it is not
        // treated as damage.
        if (offset == 0) return "null";
        std::string s = "\"";
        for (uint64_t i = offset;; ++i) {
            // A text that reaches the end of the file without a zero byte is replaced by the note
            // as a whole; the part read so far is dropped.
            if (i >= f_.size()) return "<bad string @" + std::to_string(offset) + ">";
            if (f_[i] == 0) break;
            // The limit counts the opening quote and the escapes. It is tested after the
            // terminator, so a plain text of exactly 200 characters is shown whole and one of 201
            // is cut to 200 plus the dots.
            if (s.size() > 200) return s + "...\"";
            const char c = static_cast<char>(f_[i]);
            // Quotes and backslashes are escaped so that the closing quote of the listing stays
            // unambiguous. Control bytes become hex, a newline for example \x0A, which keeps each
            // text on one line; bytes from 127 up pass through unchanged.
            if (c == '"' || c == '\\') s += '\\';
            if (f_[i] < 32) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", f_[i]);
                s += hex;
            } else {
                s += c;
            }
        }
        return s + "\"";
    }
    std::string Tag(uint64_t at) {
        if (!Has(at, 4)) return "????";
        std::string t;
        // Bytes outside printable ASCII become '?', so a tag can be printed and compared whatever
        // the file holds. Such a byte can no longer be recognised from the result.
        for (int i = 0; i < 4; ++i) t += (f_[at + i] >= 32 && f_[at + i] < 127) ? char(f_[at + i]) : '?';
        return t;
    }
    size_t Size() const { return f_.size(); }
    // Set by the numeric reads through Bad and not cleared again; DataFile_Dump looks at it once,
    // after all listing is done. Str and Tag report trouble in their own text and leave it alone.
    bool damaged = false;

private:
    uint32_t Bad() {
        damaged = true;
        return 0;
    }
    // A reference, not a copy: the file vector has to outlive the view and the Dump that holds it.
    const std::vector<uint8_t>& f_;
};

// Appends a blank and a word to a line under construction.
void AddWord(std::string& line, const std::string& word) {
    // The blank comes before the word, so a list built this way starts with one. Formats therefore
    // put %s directly after the colon, and an empty list leaves nothing behind it.
    line += ' ';
    line += word;
}

// The listing being built, with the settings found in the header.
struct Dump {
    explicit Dump(const std::vector<uint8_t>& file) : v(file) {}
    View v;
    std::string out;
    // These defaults hold when no header chunk sets them; they select the newer layouts.
    int version = 15;
    bool v2 = true;

    // Appends one formatted line with the given indent.
    void Line(int indent, const char* format, ...) __attribute__((format(printf, 3, 4))) {
        // vsnprintf cuts the formatted text at 1023 characters, so a very long list of words ends
        // early in the listing. The indent and the newline are added outside the buffer and are
        // not affected by the cut.
        char buf[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buf, sizeof buf, format, args);
        va_end(args);
        out.append(static_cast<size_t>(indent) * 2, ' ');
        out += buf;
        out += '\n';
    }
    // Number of entries of a pointer list at `at`, capped by what the file can hold.
    uint32_t Count(uint64_t at) {
        uint32_t n = v.U32(at);
        // A list entry takes at least 4 bytes, so a 100-byte file cannot hold more than 25. A
        // larger count is reported and becomes 0, which makes the caller's loop do nothing instead
        // of running through billions of failed reads.
        if (n > v.Size() / 4) {
            Line(2, "<count %u does not fit the file>", n);
            return 0;
        }
        return n;
    }
};

// Lists a slot table: a title line, "[i] empty" for offset 0, `entry` (index, offset) else.
template <typename F>
void ListSlots(Dump& d, uint64_t p, const char* title, F entry) {
    const uint32_t n = d.Count(p);
    d.Line(1, "%s (%u)", title, n);
    for (uint32_t i = 0; i < n; ++i) {
        // Slot i lies after the count word, at p + 4 + 4 * i, and holds an absolute file offset.
        // Empty slots are still printed, so the bracketed number stays the index that other
        // records use.
        const uint32_t e = d.v.U32(p + 4 + 4 * i);
        if (e == 0)
            d.Line(2, "[%u] empty", i);
        else
            entry(i, e);
    }
}

// GEN8, GEN7, GENL.
void ListHeader(Dump& d, uint64_t p) {
    View& v = d.v;
    // Taken from this chunk's own second byte rather than from d.version, so each header chunk is
    // listed by its own format.
    const int ver = v.U8(p + 1);
    if (ver >= 8)  // format 7 and below keep the room order where the major version would be
        d.Line(1, "format version %d, major version %u, debug byte %d", ver, v.U32(p + 44), v.U8(p));
    else
        d.Line(1, "format version %d, debug byte %d", ver, v.U8(p));
    d.Line(1, "config %s, project %s", v.Str(v.U32(p + 8)).c_str(), v.Str(v.U32(p + 40)).c_str());
    d.Line(1, "last instance id %d, last tile id %d, game id %u", v.I32(p + 12), v.I32(p + 16),
           v.U32(p + 20));
    // Fields were appended as the format grew, so each one is read only from the version that has
    // it; in an older header the same offset already belongs to later data.
    if (ver >= 8)
        d.Line(1, "window %u x %u, info flags 0x%X", v.U32(p + 60), v.U32(p + 64), v.U32(p + 68));
    if (ver >= 10) d.Line(1, "display name %s", v.Str(v.U32(p + 100)).c_str());
    if (ver >= 13) d.Line(1, "steam app id %d", v.I32(p + 120));
    if (ver >= 14) d.Line(1, "debugger port %d", v.I32(p + 124));
    // The room order follows the last fixed field, so its start moves with the version. In version
    // 13 the app id at 120 is the last field and the list starts at 124; version 14 adds the port
    // at 124 and pushes the list to 128.
    const uint64_t order = ver <= 7 ? 44 : ver <= 9 ? 100 : ver == 10 ? 104 : ver == 11 ? 112
                         : ver == 12 ? 120 : ver == 13 ? 124 : 128;
    const uint32_t n = d.Count(p + order);
    std::string rooms;
    for (uint32_t i = 0; i < n; ++i) AddWord(rooms, std::to_string(v.I32(p + order + 4 + 4 * i)));
    d.Line(1, "room order (%u):%s", n, rooms.c_str());
    // This field lies behind the variable-length room order, 40 bytes after its last id. With
    // version 14 and 3 rooms that is 128 + 4 + 12 + 40, or p + 184.
    if (ver >= 14 && d.v2)
        d.Line(1, "game speed %g", v.F32(p + order + 4 + 4 * n + 40));
}

// OPTN in either layout.
void ListOptions(Dump& d, uint64_t p) {
    View& v = d.v;
    uint64_t constants;
    // The sign of the first word tells the layouts apart: a negative value is the marker of the
    // newer one, while the older one starts directly with its option words.
    if (v.I32(p) < 0) {
        // The flags are 64 bits wide, stored as two words with the low half first.
        d.Line(1, "newer layout, version %d, flags 0x%llX", v.I32(p + 4),
               static_cast<unsigned long long>(v.U32(p + 8)) |
                   static_cast<unsigned long long>(v.U32(p + 12)) << 32);
        d.Line(1, "number %d, window colour 0x%06X, numbers %d %d %d %d %d, text %s, option %d",
               v.I32(p + 16), v.U32(p + 20), v.I32(p + 24), v.I32(p + 28), v.I32(p + 32),
               v.I32(p + 36), v.I32(p + 40), v.Str(v.U32(p + 52)).c_str(), v.I32(p + 56));
        constants = p + 60;
    } else {
        std::string words;
        // The older layout is 35 plain words, 140 bytes, which is why its constants start at p +
        // 140.
        for (int i = 0; i < 35; ++i) AddWord(words, std::to_string(v.I32(p + 4 * i)));
        d.Line(1, "older layout, words:%s", words.c_str());
        constants = p + 140;
    }
    // Both layouts end in the same constants table: a count, then 8-byte pairs of name and value
    // string references.
    const uint32_t n = d.Count(constants);
    d.Line(1, "constants (%u)", n);
    for (uint32_t i = 0; i < n; ++i)
        d.Line(2, "%s = %s", v.Str(v.U32(constants + 4 + 8 * i)).c_str(),
               v.Str(v.U32(constants + 8 + 8 * i)).c_str());
}

// LANG.
void ListLanguages(Dump& d, uint64_t p) {
    View& v = d.v;
    // The language count comes first, but the key names are stored before the language records, so
    // both counts are needed to find anything behind the 12-byte head.
    const uint32_t langs = d.Count(p + 4), keys = d.Count(p + 8);
    d.Line(1, "%u languages, %u keys", langs, keys);
    for (uint32_t k = 0; k < keys; ++k) d.Line(2, "key %u: %s", k, v.Str(v.U32(p + 12 + 4 * k)).c_str());
    // Each language record has a name, a region and one text per key. With 3 keys the first record
    // starts at p + 24 and each takes 20 bytes. The texts are in key order, so line k of a
    // language belongs to key k.
    uint64_t rec = p + 12 + 4ull * keys;
    for (uint32_t l = 0; l < langs; ++l, rec += 8 + 4ull * keys) {
        d.Line(2, "language %u: %s region %s", l, v.Str(v.U32(rec)).c_str(), v.Str(v.U32(rec + 4)).c_str());
        for (uint32_t k = 0; k < keys; ++k) d.Line(3, "%s", v.Str(v.U32(rec + 8 + 4 * k)).c_str());
    }
}

// STRG.
void ListStrings(Dump& d, uint64_t p) {
    const uint32_t n = d.Count(p);
    d.Line(1, "strings (%u)", n);
    for (uint32_t i = 0; i < n; ++i) {
        // The slot points at the first character of the text, so the printed @ offset is the value
        // that string references elsewhere in the file contain.
        const uint32_t at = d.v.U32(p + 4 + 4 * i);
        d.Line(2, "[%u] @%u %s", i, at, d.v.Str(at).c_str());
    }
}

// CODE in the layout of the header's format version.
void ListCode(Dump& d, uint64_t p) {
    View& v = d.v;
    const uint32_t n = d.Count(p);
    d.Line(1, "code entries (%u)", n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t e = v.U32(p + 4 + 4 * i);
        // In the older layout the bytecode directly follows the name and the length word.
        uint64_t code = e + 8;
        std::string extra;
        if (d.version > 14) {
            // The newer layout stores a signed distance counted from the address of the distance
            // word itself. Code_Emit writes 8 for an entry with its own bytecode, which gives e +
            // 20, the end of the 20-byte head; an entry sharing earlier bytecode has a negative
            // distance.
            code = e + 12 + static_cast<int64_t>(v.I32(e + 12));
            // One word packs two 16-bit numbers, locals in the low half and arguments in the high
            // half: 0x00020005 is 5 locals and 2 arguments.
            extra = ", locals " + std::to_string(v.U32(e + 8) & 0xFFFF) + ", arguments " +
                    std::to_string(v.U32(e + 8) >> 16) + (v.U32(e + 16) ? ", shared" : "");
        }
        d.Line(2, "[%u] %s, %u bytes at %llu%s", i, v.Str(v.U32(e)).c_str(), v.U32(e + 4),
               static_cast<unsigned long long>(code), extra.c_str());
    }
}

// VARI or FUNC entries: name, kind and id (newer VARI), occurrences.
void ListReferences(Dump& d, uint64_t p, uint64_t end, bool vari) {
    View& v = d.v;
    const bool newer = d.version > 14;
    uint64_t at = p;
    // Only the newer FUNC stores an entry count. In the other layouts the entries simply fill the
    // chunk, so the count stays unlimited and the end test in the loop stops it.
    uint32_t count = UINT32_MAX;
    if (newer && vari) {
        d.Line(1, "globals %u, instances %u, locals %u", v.U32(p), v.U32(p + 4), v.U32(p + 8));
        at += 12;
    } else if (newer) {
        count = d.Count(p);
        at += 4;
    }
    const uint64_t size = newer && vari ? 20 : 12;
    // An entry must fit completely before the chunk's end, so leftover bytes shorter than one
    // entry are not listed.
    for (uint32_t i = 0; i < count && at + size <= end; ++i, at += size) {
        const uint32_t name = v.U32(at);
        // A zero name ends the newer VARI list, so that zero bytes after the last entry do not
        // show up as a variable.
        if (newer && vari && name == 0) break;
        std::string kind;
        if (newer && vari) kind = " kind " + std::to_string(v.I32(at + 4)) + " id " + std::to_string(v.I32(at + 8));
        // The occurrence count and the first occurrence are the last two words in both sizes, at
        // +12 of a 20-byte entry and at +4 of a 12-byte one.
        const uint64_t occ = at + size - 8;
        d.Line(2, "[%u] %s%s, %u occurrences from %u", i, v.Str(name).c_str(), kind.c_str(),
               v.U32(occ), v.U32(occ + 4));
    }
    // The locals table starts where the function loop left `at`, so it depends on that loop having
    // consumed exactly `count` entries.
    if (newer && !vari && at + 4 <= end) {
        const uint32_t records = d.Count(at);
        d.Line(1, "code locals (%u)", records);
        at += 4;
        for (uint32_t r = 0; r < records; ++r) {
            const uint32_t n = d.Count(at);
            std::string names;
            // After the local count and the code name come pairs of index and name; starting at
            // +12 skips the index word of the first pair. A record with 2 locals takes 8 + 16 = 24
            // bytes.
            for (uint32_t j = 0; j < n; ++j) AddWord(names, v.Str(v.U32(at + 12 + 8 * j)));
            d.Line(2, "%s:%s", v.Str(v.U32(at + 4)).c_str(), names.c_str());
            at += 8 + 8ull * n;
        }
    }
}

// SCPT.
void ListScripts(Dump& d, uint64_t p) {
    ListSlots(d, p, "scripts", [&](uint32_t i, uint32_t e) {
        d.Line(2, "[%u] %s, code %d", i, d.v.Str(d.v.U32(e)).c_str(), d.v.I32(e + 4));
    });
}

// EXTN: each package, its files and their functions.
void ListExtensions(Dump& d, uint64_t p) {
    View& v = d.v;
    ListSlots(d, p, "extension packages", [&](uint32_t i, uint32_t e) {
        d.Line(2, "[%u] %s", i, v.Str(v.U32(e)).c_str());
        // The file list is part of the package record itself, with its count at +12 and its
        // offsets from +16; each file record holds its function list the same way from +16. Empty
        // slots at both levels are skipped without a line.
        const uint32_t files = d.Count(e + 12);
        for (uint32_t f = 0; f < files; ++f) {
            const uint32_t file = v.U32(e + 16 + 4 * f);
            if (file == 0) continue;
            // The record stores the final function's name before the init function's, so the two
            // are read in the reverse of the printed order.
            d.Line(3, "file %s, init %s, final %s, kind %d", v.Str(v.U32(file)).c_str(), v.Str(v.U32(file + 8)).c_str(),
                   v.Str(v.U32(file + 4)).c_str(), v.I32(file + 12));
            const uint32_t functions = d.Count(file + 16);
            for (uint32_t n = 0; n < functions; ++n) {
                const uint32_t fn = v.U32(file + 20 + 4 * n);
                if (fn == 0) continue;
                d.Line(4, "function %s (%s) id %d kind %d returns %d, %d arguments", v.Str(v.U32(fn)).c_str(),
                       v.Str(v.U32(fn + 16)).c_str(), v.I32(fn + 4), v.I32(fn + 8), v.I32(fn + 12), v.I32(fn + 20));
            }
        }
    });
}

// SPRT: name, size, origin, box and frame count of each sprite.
void ListSprites(Dump& d, uint64_t p) {
    ListSlots(d, p, "sprites", [&](uint32_t i, uint32_t e) {
        View& v = d.v;
        // The box is stored as left, right, bottom, top from +12 on and printed as two corners.
        // The stored words 2, 30, 40, 5 give "box 2,5..30,40".
        d.Line(2, "[%u] %s, %dx%d origin %d,%d box %d,%d..%d,%d mode %d kind %d frames %d", i,
               v.Str(v.U32(e)).c_str(), v.I32(e + 4), v.I32(e + 8), v.I32(e + 48), v.I32(e + 52), v.I32(e + 12),
               v.I32(e + 24), v.I32(e + 16), v.I32(e + 20), v.I32(e + 40), v.I32(e + 44), v.I32(e + 56));
    });
}

// BGND: name and page entry of each background.
void ListBackgrounds(Dump& d, uint64_t p) {
    ListSlots(d, p, "backgrounds", [&](uint32_t i, uint32_t e) {
        // The page entry is an absolute file offset, not an index; look for the same @ number in
        // the output of ListPageEntries.
        d.Line(2, "[%u] %s, entry @%u", i, d.v.Str(d.v.U32(e)).c_str(), d.v.U32(e + 16));
    });
}

// FONT: name, face, size, range, page entry and glyph count of each font.
void ListFonts(Dump& d, uint64_t p) {
    ListSlots(d, p, "fonts", [&](uint32_t i, uint32_t e) {
        View& v = d.v;
        // One word packs the first character in its low 16 bits, the charset in the next 8 and the
        // aa setting plus one in the top 8, so a top byte of 0 is printed as aa -1.
        const uint32_t w = v.U32(e + 20);
        d.Line(2, "[%u] %s, face %s size %d bold %d italic %d chars %u..%d charset %u aa %d entry @%u glyphs %u", i,
               v.Str(v.U32(e)).c_str(), v.Str(v.U32(e + 4)).c_str(), v.I32(e + 8), v.I32(e + 12), v.I32(e + 16),
               w & 0xFFFF, v.I32(e + 24), (w >> 16) & 0xFF, int((w >> 24) & 0xFF) - 1, v.U32(e + 28), v.U32(e + 40));
    });
}

// GLOB.
void ListGlobals(Dump& d, uint64_t p) {
    const uint32_t n = d.Count(p);
    std::string codes;
    for (uint32_t i = 0; i < n; ++i) AddWord(codes, std::to_string(d.v.I32(p + 4 + 4 * i)));
    d.Line(1, "global init code (%u):%s", n, codes.c_str());
}

// The code index of an event record's first action, or -1 without actions.
int32_t EventCode(View& v, uint32_t record) {
    // Shared by object events and timeline moments, whose records both have the action count at +4
    // and the offset of the first action at +8. The code index lies 32 bytes into that action.
    // Testing the count first avoids following an offset that has no action behind it.
    if (v.U32(record + 4) == 0) return -1;
    return v.I32(v.U32(record + 8) + 32);
}

// OBJT.
void ListObjects(Dump& d, uint64_t p) {
    View& v = d.v;
    ListSlots(d, p, "objects", [&](uint32_t i, uint32_t e) {
        d.Line(2, "[%u] %s sprite %d visible %d solid %d depth %d persistent %d parent %d mask %d", i,
               v.Str(v.U32(e)).c_str(), v.I32(e + 4), v.I32(e + 8), v.I32(e + 12), v.I32(e + 16),
               v.I32(e + 20), v.I32(e + 24), v.I32(e + 28));
        // The event table follows a part whose length depends on the version: it starts at +32
        // below version 6, and behind the physics fields and the shape points from version 6 on.
        uint64_t events = e + 32;
        if (d.version >= 6) {
            const uint32_t points = v.U32(e + 64);
            d.Line(3, "physics %d sensor %d shape %d density %g restitution %g group %d damping %g %g, %u points",
                   v.I32(e + 32), v.I32(e + 36), v.I32(e + 40), v.F32(e + 44), v.F32(e + 48),
                   v.I32(e + 52), v.F32(e + 56), v.F32(e + 60), points);
            uint64_t pts = e + 68;
            if (d.version >= 9) {
                d.Line(3, "friction %g awake %d kinematic %d", v.F32(e + 68), v.I32(e + 72), v.I32(e + 76));
                // Version 9 puts three more words before the points and moves them from +68 to
                // +80.
                pts = e + 80;
            }
            // The points take 8 bytes each, so this limit is tighter than the one in Count. The
            // return leaves only the lambda: this object's events are skipped because their
            // position is unknown, and the next object is still listed.
            if (points > v.Size() / 8) return d.Line(3, "<bad point count>");
            // With version 15 and 4 points the event table starts at e + 80 + 32, which is e +
            // 112.
            events = pts + 8ull * points;
        }
        const uint32_t types = d.Count(events);
        for (uint32_t t = 0; t < types; ++t) {
            const uint32_t list = v.U32(events + 4 + 4 * t);
            // The outer table is indexed by event type, so its position t is the first number
            // printed. A type without events may have offset 0 and is passed over.
            const uint32_t count = list ? d.Count(list) : 0;
            for (uint32_t k = 0; k < count; ++k) {
                const uint32_t ev = v.U32(list + 4 + 4 * k);
                d.Line(3, "event %u/%d -> code %d", t, v.I32(ev), EventCode(v, ev));
            }
        }
    });
}

// Absolute offsets of a pointer list's entries (empty for offset 0).
std::vector<uint32_t> PointerList(Dump& d, uint32_t list) {
    std::vector<uint32_t> items;
    // A zero offset stands for a list that is not there, so callers can pass an optional pointer
    // straight from a record.
    if (list == 0) return items;
    const uint32_t n = d.Count(list);
    for (uint32_t i = 0; i < n; ++i) items.push_back(d.v.U32(list + 4 + 4 * i));
    return items;
}

// A 48-byte legacy tile record.
void ListTile(Dump& d, int indent, uint32_t t) {
    View& v = d.v;
    d.Line(indent, "tile %d: at %d,%d image %d rect %d,%d %dx%d depth %d scale %g,%g colour 0x%08X",
           v.I32(t + 32), v.I32(t), v.I32(t + 4), v.I32(t + 8), v.I32(t + 12), v.I32(t + 16),
           v.I32(t + 20), v.I32(t + 24), v.I32(t + 28), v.F32(t + 36), v.F32(t + 40), v.U32(t + 44));
}

// A room's layer list.
void ListLayers(Dump& d, uint32_t list) {
    View& v = d.v;
    for (uint32_t l : PointerList(d, list)) {
        // Every layer starts with the same 36-byte head; the type in it decides how the body
        // behind it is read. Other types are listed by their head alone.
        const int32_t type = v.I32(l + 8);
        d.Line(3, "layer %d %s type %d depth %d offset %g,%g speed %g,%g visible %d", v.I32(l + 4),
               v.Str(v.U32(l)).c_str(), type, v.I32(l + 12), v.F32(l + 16), v.F32(l + 20),
               v.F32(l + 24), v.F32(l + 28), v.I32(l + 32));
        const uint32_t p = l + 36;
        if (type == 1) {
            d.Line(4, "background visible %d foreground %d sprite %d tiled %d,%d stretch %d colour 0x%08X frame %g speed %g type %d",
                   v.I32(p), v.I32(p + 4), v.I32(p + 8), v.I32(p + 12), v.I32(p + 16), v.I32(p + 20),
                   v.U32(p + 24), v.F32(p + 28), v.F32(p + 32), v.I32(p + 36));
        } else if (type == 2) {
            const uint32_t n = d.Count(p);
            std::string ids;
            for (uint32_t i = 0; i < n; ++i) AddWord(ids, std::to_string(v.I32(p + 4 + 4 * i)));
            d.Line(4, "instances (%u):%s", n, ids.c_str());
        } else if (type == 3) {
            // The body holds two list offsets: tiles in the same 48-byte form as the room's own
            // tile list, then sprites.
            for (uint32_t t : PointerList(d, v.U32(p))) ListTile(d, 4, t);
            for (uint32_t s : PointerList(d, v.U32(p + 4)))
                d.Line(4, "sprite %s: sprite %d at %d,%d scale %g,%g colour 0x%08X speed %g type %d frame %g angle %g",
                       v.Str(v.U32(s)).c_str(), v.I32(s + 4), v.I32(s + 8), v.I32(s + 12), v.F32(s + 16),
                       v.F32(s + 20), v.U32(s + 24), v.F32(s + 28), v.I32(s + 32), v.F32(s + 36), v.F32(s + 40));
        } else if (type == 4) {
            const int32_t w = v.I32(p + 4), h = v.I32(p + 8);
            d.Line(4, "tilemap tile set %d, %d x %d", v.I32(p), w, h);
            // The sizes come from the file, so an empty, negative or impossibly large map is
            // skipped before the loops. Widening w first keeps the product from overflowing 32
            // bits. The continue goes on to the next layer.
            if (w <= 0 || h <= 0 || static_cast<uint64_t>(w) * h > v.Size()) continue;
            for (int32_t y = 0; y < h; ++y) {
                std::string row;
                // Cells are stored row by row behind the three head words. In a map 10 wide,
                // column 3 of row 2 is cell 23, at p + 12 + 92.
                for (int32_t x = 0; x < w; ++x) AddWord(row, std::to_string(v.U32(p + 12 + 4ull * (y * w + x))));
                // The + 1 drops the blank that AddWord puts first; w is at least 1 here, so the
                // row is not empty.
                d.Line(5, "%s", row.c_str() + 1);
            }
        }
    }
}

// ROOM.
void ListRooms(Dump& d, uint64_t p) {
    View& v = d.v;
    ListSlots(d, p, "rooms", [&](uint32_t i, uint32_t e) {
        const uint32_t flags = v.U32(e + 36);
        d.Line(2, "[%u] %s caption %s, %d x %d, speed %d, persistent %d, colour 0x%06X, show colour %d, code %d, flags 0x%X",
               i, v.Str(v.U32(e)).c_str(), v.Str(v.U32(e + 4)).c_str(), v.I32(e + 8), v.I32(e + 12),
               v.I32(e + 16), v.I32(e + 20), v.U32(e + 24), v.I32(e + 28), v.I32(e + 32), flags);
        d.Line(3, "physics %d, gravity %g,%g, pixels to metres %g", v.I32(e + 56), v.F32(e + 76),
               v.F32(e + 80), v.F32(e + 84));
        int k = 0;
        for (uint32_t b : PointerList(d, v.U32(e + 40)))
            d.Line(3, "background %d: visible %d foreground %d index %d at %d,%d tiled %d,%d speed %d,%d stretch %d",
                   k++, v.I32(b), v.I32(b + 4), v.I32(b + 8), v.I32(b + 12), v.I32(b + 16),
                   v.I32(b + 20), v.I32(b + 24), v.I32(b + 28), v.I32(b + 32), v.I32(b + 36));
        // Views are numbered from 0 again, apart from the backgrounds.
        k = 0;
        for (uint32_t w : PointerList(d, v.U32(e + 44)))
            d.Line(3, "view %d: visible %d view %d,%d %dx%d port %d,%d %dx%d border %d,%d speed %d,%d object %d",
                   k++, v.I32(w), v.I32(w + 4), v.I32(w + 8), v.I32(w + 12), v.I32(w + 16),
                   v.I32(w + 20), v.I32(w + 24), v.I32(w + 28), v.I32(w + 32), v.I32(w + 36),
                   v.I32(w + 40), v.I32(w + 44), v.I32(w + 48), v.I32(w + 52));
        // The record starts with the position, followed by the object and the id, while the line
        // leads with the id. The second code index, printed as "pre", lies behind the drawing
        // fields at +36.
        for (uint32_t r : PointerList(d, v.U32(e + 48)))
            d.Line(3, "instance %d: object %d at %d,%d code %d pre %d scale %g,%g colour 0x%08X angle %g",
                   v.I32(r + 12), v.I32(r + 8), v.I32(r), v.I32(r + 4), v.I32(r + 16), v.I32(r + 36),
                   v.F32(r + 20), v.F32(r + 24), v.U32(r + 28), v.F32(r + 32));
        for (uint32_t t : PointerList(d, v.U32(e + 52))) ListTile(d, 3, t);
        // The upper half of the flags tells whether the record has a layer list: 0x20000 gives 2,
        // and only then is the word at +88 read as an offset.
        if ((flags >> 16) >= 2) ListLayers(d, v.U32(e + 88));
    });
}

// TMLN.
void ListTimelines(Dump& d, uint64_t p) {
    View& v = d.v;
    ListSlots(d, p, "timelines", [&](uint32_t i, uint32_t e) {
        const uint32_t moments = d.Count(e + 4);
        d.Line(2, "[%u] %s, %u moments", i, v.Str(v.U32(e)).c_str(), moments);
        for (uint32_t m = 0; m < moments; ++m) {
            // Moments are 8-byte pairs of time and event offset from +8 on, so moment 2 has its
            // time at e + 24 and its event at e + 28. An event offset of 0 is listed as code -1.
            const uint32_t ev = v.U32(e + 12 + 8 * m);
            d.Line(3, "time %d -> code %d", v.I32(e + 8 + 8 * m), ev ? EventCode(v, ev) : -1);
        }
    });
}

// TPAG.
void ListPageEntries(Dump& d, uint64_t p) {
    const uint32_t n = d.Count(p);
    d.Line(1, "texture-page entries (%u)", n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t e = d.v.U32(p + 4 + 4 * i);
        // An entry is 11 consecutive 16-bit numbers, 22 bytes, printed in stored order.
        int16_t f[11];
        for (int k = 0; k < 11; ++k) f[k] = d.v.I16(e + 2 * k);
        d.Line(2, "[%u] @%u rect %d,%d %dx%d offset %d,%d target %dx%d frame %dx%d page %d", i, e, f[0],
               f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10]);
    }
}

// TXTR.
void ListPages(Dump& d, uint64_t p) {
    View& v = d.v;
    const uint32_t n = d.Count(p);
    d.Line(1, "texture pages (%u)", n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t e = v.U32(p + 4 + 4 * i);
        // Version-2 data has one more word before the data offset, which moves it from +4 to +8.
        const uint32_t data = v.U32(e + (d.v2 ? 8 : 4));
        std::string kind = "unknown data";
        // The first PNG signature byte is tested as a number because Tag would turn 0x89 into '?'.
        // PNG stores its width and height big-endian at +16 and +20, so the little-endian reads
        // are swapped: the bytes 00 00 01 00 read as 0x10000 and become 256. The RAW form needs no
        // swap.
        if (v.U8(data) == 0x89 && v.Tag(data + 1).substr(0, 3) == "PNG")
            kind = "PNG " + std::to_string(__builtin_bswap32(v.U32(data + 16))) + " x " +
                   std::to_string(__builtin_bswap32(v.U32(data + 20)));
        else if (v.Tag(data) == "RAW ")
            kind = "RAW " + std::to_string(v.U32(data + 4)) + " x " + std::to_string(v.U32(data + 8));
        // The temporary string behind c_str() lives until the end of the full call, so the pointer
        // is still valid while Line formats it.
        d.Line(2, "[%u] flags %u%s, data at %u: %s", i, v.U32(e),
               d.v2 ? (", extra " + std::to_string(v.U32(e + 4))).c_str() : "", data, kind.c_str());
    }
}

// SOND: name, kind, file name, volume and audio entry of each sound.
void ListSounds(Dump& d, uint64_t p) {
    View& v = d.v;
    ListSlots(d, p, "sounds", [&](uint32_t i, uint32_t e) {
        d.Line(2, "[%u] %s, flags %d, file %s, effects %d, volume %g, pan %g, group %d, audio %d", i,
               v.Str(v.U32(e)).c_str(), v.I32(e + 4), v.Str(v.U32(e + 12)).c_str(), v.I32(e + 16),
               static_cast<double>(v.F32(e + 20)), static_cast<double>(v.F32(e + 24)), v.I32(e + 28), v.I32(e + 32));
    });
}

// AUDO: the length and kind (WAV or Ogg) of each entry.
void ListAudio(Dump& d, uint64_t p) {
    View& v = d.v;
    ListSlots(d, p, "audio", [&](uint32_t i, uint32_t e) {
        // The data starts after the length word; WAV and Ogg files are told apart by their own
        // first four bytes.
        const std::string magic = v.Tag(e + 4);
        const char* kind = magic == "RIFF" ? "WAV" : magic == "OggS" ? "Ogg" : "unknown data";
        d.Line(2, "[%u] %u bytes, %s", i, v.U32(e), kind);
    });
}

// SHDR: name, kind, source lengths and attributes of each shader.
void ListShaders(Dump& d, uint64_t p) {
    View& v = d.v;
    // Counts the bytes up to the terminating zero without building the text. An absent source
    // gives 0, and an unterminated one stops at the end of the file.
    auto length = [&](uint32_t text) {
        size_t n = 0;
        while (text && text + n < v.Size() && v.U8(text + n)) ++n;
        return n;
    };
    ListSlots(d, p, "shaders", [&](uint32_t i, uint32_t e) {
        const uint32_t n = v.U32(e + 40);
        std::string attributes;
        // At most 16 names are listed, so a damaged count cannot make the line grow without limit.
        for (uint32_t a = 0; a < n && a < 16; ++a) AddWord(attributes, v.Str(v.U32(e + 44 + 4 * a)));
        d.Line(2, "[%u] %s, kind %u, vertex %zu chars, fragment %zu chars, attributes:%s", i,
               v.Str(v.U32(e)).c_str(), v.U32(e + 4), length(v.U32(e + 16)), length(v.U32(e + 20)),
               attributes.c_str());
    });
}

// PATH: name, kind, closed, precision and points of each path.
void ListPaths(Dump& d, uint64_t p) {
    View& v = d.v;
    ListSlots(d, p, "paths", [&](uint32_t i, uint32_t e) {
        const uint32_t n = v.U32(e + 16);
        d.Line(2, "[%u] %s, kind %d, closed %u, precision %d, %u points", i, v.Str(v.U32(e)).c_str(), v.I32(e + 4),
               v.U32(e + 8), v.I32(e + 12), n);
        // Points are 12 bytes each from +20, so point 2 starts at e + 44. The line above shows the
        // stored count, but no more than 1024 points are listed.
        for (uint32_t k = 0; k < n && k < 1024; ++k)
            d.Line(3, "(%g, %g) speed %g", static_cast<double>(v.F32(e + 20 + 12 * k)),
                   static_cast<double>(v.F32(e + 24 + 12 * k)), static_cast<double>(v.F32(e + 28 + 12 * k)));
    });
}

}  // namespace

// Lists the container, then each chunk with its lister.
std::string DataFile_Dump(const std::vector<uint8_t>& file) {
    Dump d(file);
    View& v = d.v;
    const std::string magic = v.Tag(0);
    const uint32_t length = v.U32(4);
    // The length leaves out the 8 bytes of the magic and the length word itself, so a 1000-byte
    // file should say 992.
    d.Line(0, "%zu bytes, magic %s, FORM length %u%s", file.size(), magic.c_str(), length,
           static_cast<uint64_t>(length) + 8 == file.size() ? "" : " (does not match the file size)");
    // The tag spelled backwards is accepted too. With any other magic the listing still goes on,
    // which helps in looking at a broken file.
    if (magic != "FORM" && magic != "MROF") d.Line(0, "<not a FORM file>");

    // A separate pass is needed because chunks such as CODE and OBJT depend on the header's
    // version, and nothing here requires the header to come before them.
    for (uint64_t at = 8; at + 8 <= file.size();) {  // settings first, as the engine's pre-pass
        const std::string tag = v.Tag(at);
        // The size test makes sure that the word at +44 lies inside the chunk.
        if ((tag == "GEN8" || tag == "GEN7" || tag == "GENL") && v.U32(at + 4) > 48) {
            d.version = v.U8(at + 9);
            // Below version 8 the word at +44 is the room count, not a major version, so it must
            // not be used to detect version-2 data.
            d.v2 = d.version >= 8 && v.U32(at + 8 + 44) > 1;
        }
        // Each step moves at least 8 bytes forward, even for an empty chunk, so the pass ends for
        // any sizes in the file.
        at += 8ull + v.U32(at + 4);
    }
    // Unlike the first pass, this one also enters for a tail shorter than a chunk head, so stray
    // bytes at the end are reported instead of being silently ignored.
    for (uint64_t at = 8; at < file.size();) {
        const std::string tag = v.Tag(at);
        const uint32_t size = v.U32(at + 4);
        const uint64_t p = at + 8, end = p + size;
        const bool fits = at + 8 <= file.size() && end <= file.size();
        d.Line(0, "chunk %s at %llu, length %u%s", tag.c_str(), static_cast<unsigned long long>(at), size,
               fits ? "" : " (runs past the end of the file)");
        // Without a believable length the start of the next chunk is unknown, so the listing stops
        // here.
        if (!fits) break;
        // An empty chunk gets its title line only; a lister would take the next chunk's head for
        // its count.
        if (size == 0) {
        } else if (tag == "GEN8" || tag == "GEN7" || tag == "GENL") {
            ListHeader(d, p);
        } else if (tag == "OPTN") {
            ListOptions(d, p);
        } else if (tag == "LANG") {
            ListLanguages(d, p);
        } else if (tag == "STRG") {
            ListStrings(d, p);
        } else if (tag == "CODE") {
            ListCode(d, p);
        } else if (tag == "VARI" || tag == "FUNC") {
            // The end is passed on because most of these layouts have no entry count and are
            // bounded only by the chunk.
            ListReferences(d, p, end, tag == "VARI");
        } else if (tag == "SCPT") {
            ListScripts(d, p);
        } else if (tag == "EXTN") {
            ListExtensions(d, p);
        } else if (tag == "SPRT") {
            ListSprites(d, p);
        } else if (tag == "BGND") {
            ListBackgrounds(d, p);
        } else if (tag == "FONT") {
            ListFonts(d, p);
        } else if (tag == "GLOB") {
            ListGlobals(d, p);
        } else if (tag == "OBJT") {
            ListObjects(d, p);
        } else if (tag == "ROOM") {
            ListRooms(d, p);
        } else if (tag == "TMLN") {
            ListTimelines(d, p);
        } else if (tag == "TPAG") {
            ListPageEntries(d, p);
        } else if (tag == "TXTR") {
            ListPages(d, p);
        } else if (tag == "SOND") {
            ListSounds(d, p);
        } else if (tag == "AUDO") {
            ListAudio(d, p);
        } else if (tag == "SHDR") {
            ListShaders(d, p);
        } else if (tag == "PATH") {
            ListPaths(d, p);
        } else {
            std::string hex;
            // The bytes are read directly from the file, which is in range because `fits` has been
            // checked above. At most 32 are shown, enough to recognise a format.
            for (uint64_t i = p; i < end && i < p + 32; ++i) {
                char b[4];
                std::snprintf(b, sizeof b, " %02X", file[i]);
                hex += b;
            }
            d.Line(1, "(not decoded):%s%s", hex.c_str(), size > 32 ? " ..." : "");
        }
        at = end;
    }
    // Comes last because any lister, or either pass over the chunks, may have set the flag.
    if (v.damaged) d.Line(0, "<some offsets point outside the file>");
    return d.out;
}

}  // namespace datafile
