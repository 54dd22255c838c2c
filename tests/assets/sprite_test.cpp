// tests/assets/sprite_test.cpp: the SPRT reader on writer-built data, boxes and masks, the
// precise tests, the sprite table and run-time creation (strips, merges, files, downloads), and
// backgrounds made from images too large for a texture.
#include "assets/background.h"
#include "assets/sprite.h"
#include "core/sanitizer.h"
#include "datafile/png.h"
#include "datafile/writer.h"
#include "graphics/graphics_device.h"
#include "graphics/image_codecs.h"
#include "io/async_request.h"
#include "io/save_area.h"
#include "io/whole_file.h"
#include "support/async_events.h"
#include "support/console_capture.h"
#include "support/http_test_server.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {
// A mask of width x height with the listed columns solid.
std::vector<uint8_t> Columns(int32_t w, int32_t h, std::initializer_list<int32_t> cols)
{
    std::vector<uint8_t> m(size_t(w * h), 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t c : cols)
            m[size_t(y * w + c)] = 1;
    return m;
}

// A sprite of the writer with null frame entries.
datafile::Sprite WriterSprite(const char* name, int32_t w, int32_t h, int frames)
{
    datafile::Sprite s;
    s.name = name;
    s.width = w;
    s.height = h;
    s.bbox_right = w - 1;
    s.bbox_bottom = h - 1;
    s.frames.assign(size_t(frames), -1);
    return s;
}

// An image of one colour with an opaque rectangle of another.
FrameImage Picture(int32_t w, int32_t h, tagQXRECT opaque, uint32_t colour = 0xFF0000FFu)
{
    FrameImage f = FrameImage_Make(w, h, 0);
    for (int32_t y = opaque.top; y <= opaque.bottom; ++y)
        for (int32_t x = opaque.left; x <= opaque.right; ++x)
            f.pixels[size_t(y * w + x)] = colour;
    return f;
}

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override { Sprite_Free(); }
    void TearDown() override { Sprite_Free(); }

    // Builds the writer's file and reads its SPRT chunk.
    bool Load(datafile::Writer& w, bool newer, std::string* why = nullptr)
    {
        std::string error, fault;
        datafile::BuildInfo info;
        if (!w.Build(bytes_, error, &info)) {
            ADD_FAILURE() << error;
            return false;
        }
        for (const datafile::ChunkInfo& c : info.chunks)
            if (c.tag == "SPRT")
                return Sprite_Load(bytes_.data(), uint32_t(bytes_.size()), c.offset + 8, c.length, newer,
                                   why ? why : &fault);
        ADD_FAILURE() << "no SPRT chunk";
        return false;
    }
    // A new bitmap sprite of one frame from an image (transparent, alpha kept).
    static CSprite* Bitmap(const FrameImage& image, int32_t xo = 0, int32_t yo = 0)
    {
        CSprite* s = Sprite_Get(Sprite_AddEmpty());
        CSprite_CreateFromBitmap(s, image, true, true, false, true, xo, yo, true);
        return s;
    }

    std::vector<uint8_t> bytes_;
};
}  // namespace

