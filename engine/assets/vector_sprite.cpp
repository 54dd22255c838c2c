// assets/vector_sprite.cpp: reading a vector payload into its records (dictionary, timeline,
// masks), decoding its bitmaps, gradient sampling, and loading ".qxs" files.
#include "assets/vector_sprite.h"

#include "assets/sprite.h"
#include "core/mem.h"
#include "core/stream.h"
#include "graphics/image_codecs.h"
#include "io/whole_file.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {
constexpr float kTwips = 0.05f;
// The largest timeline bound in pixels (bounds become the sprite's int32 size and box).
constexpr float kBoundsMax = 1073741824.0f;

// Little-endian words over a payload; every read checks the end first and a failed read
// leaves the reader failed for good.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool ok = true;
    const char* why = nullptr;

    bool Fail(const char* text)
    {
        if (ok)
            why = text;
        ok = false;
        return false;
    }
    bool Has(uint64_t bytes) const { return ok && bytes <= size - at; }
    uint32_t U32()
    {
        if (!Has(4)) {
            Fail("the vector data ends early");
            return 0;
        }
        const uint8_t* p = data + at;
        at += 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    int32_t I32() { return int32_t(U32()); }
    float F32()
    {
        const uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // A block of n bytes padded to 4; null when it does not fit.
    const uint8_t* Block(uint64_t n)
    {
        const uint64_t padded = (n + 3) & ~uint64_t(3);
        if (!Has(padded)) {
            Fail("a vector data block runs past its end");
            return nullptr;
        }
        const uint8_t* p = data + at;
        at += size_t(padded);
        return p;
    }
    // A count of records of `words` words each that must fit in what is left.
    uint32_t Count(uint32_t words)
    {
        const uint32_t n = U32();
        if (ok && uint64_t(n) * words * 4 > size - at) {
            Fail("a vector data count runs past its end");
            return 0;
        }
        return n;
    }
    void Floats(std::vector<float>& out, uint32_t pairs)
    {
        out.resize(size_t(pairs) * 2);
        for (float& f : out)
            f = F32();
    }
    void Indices(std::vector<uint16_t>& out, uint64_t n)
    {
        out.resize(size_t(n));
        for (uint16_t& i : out)
            i = uint16_t(U32());
    }
    // The first two rows of a stored 3x3 matrix as a 4x4 matrix.
    void Matrix(float m[16])
    {
        float v[9];
        for (float& f : v)
            f = F32();
        std::fill(m, m + 16, 0.0f);
        m[0] = v[0], m[4] = v[1], m[12] = v[2];
        m[1] = v[3], m[5] = v[4], m[13] = v[5];
        m[10] = m[15] = 1.0f;
    }
};

// Whether a bitmap's stored size may be made: within the decoders' limits, and no more pixels
// than the payload has bytes (a pixel of the stored kinds takes at least one byte of it).
bool StoredSizeFits(int32_t w, int32_t h, size_t payload)
{
    return w > 0 && h > 0 && uint64_t(w) * uint64_t(h) <= payload && Image_SizeAllowed(w, h, "vector bitmap");
}

// One bitmap decoded into RGBA bytes; nothing on a failure (the item then draws nothing).
void DecodeBitmap(SWF_DictionaryItem& item, int32_t kind, int32_t w, int32_t h, const uint8_t* data, uint32_t d,
                  const uint8_t* alpha, uint32_t a, const uint8_t* palette, uint32_t p, const uint8_t* tables,
                  uint32_t t, size_t payload)
{
    int32_t dw = 0, dh = 0;
    uint8_t* rgba = nullptr;
    switch (kind) {
    case 0:
        if (t > 0 && data) {
            std::vector<uint8_t> joined(tables, tables + t);
            joined.insert(joined.end(), data, data + d);
            rgba = Image_Decode(joined.data(), joined.size(), &dw, &dh);
            break;
        }
        [[fallthrough]];
    case 1:
    case 2:
    case 3:
    case 4:
        if (data)
            rgba = Image_Decode(data, d, &dw, &dh);
        break;
    case 5:
    case 8: {
        if (!data || !palette || !StoredSizeFits(w, h, payload))
            return;
        const size_t row = (size_t(w) + 3) & ~size_t(3);
        item.pixels.assign(size_t(w) * size_t(h) * 4, 0);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const size_t at = size_t(y) * row + size_t(x);
                if (at >= d)
                    continue;
                const size_t index = size_t(data[at]) * 4;
                if (index + 4 <= p)
                    std::memcpy(&item.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4], palette + index, 4);
            }
        item.width = w, item.height = h;
        return;
    }
    case 6:
    case 7:
    case 9: {
        // Only the pixels present are copied; the rest stay transparent.
        if (!data || !StoredSizeFits(w, h, payload))
            return;
        item.pixels.assign(size_t(w) * size_t(h) * 4, 0);
        std::memcpy(item.pixels.data(), data, std::min<size_t>(d / 4 * 4, item.pixels.size()));
        item.width = w, item.height = h;
        return;
    }
    default:
        return;
    }
    if (!rgba)
        return;
    item.width = dw, item.height = dh;
    item.pixels.assign(rgba, rgba + size_t(dw) * size_t(dh) * 4);
    MemFree(rgba);
    if (kind == 2 && alpha && a > 0) {
        CStream source;
        source.Attach(const_cast<uint8_t*>(alpha), a);
        source.external = true;  // the payload's bytes: read here, never freed
        if (CStream* plane = CStream::ZDecompressStream(&source)) {
            // A plane shorter than the image sets the alpha of the pixels it covers only.
            const size_t n = std::min<size_t>(size_t(plane->GetSize()), size_t(dw) * size_t(dh));
            for (size_t i = 0; i < n; ++i)
                item.pixels[i * 4 + 3] = plane->GetBuffer()[i];
            delete plane;
        }
    }
}