// Empty slots, names, the mask layouts, the counted and extended forms, the bounding radius.
TEST_F(SpriteTest, ReadsTheChunk)
{
    datafile::Writer w;
    datafile::Sprite shared = WriterSprite("spr_shared", 32, 32, 3);
    shared.x_origin = shared.y_origin = 16;
    shared.masks = {Columns(32, 32, {0})};
    datafile::Sprite separate = WriterSprite("spr_separate", 32, 32, 3);
    separate.masks = {Columns(32, 32, {0}), Columns(32, 32, {1}), Columns(32, 32, {2})};
    datafile::Sprite counted = WriterSprite("spr_counted", 8, 8, 2);
    counted.form = datafile::SpriteForm::Counted;
    datafile::Sprite skeleton = WriterSprite("spr_skeleton", 8, 8, 0);
    skeleton.form = datafile::SpriteForm::Extended;
    skeleton.type = 2;
    skeleton.payload.assign(24, 0);
    w.AddSprite(shared);
    w.AddSprite(std::nullopt);
    w.AddSprite(separate);
    w.AddSprite(counted);
    w.AddSprite(skeleton);
    w.AddSprite(WriterSprite("spr_none", 8, 8, 1));
    ASSERT_TRUE(Load(w, true));
    ASSERT_EQ(Sprite_Count(), 6);
    EXPECT_FALSE(Sprite_Exists(1));
    EXPECT_STREQ(Sprite_GetName(1), "<undefined>");
    EXPECT_STREQ(Sprite_GetName(2), "spr_separate");
    EXPECT_EQ(Sprite_Find("spr_counted"), 3);
    EXPECT_EQ(Sprite_Find("spr_count"), -1);
    EXPECT_FALSE(Sprite_Get(0)->separateMasks);
    EXPECT_TRUE(Sprite_Get(2)->separateMasks);
    EXPECT_EQ(Sprite_Get(5)->storedMasks, nullptr);
    EXPECT_EQ(Sprite_Get(0)->boundingRadius, 23);
    EXPECT_EQ(Sprite_Get(2)->boundingRadius, 46);
    EXPECT_EQ(Sprite_Get(3)->numFrames, 2);
    EXPECT_EQ(Sprite_Get(4)->numFrames, kSkeletonFrames);
    EXPECT_EQ(Sprite_Get(4)->type, SPRITE_SKELETON);
    // Older data: a count of 0 means no frames.
    ASSERT_TRUE(Load(w, false));
    EXPECT_EQ(Sprite_Get(3)->numFrames, 0);
}

// Counts, offsets and packed masks are checked against the data.
TEST_F(SpriteTest, RefusesDataThatDoesNotFit)
{
    struct Case {
        const char* what;
        uint32_t patchAt;  // relative to the first sprite entry
        uint32_t value;
    } cases[] = {
        {"frame count", 56, 0x10000000},
        {"mask count", 64, 1000},
        {"height", 8, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        datafile::Writer w;
        datafile::Sprite s = WriterSprite("spr", 8, 8, 1);
        s.masks = {Columns(8, 8, {0})};
        w.AddSprite(s);
        std::string error;
        datafile::BuildInfo info;
        ASSERT_TRUE(w.Build(bytes_, error, &info));
        uint32_t payload = 0, length = 0;
        for (const datafile::ChunkInfo& ch : info.chunks)
            if (ch.tag == "SPRT")
                payload = ch.offset + 8, length = ch.length;
        uint32_t entry;
        std::memcpy(&entry, &bytes_[payload + 4], 4);
        std::memcpy(&bytes_[entry + c.patchAt], &c.value, 4);
        std::string why;
        EXPECT_FALSE(Sprite_Load(bytes_.data(), uint32_t(bytes_.size()), payload, length, false, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

// Box modes, manual boxes, and the ellipse mask.
TEST_F(SpriteTest, BoundingBoxesAndMaskKinds)
{
    CSprite* s = Bitmap(Picture(32, 32, {8, 8, 23, 23}));
    EXPECT_EQ(s->bbox.left, 8);
    EXPECT_EQ(s->bbox.bottom, 23);
    CSprite_SetBBoxMode(s, 3);
    EXPECT_EQ(s->bboxMode, 0);
    CSprite_SetBBoxMode(s, 1);
    EXPECT_EQ(s->bbox.right, 31);
    EXPECT_EQ(s->bbox.top, 0);
    CSprite_SetBBoxMode(s, 2);
    CSprite_SetBBox(s, {-5, 2, 40, 50});
    EXPECT_EQ(s->bbox.left, -5);
    CSprite_CollisionMask(s, true, 2, {-5, 2, 40, 50}, 1, 0);
    EXPECT_EQ(s->bbox.left, 0);
    EXPECT_EQ(s->bbox.top, 2);
    EXPECT_EQ(s->bbox.right, 31);
    EXPECT_EQ(s->bbox.bottom, 31);
    CSprite_CollisionMask(s, true, 0, {}, 0, 0);
    EXPECT_EQ(s->bbox.left, 8);
    EXPECT_EQ(s->bbox.right, 23);

    CSprite* e = Bitmap(FrameImage_Make(10, 10, 0xFFFFFFFFu));
    CSprite_CollisionMask(e, true, 2, {0, 0, 9, 9}, 2, 0);
    ASSERT_TRUE(e->masksBuilt);
    EXPECT_EQ(e->masks[0][4 * 10 + 0], 1);
    EXPECT_EQ(e->masks[0][0], 0);
}

// Overlapping boxes whose solid pixels miss, then meet one pixel further.
TEST_F(SpriteTest, PreciseCollisionOfTwoInstances)
{
    datafile::Writer w;
    datafile::Sprite right = WriterSprite("spr_right", 4, 4, 1);
    right.masks = {Columns(4, 4, {3})};
    datafile::Sprite left = WriterSprite("spr_left", 4, 4, 1);
    left.masks = {Columns(4, 4, {0})};
    w.AddSprite(right);
    w.AddSprite(left);
    ASSERT_TRUE(Load(w, true));
    CSprite* a = Sprite_Get(0);
    CSprite* b = Sprite_Get(1);
    const int32_t boxA[4] = {0, 0, 3, 3};
    struct Case {
        int32_t bx;
        float angle;
        bool hit;
    } cases[] = {{2, 0, false}, {3, 0, true}, {2, 0.0001f, false}, {3, 0.0001f, true}};
    for (const Case& c : cases) {
        const int32_t boxB[4] = {c.bx, 0, c.bx + 3, 3};
        EXPECT_EQ(Sprite_PreciseCollision(a, 0, boxA, 0, 0, b, 1, 1, c.angle, 1, 1, 0, 0, boxB, c.bx, 0), c.hit)
            << c.bx << " " << c.angle;
    }
    // Scaled: b twice as wide still has its solid column at its left edge.
    const int32_t wide[4] = {3, 0, 10, 3};
    EXPECT_TRUE(Sprite_PreciseCollision(a, 0, boxA, 0, 0, b, 1, 1, 0, 2, 1, 0, 0, wide, 3, 0));
}

// Point, rectangle and line tests; frames pick masks by wrapping.
TEST_F(SpriteTest, ShapeTests)
{
    datafile::Writer w;
    datafile::Sprite s = WriterSprite("spr", 4, 4, 3);
    s.masks = {Columns(4, 4, {}), Columns(4, 4, {}), Columns(4, 4, {1})};
    w.AddSprite(s);
    w.AddSprite(WriterSprite("spr_plain", 4, 4, 1));
    ASSERT_TRUE(Load(w, true));
    CSprite* sp = Sprite_Get(0);
    const int32_t box[4] = {0, 0, 3, 3};
    EXPECT_TRUE(Sprite_PointCollision(sp, -1, box, 0, 0, 1, 2, 1, 1, 0));
    EXPECT_FALSE(Sprite_PointCollision(sp, 0, box, 0, 0, 1, 2, 1, 1, 0));
    EXPECT_FALSE(Sprite_PointCollision(sp, 2, box, 0, 0, 2, 2, 1, 1, 0));
    EXPECT_TRUE(Sprite_RectangleCollision(sp, 5, box, 0, 0, 1, 0, 3, 3, 1, 1, 0));
    EXPECT_FALSE(Sprite_RectangleCollision(sp, 5, box, 0, 0, 2, 0, 3, 3, 1, 1, 0));
    EXPECT_TRUE(Sprite_LineCollision(sp, 2, box, 0, 0, 0, 1, 10, 1, 1, 1, 0));
    EXPECT_TRUE(Sprite_LineCollision(sp, 2, box, 0, 0, 10, 1, 0, 1, 1, 1, 0));
    EXPECT_TRUE(Sprite_LineCollision(sp, 2, box, 0, 0, 0, 0, 3, 2, 1, 1, 0));
    // No masks: every point reaching this stage hits.
    EXPECT_TRUE(Sprite_PointCollision(Sprite_Get(1), 0, box, 0, 0, 3, 3, 1, 1, 0));
}

// Names "__newsprite<index>", indices never reused, look-ups of deleted sprites.
TEST_F(SpriteTest, TableNamesAndIndices)
{
    for (int i = 0; i < 10; ++i)
        Sprite_AddEmpty();
    EXPECT_EQ(Sprite_AddEmpty(), 10);
    EXPECT_EQ(Sprite_AddEmpty(), 11);
    EXPECT_STREQ(Sprite_GetName(11), "__newsprite11");
    EXPECT_EQ(Sprite_Find("__newsprite10"), 10);
    EXPECT_TRUE(Sprite_Delete(10));
    EXPECT_FALSE(Sprite_Delete(10));
    EXPECT_EQ(Sprite_Find("__newsprite10"), -1);
    EXPECT_STREQ(Sprite_GetName(10), "<undefined>");
    EXPECT_STREQ(Sprite_GetName(-1), "<undefined>");
    EXPECT_EQ(Sprite_AddEmpty(), 12);
}

// Strips are cut in equal widths; merging appends frames at the destination's size.
TEST_F(SpriteTest, StripsAndMerges)
{
    FrameImage strip = FrameImage_Make(100, 10, 0xFF000000u);
    for (int32_t x = 0; x < 100; ++x)
        strip.pixels[size_t(x)] = 0xFF000000u | uint32_t(x);
    CSprite* s = Sprite_Get(Sprite_AddEmpty());
    CSprite_SetupImage(s, strip, 3, false, false, false, 0, 0, true);
    ASSERT_EQ(s->numFrames, 3);
    EXPECT_EQ(s->width, 33);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s->bitmaps[size_t(i)].pixels[0] & 255, uint32_t(33 * i));
    CSprite_SetupImage(s, strip, 0, false, false, false, 0, 0, true);
    EXPECT_EQ(s->numFrames, 1);
    EXPECT_EQ(s->width, 100);

    // Every pixel of every frame where it stood in the strip, however many groups the cut
    // takes; a count above the width (frames of no pixels) is cut to the width, said.
    FrameImage grid = FrameImage_Make(100, 10, 0);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 100; ++x)
            grid.pixels[size_t(y * 100 + x)] = 0xFF000000u | uint32_t(x + 256 * y);
    const struct {
        int32_t asked, made, width;
        bool said;
    } kCounts[] = {{3, 3, 33, false}, {40, 40, 2, false}, {100, 100, 1, false}, {101, 100, 1, true}, {2147483647, 100, 1, true}};
    for (const auto& c : kCounts) {
        OutputCapture out;
        CSprite_SetupImage(s, grid, c.asked, false, false, false, 0, 0, true);
        ASSERT_EQ(s->numFrames, c.made) << c.asked;
        ASSERT_EQ(s->bitmaps.size(), size_t(c.made)) << c.asked;
        EXPECT_EQ(s->width, c.width) << c.asked;
        EXPECT_EQ(out.Contains("frames asked of an image 100 pixels wide: 100 made"), c.said) << out.Text();
        bool same = true;
        for (int32_t f = 0; f < c.made; ++f)
            for (int32_t y = 0; y < 10; ++y)
                for (int32_t x = 0; x < c.width; ++x)
                    same = same && s->bitmaps[size_t(f)].pixels[size_t(y * c.width + x)] ==
                                       (0xFF000000u | uint32_t(f * c.width + x + 256 * y));
        EXPECT_TRUE(same) << c.asked;
    }

    CSprite* three = Sprite_Get(Sprite_AddEmpty());
    CSprite_SetupImage(three, FrameImage_Make(48, 16, 0xFF00FF00u), 3, false, false, false, 0, 0, true);
    CSprite* empty = Sprite_Get(Sprite_AddEmpty());
    CSprite_Merge(empty, three);
    EXPECT_EQ(empty->numFrames, 3);
    EXPECT_EQ(empty->width, 16);
    EXPECT_EQ(empty->height, 16);
    EXPECT_EQ(empty->bitmaps.size(), 3u);
}

namespace {
// Images as the test decoder reads them: "IMG" then a width byte and a height byte.
bool TestDecode(const uint8_t* data, size_t size, FrameImage* out)
{
    if (size < 5 || std::memcmp(data, "IMG", 3) != 0)
        return false;
    *out = FrameImage_Make(data[3], data[4], 0xFF336699u);
    return true;
}

struct DownloadTest : SpriteTest {
    DownloadTest()
        : xdg_("XDG_DATA_HOME", (tmp_.path() + "/xdg").c_str()),
          server_([](const HttpTestRequest& rq) {
              HttpTestResponse r;
              if (rq.target == "/missing") {
                  r.status = 404;
                  r.reason = "Not Found";
                  r.body = "no";
              } else {
                  r.body = std::string("IMG\x06\x02", 5);
              }
              return r;
          })
    {
        SaveArea_Reset();
        SaveArea_SetProgramDirectory((tmp_.path() + "/").c_str());
        g_AssetServices.decode = TestDecode;
        Background_Free();
        AsyncEvents_Start();
    }
    ~DownloadTest() override
    {
        Background_Free();
        Async_FreeAll();
        AsyncEvents_Stop();
        g_AssetServices.decode = nullptr;
        SaveArea_Reset();
    }
    // The events of finished sprite downloads (progress events have another subtype).
    static std::vector<AsyncEvent> Done()
    {
        std::vector<AsyncEvent> out;
        for (const AsyncEvent& e : AsyncEvents())
            if (e.subtype == 60)
                out.push_back(e);
        return out;
    }
    TempDir tmp_;
    ScopedEnv xdg_;
    HttpTestServer server_;
};
}  // namespace

// A file in the save area loads at once; a missing one gives -1 and no slot. A background
// file that cannot be decoded is said so and gives -1 and no slot too (no 0 x 0 background).
TEST_F(DownloadTest, AddsFromFiles)
{
    ASSERT_TRUE(WriteSaveFile("strip.img", "IMG\x09\x03", 5));
    const int32_t index = Sprite_Add("strip.img", 3, false, false, false, false, 1, 2);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(Sprite_Get(0)->numFrames, 3);
    EXPECT_EQ(Sprite_Get(0)->width, 3);
    EXPECT_EQ(Sprite_Get(0)->yOrigin, 2);
    EXPECT_EQ(Sprite_Add("absent.img", 1, false, false, false, false, 0, 0), -1);
    EXPECT_EQ(Sprite_Count(), 1);

    ASSERT_TRUE(WriteSaveFile("bad.img", "PNG??", 5));
    OutputCapture out;
    EXPECT_EQ(Background_Get(Background_Add("strip.img", false, false, true))->width, 9);
    EXPECT_EQ(Background_Add("bad.img", false, false, true), -1);
    EXPECT_TRUE(out.Contains("Failed to decode background data in bad.img"));
    EXPECT_EQ(Background_Add("absent.img", false, false, true), -1);
    EXPECT_EQ(Background_Count(), 1);
    // The slot given up is taken again.
    EXPECT_EQ(Background_Get(Background_Add("strip.img", false, false, true))->width, 9);
    EXPECT_EQ(Background_Count(), 2);
}

// The process's resident memory now, and at its peak since the peak was last reset, in bytes.
static int64_t ResidentBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::atoll(line.c_str() + std::strlen(field)) * 1024;
    return -1;
}

// sprite_add of a 35-byte GIF declaring 8192 x 8192 (the default bound): the frame's texture is
// made over the decoded pixels, so the memory the add takes at its peak stays within 1.2 times
// the decoded 256 MB (the texture's own full copy made it twice that).
TEST_F(DownloadTest, AnAddedSpritePeaksAtOneCopyOfItsPixels)
{
    g_AssetServices.decode = AssetServices_DecodeImage;
    const std::vector<uint8_t> gif = DeclaringGif(8192, 8192);
    ASSERT_EQ(gif.size(), 35u);
    ASSERT_TRUE(WriteSaveFile("big.gif", gif.data(), int32_t(gif.size())));
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
    const int64_t before = ResidentBytes("VmRSS:");
    const int32_t sprite = Sprite_Add("big.gif", 1, false, false, false, false, 0, 0);
    const int64_t peak = ResidentBytes("VmHWM:") - before;
    ASSERT_EQ(sprite, 0);
    ASSERT_EQ(Sprite_Get(sprite)->width, 8192);
    const double decoded = 8192.0 * 8192 * 4;
    EXPECT_LE(double(peak), 1.2 * decoded) << peak / (1 << 20) << " MB";
    EXPECT_GE(double(peak), 0.9 * decoded) << "the decoded frame itself must show";
}

// A strip cut into frames: the frames are carved from the decoded pixels a group at a time and
// the memory behind them is given back, so sprite_add of the 8192 x 8192 GIF in 8192 frames of
// 1 x 8192 peaks at most 1.2 times the decoded 256 MB too (cutting from a whole copy made it
// twice that). Under AddressSanitizer a block costs more than its bytes (an eighth in shadow,
// and the frames' 8192 blocks their red zones and size classes besides): it is allowed 0.3 more.
TEST_F(DownloadTest, ASpriteCutIntoFramesPeaksAtOneCopyOfItsPixels)
{
    // A device as the offscreen one is probed (its sides as asked), so each frame's texture is
    // made over the frame's pixels, as the single frame's is; no GL is reached here.
    const GRCapabilities savedCaps = g_GRDevice.caps;
    g_GRDevice.caps.maxTextureSize = 16384;
    g_GRDevice.caps.npotTextures = true;
    g_AssetServices.decode = AssetServices_DecodeImage;
    const std::vector<uint8_t> gif = DeclaringGif(8192, 8192);
    ASSERT_TRUE(WriteSaveFile("big.gif", gif.data(), int32_t(gif.size())));
    std::ofstream("/proc/self/clear_refs") << "5";
    const int64_t before = ResidentBytes("VmRSS:");
    const int32_t sprite = Sprite_Add("big.gif", 8192, false, false, false, false, 0, 0);
    const int64_t peak = ResidentBytes("VmHWM:") - before;
    ASSERT_EQ(sprite, 0);
    ASSERT_EQ(Sprite_Get(sprite)->numFrames, 8192);
    ASSERT_EQ(Sprite_Get(sprite)->width, 1);
    const double decoded = 8192.0 * 8192 * 4;
#ifdef SQ_ASAN
    const double sanitizer = 0.3 * decoded;
#else
    const double sanitizer = 0;
#endif
    EXPECT_LE(double(peak), 1.2 * decoded + sanitizer) << peak / (1 << 20) << " MB";
    g_GRDevice.caps = savedCaps;
}

// A gradient background of 8192 x 8192 made at run time peaks at one copy of its 256 MB of pixels:
// they are made once and moved into the background (a copy on the way made it twice that), its
// texture made over them. Each end of the gradient holds its colour.
TEST_F(DownloadTest, AGradientPeaksAtOneCopyOfItsPixels)
{
    CBackground* b = Background_Get(Background_AddEmpty());
    ASSERT_NE(b, nullptr);
    std::ofstream("/proc/self/clear_refs") << "5";
    const int64_t before = ResidentBytes("VmRSS:");
    CBackground_CreateGradient(b, 8192, 8192, 0x0000FF, 0xFF0000, 0, true);
    const int64_t peak = ResidentBytes("VmHWM:") - before;
    ASSERT_TRUE(b->bitmap);
    const double image = 8192.0 * 8192 * 4;
    EXPECT_LE(double(peak), 1.2 * image) << peak / (1 << 20) << " MB";
    EXPECT_EQ(b->bitmap->pixels.front(), 0xFF0000FFu);
    EXPECT_EQ(b->bitmap->pixels[8191], 0xFFFF0000u);
}

// A GIF of 25 bytes declaring a screen of 8192 x 8192 whose frame lies far outside it, with no
// colour table and no data: refused before its screen's 256 MB is taken (it was taken, then the
// file refused).
TEST_F(DownloadTest, AGifWithoutFrameDataTakesNoCanvas)
{
    g_AssetServices.decode = AssetServices_DecodeImage;
    const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 0x00, 0x20, 0x00, 0x20, 0, 0, 0,  // no table
                                      ',', 0x30, 0x75, 0x30, 0x75, 1, 0, 1, 0, 0,  // 1 x 1 at (30000, 30000)
                                      2, 0};                                       // no data
    ASSERT_EQ(gif.size(), 25u);
    ASSERT_TRUE(WriteSaveFile("far.gif", gif.data(), int32_t(gif.size())));
    std::ofstream("/proc/self/clear_refs") << "5";
    const int64_t before = ResidentBytes("VmRSS:");
    EXPECT_EQ(Sprite_Add("far.gif", 1, false, false, false, false, 0, 0), -1);
    const int64_t peak = ResidentBytes("VmHWM:") - before;
    EXPECT_LE(peak, 16 << 20) << peak / (1 << 20) << " MB";
}

// A frame count far above the image's width (2^31 - 1 frames of a 1 x 1 image made frames of no
// pixels for minutes) is cut to the width, said on the output console, and so is a replace's.
TEST_F(DownloadTest, FrameCountsAboveTheWidthAreCutToIt)
{
    ASSERT_TRUE(WriteSaveFile("dot.img", "IMG\x01\x01", 5));
    ASSERT_TRUE(WriteSaveFile("strip.img", "IMG\x06\x02", 5));
    OutputCapture out;
    const int32_t dot = Sprite_Add("dot.img", 2147483647, false, false, false, false, 0, 0);
    ASSERT_GE(dot, 0);
    EXPECT_EQ(Sprite_Get(dot)->numFrames, 1);
    EXPECT_EQ(Sprite_Get(dot)->bitmaps.size(), 1u);
    EXPECT_TRUE(out.Contains("2147483647 frames asked of an image 1 pixels wide: 1 made")) << out.Text();
    EXPECT_TRUE(Sprite_Replace(dot, "strip.img", 1000000, false, false, false, false, 0, 0));
    EXPECT_EQ(Sprite_Get(dot)->numFrames, 6);
    EXPECT_EQ(Sprite_Get(dot)->width, 1);
    EXPECT_TRUE(out.Contains("1000000 frames asked of an image 6 pixels wide: 6 made")) << out.Text();
}

// sprite_add and background_add through the engine's own decoder: files of a few bytes that
// declare a 16384 x 16384 image give -1 and no slot, said on the output console, before any
// pixel memory is taken; a real image within the bound loads into one frame holding its pixels.
TEST_F(DownloadTest, DeclaredSizesBeyondTheBoundGiveNoAsset)
{
    g_AssetServices.decode = AssetServices_DecodeImage;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } files[] = {{"huge.gif", DeclaringGif(16384, 16384)},
                 {"huge.jpg", DeclaringJpeg(16384, 16384)},
                 {"huge.png", DeclaringPng(16384, 16384)}};
    for (const auto& f : files) {
        ASSERT_TRUE(WriteSaveFile(f.name, f.bytes.data(), int32_t(f.bytes.size())));
        OutputCapture out;
        EXPECT_EQ(Sprite_Add(f.name, 1, false, false, false, false, 0, 0), -1) << f.name;
        EXPECT_EQ(Background_Add(f.name, false, false, true), -1) << f.name;
        EXPECT_TRUE(out.Contains("is larger than the decoders allow")) << out.Text();
    }
    EXPECT_EQ(Sprite_Count(), 0);
    EXPECT_EQ(Background_Count(), 0);
    const std::vector<uint8_t> png = datafile::Png_Solid(6, 4, 0xFF000080u);  // red at half alpha
    ASSERT_TRUE(WriteSaveFile("small.png", png.data(), int32_t(png.size())));
    const int32_t sprite = Sprite_Add("small.png", 1, false, false, false, false, 0, 0);
    ASSERT_EQ(sprite, 0);
    ASSERT_EQ(Sprite_Get(sprite)->bitmaps.size(), 1u);
    EXPECT_EQ(Sprite_Get(sprite)->bitmaps[0].pixels, std::vector<uint32_t>(24, 0x800000FFu));  // alpha kept
    const int32_t back = Background_Add("small.png", false, false, true);
    ASSERT_EQ(back, 0);
    EXPECT_EQ(Background_Get(back)->width, 6);
    Image_SetMaxPixels(23);  // the game's own, lower bound
    EXPECT_EQ(Sprite_Add("small.png", 1, false, false, false, false, 0, 0), -1);
    Image_SetMaxPixels(kImageDefaultMaxPixels);
}