// One fill style.
std::unique_ptr<SWF_FillStyle> ReadFill(Reader& r, int32_t version, const std::vector<SWF_DictionaryItem>& items)
{
    auto f = std::make_unique<SWF_FillStyle>();
    f->kind = r.I32();
    switch (f->kind) {
    case 1:
        f->colour = r.U32();
        return f;
    case 2: {
        f->gradientKind = r.I32();
        if (version >= 8)
            f->pageEntry = r.I32();
        r.Matrix(f->matrix);
        const uint32_t c = r.Count(2);
        f->stops.resize(c);
        for (SWF_GradientStop& s : f->stops) {
            s.ratio = r.I32();
            s.colour = r.U32();
        }
        return f;
    }
    case 3:
        f->bitmapKind = r.I32();
        f->bitmapId = r.I32();
        r.Matrix(f->matrix);
        for (size_t k = 0; k < items.size(); ++k)
            if (items[k].id == f->bitmapId) {
                f->dictionaryIndex = int32_t(k);
                break;
            }
        return f;
    default:
        return nullptr;
    }
}

// One subshape: the header (8, 10 or 12 words by version), then its arrays.
void ReadSubShape(Reader& r, SWF_SubShape& s, int32_t version)
{
    s.unused = r.U32();
    s.fillStyle = r.I32();
    s.lineStyle = r.I32();
    const int heads = version >= 6 ? 9 : version >= 5 ? 7 : 5;
    for (int k = 0; k < heads; ++k)
        s.counts[k] = r.U32();
    // Words per element of each array, to check the counts against the data left.
    constexpr uint32_t kWords[9] = {2, 2, 3, 2, 3, 2, 2, 2, 2};
    uint64_t words = 0;
    for (int k = 0; k < 9; ++k)
        words += uint64_t(s.counts[k]) * kWords[k];
    if (!r.Has(words * 4)) {
        r.Fail("a vector subshape's counts run past its end");
        return;
    }
    r.Floats(s.points, s.counts[0]);
    r.Indices(s.edges, uint64_t(s.counts[1]) * 2);
    r.Indices(s.triangles, uint64_t(s.counts[2]) * 3);
    r.Floats(s.linePoints, s.counts[3]);
    r.Indices(s.lineTriangles, uint64_t(s.counts[4]) * 3);
    r.Indices(s.aaEdges, uint64_t(s.counts[5]) * 2);
    r.Floats(s.aaVectors, s.counts[6]);
    r.Indices(s.lineAAEdges, uint64_t(s.counts[7]) * 2);
    r.Floats(s.lineAAVectors, s.counts[8]);
}

// A shape item's style groups.
void ReadShape(Reader& r, SWF_DictionaryItem& item, int32_t version, const std::vector<SWF_DictionaryItem>& items)
{
    for (uint32_t& w : item.stored)
        w = r.U32();
    const uint32_t g = r.Count(3);
    item.groups.resize(g);
    for (SWF_StyleGroup& group : item.groups) {
        const uint32_t f = r.Count(1), l = r.Count(1), s = r.Count(8);
        if (!r.ok)
            return;
        for (uint32_t k = 0; k < f && r.ok; ++k)
            group.fills.push_back(ReadFill(r, version, items));
        for (uint32_t k = 0; k < l && r.ok; ++k)
            group.lineColours.push_back(r.U32());
        group.subshapes.resize(r.ok ? s : 0);
        for (SWF_SubShape& sub : group.subshapes)
            if (r.ok)
                ReadSubShape(r, sub, version);
        if (!r.ok)
            return;
    }
}