// Downloads: the index at once, the frames when the data arrives; a 404 reports failure.
TEST_F(DownloadTest, AddsFromAddresses)
{
    const int32_t ok = Sprite_Add(server_.url("/img").c_str(), 2, false, false, false, false, 0, 0);
    const int32_t missing = Sprite_Add(server_.url("/missing").c_str(), 1, false, false, false, false, 0, 0);
    const int32_t back = Background_Add(server_.url("/img").c_str(), false, false, true);
    EXPECT_EQ(Sprite_Get(ok)->numFrames, 0);
    EXPECT_EQ(Background_Get(back)->width, 0);
    ASSERT_TRUE(AsyncEvents_PumpUntil([] { return Done().size() >= 3; }));
    EXPECT_EQ(Background_Get(back)->width, 6);
    EXPECT_EQ(Sprite_Get(ok)->numFrames, 2);
    EXPECT_EQ(Sprite_Get(ok)->width, 3);
    EXPECT_EQ(Sprite_Get(missing)->numFrames, 0);
    for (const AsyncEvent& e : Done()) {
        const bool isMissing = e.text.at("filename").find("missing") != std::string::npos;
        EXPECT_EQ(e.num.at("http_status"), isMissing ? 404 : 200);
        EXPECT_EQ(e.num.at("status"), isMissing ? -1 : 0);
    }
}

// An image larger than a texture can be becomes a background of the largest size allowed,
// filled with opaque red, and the console says so once; one within the limit is kept as it is.
TEST(BackgroundImage, OversizedImagesBecomeRedAtTheMaximumSize)
{
    const int32_t savedMost = g_GRDevice.caps.maxTextureSize;
    g_GRDevice.caps.maxTextureSize = 4096;
    Background_Free();
    struct Case {
        int32_t width, height, keptWidth, keptHeight;
        uint32_t colour;
        bool logged;
    };
    const Case cases[] = {
        {5000, 100, 4096, 100, 0xFF0000FFu, true},
        {30, 4097, 30, 4096, 0xFF0000FFu, true},
        {4096, 8, 4096, 8, 0xFF00FF00u, false},
    };
    for (const Case& c : cases) {
        OutputCapture out;
        CBackground* b = Background_Get(Background_AddEmpty());
        CBackground_CreateFromBitmap(b, FrameImage_Make(c.width, c.height, 0xFF00FF00u), false, false, false, true);
        EXPECT_EQ(b->width, c.keptWidth) << c.width << " x " << c.height;
        EXPECT_EQ(b->height, c.keptHeight) << c.width << " x " << c.height;
        ASSERT_NE(b->bitmap, nullptr);
        EXPECT_EQ(b->bitmap->width, c.keptWidth);
        EXPECT_EQ(b->bitmap->height, c.keptHeight);
        EXPECT_EQ(std::count(b->bitmap->pixels.begin(), b->bitmap->pixels.end(), c.colour),
                  int64_t(c.keptWidth) * c.keptHeight);
        const std::string message =
            "Error creating background: image width or height exceeds maximum texture size of 4096\n";
        EXPECT_EQ(std::count(out.lines().begin(), out.lines().end(), message), c.logged ? 1 : 0);
    }
    Background_Free();
    g_GRDevice.caps.maxTextureSize = savedMost;
}