// A bitmap item (decoded at once in older data).
void ReadBitmap(Reader& r, SWF_DictionaryItem& item, int32_t version, const uint8_t* tables, uint32_t t)
{
    const int32_t kind = r.I32(), w = r.I32(), h = r.I32();
    if (version >= 8) {
        item.pageEntry = r.I32();
        return;
    }
    const uint32_t d = r.U32(), a = r.U32(), p = r.U32();
    const uint8_t* block = r.Block(uint64_t(d) + a + p);
    if (!block)
        return;
    DecodeBitmap(item, kind, w, h, d ? block : nullptr, d, a ? block + d : nullptr, a, p ? block + d + a : nullptr,
                 p, tables, t, r.size);
}

// Packed masks: runs of 1..128 pixels, bit 7 the value.
void UnpackMasks(CSprite* s, const std::vector<std::pair<const uint8_t*, uint32_t>>& runs)
{
    if (s->masksBuilt) {
        s->masks.clear();
        s->masksBuilt = false;
    }
    if (runs.empty() || !s->precise || s->width <= 0 || s->height <= 0)
        return;
    const size_t pixels = size_t(s->width) * size_t(s->height);
    s->masks.assign(runs.size(), std::vector<uint8_t>(pixels, 0));
    for (size_t m = 0; m < runs.size(); ++m) {
        size_t at = 0;
        for (uint32_t b = 0; b < runs[m].second && at < pixels; ++b) {
            const uint8_t run = runs[m].first[b];
            const size_t n = std::min<size_t>(size_t(run & 0x7F) + 1, pixels - at);
            std::fill_n(s->masks[m].begin() + ptrdiff_t(at), n, uint8_t(run >> 7));
            at += n;
        }
    }
    s->masksBuilt = true;
}
}  // namespace

// Reads the payload into a new record set; the sprite changes only when all of it was read.
bool CSprite_LoadSWF(CSprite* s, const uint8_t* payload, size_t size, int32_t xo, int32_t yo, std::string* why)
{
    if (!payload)
        return false;
    Reader r{payload, size};
    auto v = std::make_shared<VectorData>();
    const uint32_t head = r.U32();
    uint32_t tablesLength = head;
    if (head & 0x80000000u) {
        tablesLength = head & 0x7FFFFFFFu;
        v->version = r.I32();
    }
    const uint8_t* tables = tablesLength ? r.Block(tablesLength) : nullptr;
    const uint32_t n = r.Count(2);
    v->dictionary.resize(r.ok ? n : 0);
    for (SWF_DictionaryItem& item : v->dictionary) {
        item.kind = r.I32();
        item.id = r.I32();
        if (item.kind == SWF_ITEM_SHAPE)
            ReadShape(r, item, v->version, v->dictionary);
        else if (item.kind == SWF_ITEM_BITMAP)
            ReadBitmap(r, item, v->version, tables, tablesLength);
        if (!r.ok)
            break;
    }
    SWF_Timeline& t = v->timeline;
    t.unused = r.U32();
    const uint32_t frames = r.Count(5);
    float tb[4];
    for (float& b : tb)
        b = r.F32() * kTwips;
    std::copy(tb, tb + 4, t.bounds);
    const uint32_t maskCount = r.U32();
    const int32_t maskW = r.I32(), maskH = r.I32();
    t.frames.resize(r.ok ? frames : 0);
    for (SWF_Frame& f : t.frames) {
        const uint32_t objects = r.Count(25);
        for (float& b : f.bounds)
            b = r.F32() * kTwips;
        f.objects.resize(r.ok ? objects : 0);
        for (SWF_FrameObject& o : f.objects) {
            o.kind = r.I32();
            o.dictionaryIndex = r.I32();
            o.depth = r.I32();
            o.clipDepth = r.I32();
            for (int32_t& m : o.multiplier)
                m = r.I32();
            for (int32_t& a : o.addend)
                a = r.I32();
            o.fringeAddend[0] = 0;
            o.fringeAddend[1] = o.addend[1];
            o.fringeAddend[2] = o.addend[2];
            o.fringeAddend[3] = o.addend[3];
            for (float& b : o.bounds)
                b = r.F32() * kTwips;
            r.Matrix(o.matrix);
        }
        if (!r.ok)
            break;
    }
    std::vector<std::pair<const uint8_t*, uint32_t>> runs;
    if (r.ok && uint64_t(maskCount) * 4 > size - r.at)
        r.Fail("the vector mask count runs past its end");
    uint64_t runBytes = 0;
    for (uint32_t m = 0; m < maskCount && r.ok; ++m) {
        const uint32_t bytes = r.U32();
        if (const uint8_t* block = r.Block(bytes))
            runs.emplace_back(block, bytes);
        runBytes += bytes;
    }
    // A run byte covers at most 128 pixels: masks larger than their runs can fill are not made.
    if (r.ok && maskCount > 0 && maskW > 0 && maskH > 0 &&
        uint64_t(maskW) * uint64_t(maskH) > runBytes * 128 / maskCount)
        r.Fail("the vector masks are larger than their data");
    // The sprite's size and box are made from the timeline bounds: they must be numbers an
    // integer holds with room to spare.
    for (float b : tb)
        if (r.ok && !(std::fabs(b) <= kBoundsMax))
            r.Fail("the vector timeline bounds are not usable sizes");
    if (!r.ok) {
        if (why)
            *why = r.why;
        return false;
    }

    s->vector = std::move(v);
    if (maskCount > 0) {
        s->width = maskW;
        s->height = maskH;
        if (!s->vectorLoaded)
            s->precise = true;
    } else {
        s->width = int32_t(t.bounds[1]);
        s->height = int32_t(t.bounds[3]);
        if (!s->vectorLoaded)
            s->precise = false;
    }
    UnpackMasks(s, runs);
    if (!s->vectorLoaded) {
        s->bboxMode = 0;
        s->preload = true;
    }
    if (!s->vectorLoaded || s->precise) {
        s->bbox = tagQXRECT{int32_t(t.bounds[0]), int32_t(t.bounds[2]), int32_t(t.bounds[1]), int32_t(t.bounds[3])};
        s->xOrigin = xo;
        s->yOrigin = yo;
    }
    s->numFrames = int32_t(t.frames.size());
    s->transparent = true;
    float radius = 0;
    const float corners[4][2] = {{float(s->bbox.left), float(s->bbox.top)},
                                 {float(s->bbox.right), float(s->bbox.top)},
                                 {float(s->bbox.left), float(s->bbox.bottom)},
                                 {float(s->bbox.right), float(s->bbox.bottom)}};
    for (const auto& c : corners) {
        const float dx = c[0] - float(s->xOrigin), dy = c[1] - float(s->yOrigin);
        radius = std::max(radius, std::sqrt(dx * dx + dy * dy));
    }
    s->boundingRadius = radius < 2147483647.0f ? int32_t(radius) : INT32_MAX;
    return true;
}

// Reads a ".qxs" file into the sprite.
bool Sprite_LoadSWFFile(CSprite* s, const char* path, int32_t xo, int32_t yo)
{
    int length = 0;
    void* data = ReadSaveOrBundleFile(path, &length);
    if (!data)
        return false;
    const bool ok = CSprite_LoadSWF(s, static_cast<const uint8_t*>(data), size_t(length), xo, yo, nullptr);
    if (ok)
        s->type = SPRITE_VECTOR;
    MemFree(data);
    return ok;
}

// The colour of a gradient at a ratio.
uint32_t SWF_SampleGradient(const SWF_FillStyle& f, int32_t ratio)
{
    ratio = std::clamp(ratio, 0, 255);
    if (f.stops.empty())
        return 0;
    if (ratio < f.stops[0].ratio)
        return f.stops[0].colour;
    for (size_t i = 1; i < f.stops.size(); ++i) {
        const SWF_GradientStop &a = f.stops[i - 1], &b = f.stops[i];
        if (b.ratio < ratio)
            continue;
        const int32_t w = b.ratio == a.ratio ? 0 : (ratio - a.ratio) * 256 / (b.ratio - a.ratio);
        uint32_t out = 0;
        for (int c = 0; c < 32; c += 8) {
            const int32_t ca = int32_t((a.colour >> c) & 0xFF), cb = int32_t((b.colour >> c) & 0xFF);
            const int32_t v = ((ca * (256 - w)) >> 8) + ((cb * w) >> 8);
            out |= uint32_t(std::clamp(v, 0, 255)) << c;
        }
        return out;
    }
    return f.stops.back().colour;
}

// The texels of a gradient texture.
std::vector<uint32_t> SWF_GradientTexels(const SWF_FillStyle& f, int32_t* width, int32_t* height)
{
    std::vector<uint32_t> texels;
    if (f.gradientKind == 0) {
        *width = 256, *height = 1;
        for (int32_t i = 0; i < 256; ++i)
            texels.push_back(SWF_SampleGradient(f, i));
    } else if (f.gradientKind == 1) {
        *width = *height = 64;
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 64; ++x) {
                const float d = std::sqrt(float((x - 31) * (x - 31) + (y - 31) * (y - 31)));
                texels.push_back(SWF_SampleGradient(f, int32_t(d * 255.0f / 31.0f)));
            }
    } else {
        *width = *height = 0;
    }
    return texels;
}
