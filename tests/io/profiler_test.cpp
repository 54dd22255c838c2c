// tests/io/profiler_test.cpp: the frame profiler on a fake clock: the call tree and its timing,
// the growth of the mark stack, record table and capture, pausing, the debugger's pull, and the
// dump file's timing, place and contents.
#include "core/builtin_table.h"
#include "core/clock.h"
#include "io/buffer.h"
#include "io/profiler.h"
#include "io_fixture.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
int64_t s_now = 0;
int64_t s_tick = 0;  // what every reading of the clock adds

// The fake clock: each reading moves it on by s_tick.
int64_t FakeNow()
{
    s_now += s_tick;
    return s_now;
}
void FakeSleep(int64_t us) { s_now += us; }

// Sets up the profiler on the fake clock; tears it down after.
class ProfilerTest : public IoTest {
protected:
    ProfilerTest()
    {
        s_now = 1000000;
        s_tick = 0;
        Time_SetSource(FakeNow, FakeSleep);
    }
    ~ProfilerTest() override
    {
        Profiler_Free();
        Profiler_SetDumpSources(nullptr);
        Time_SetSource(nullptr, nullptr);
    }
    // Profiler set up and active (capture mode without a dump file and version-1 data).
    static void Active(const char* dump = nullptr, int32_t interval = 0, uint32_t major = 2)
    {
        Profiler_Init(dump, interval, major);
        Profiler_SetActive(true);
    }
    // Moves the clock on.
    static void Advance(int64_t us) { s_now += us; }
    // The record (kind, id) among the children of parent, or -1.
    static int32_t Child(int32_t parent, int32_t kind, int32_t id)
    {
        const CProfiler& p = g_Profiler;
        const uint32_t key = uint32_t(kind) << 28 | uint32_t(id);
        for (int32_t c = p.records.data[parent].firstChild; c >= 0; c = p.records.data[c].nextSibling)
            if (p.records.data[c].key == key)
                return c;
        return -1;
    }
    static const ProfileRecord& Rec(int32_t i) { return g_Profiler.records.data[i]; }
    // One frame with a section mark of `us` microseconds.
    static void FrameWithSection(int32_t section, int64_t us)
    {
        Profiler_FrameBegin();
        Profiler_BeginMark(PROFILE_SECTION, section);
        Advance(us);
        Profiler_EndMark();
        Profiler_FrameEnd();
    }
};

// The s32 words of a buffer's written bytes.
std::vector<int32_t> Words(const IBuffer& b)
{
    std::vector<int32_t> w(size_t(b.m_UsedSize / 4));
    std::memcpy(w.data(), b.m_pAlignedData, w.size() * 4);
    return w;
}

// A header line of the dump: the label in 30 columns, a space, the value.
std::string Line(const std::string& label, const std::string& value)
{
    return label + std::string(30 - label.size(), ' ') + " " + value + "\n";
}

// A float written at a word.
float FloatAt(const std::vector<int32_t>& w, size_t i)
{
    float f;
    std::memcpy(&f, &w[i], 4);
    return f;
}
}  // namespace

// Nested marks: the outer time holds the inner one but not the inner opening's own cost, and
// each (kind, id) has one record per parent.
TEST_F(ProfilerTest, NestedMarksBuildATreeTimedWithoutOverhead)
{
    Active();
    Profiler_FrameBegin();
    Profiler_BeginMark(PROFILE_SECTION, PROF_HANDLE_STEP);  // under the root
    Advance(100);
    Profiler_EndMark();
    Profiler_BeginMark(PROFILE_SECTION, PROF_DO_A_STEP);
    Advance(10);
    s_tick = 5;  // each of the inner opening's two clock readings moves the clock 5 us on
    Profiler_BeginMark(PROFILE_SECTION, PROF_HANDLE_STEP);
    s_tick = 0;
    Advance(40);
    Profiler_EndMark();
    Advance(20);
    Profiler_EndMark();
    Profiler_FrameEnd();

    const int32_t rootStep = Child(0, PROFILE_SECTION, PROF_HANDLE_STEP);
    const int32_t outer = Child(0, PROFILE_SECTION, PROF_DO_A_STEP);
    ASSERT_GE(outer, 0);
    const int32_t inner = Child(outer, PROFILE_SECTION, PROF_HANDLE_STEP);
    ASSERT_GE(rootStep, 0);
    ASSERT_GE(inner, 0);
    EXPECT_NE(rootStep, inner);
    EXPECT_EQ(Rec(rootStep).time, 100u);
    EXPECT_EQ(Rec(inner).time, 40u);
    // 10 + 5 (up to the opening's first reading) + 40 + 20: the 5 us between the opening's
    // readings are its own cost, left out.
    EXPECT_EQ(Rec(outer).time, 75u);
    EXPECT_EQ(Rec(outer).calls, 1u);
    EXPECT_EQ(g_Profiler.overhead, 5u);
    EXPECT_EQ(g_Profiler.frames, 1);
    EXPECT_EQ(g_Profiler.frameTotal, 175u);  // 100 + 75, the overhead left out
}

// The eleventh open mark grows the stack to 20 with the ten below intact; the 128th record
// doubles the table to 256.
TEST_F(ProfilerTest, MarkStackAndRecordTableGrow)
{
    Active();
    Profiler_FrameBegin();
    for (int32_t k = 0; k < 11; k++)
        Profiler_BeginMark(PROFILE_BUILTIN, k);
    EXPECT_EQ(g_Profiler.marks.capacity, 20);
    for (int32_t k = 0; k < 11; k++)
        EXPECT_EQ(g_Profiler.marks.data[k].nameId, k);
    for (int32_t k = 0; k < 11; k++)
        Profiler_EndMark();
    EXPECT_EQ(g_Profiler.records.count, 12);
    for (int32_t k = 100; g_Profiler.records.count < 127; k++) {
        Profiler_BeginMark(PROFILE_BUILTIN, k);
        Profiler_EndMark();
    }
    EXPECT_EQ(g_Profiler.records.capacity, 128);
    Profiler_BeginMark(PROFILE_BUILTIN, 5000);  // the 128th record
    Profiler_EndMark();
    EXPECT_EQ(g_Profiler.records.count, 128);
    EXPECT_EQ(g_Profiler.records.capacity, 256);
    Profiler_EndMark();  // nothing open: nothing happens
    Profiler_FrameEnd();
    EXPECT_EQ(g_Profiler.frames, 1);
}

// Pausing mid-frame stops the frame at once; it is not counted, and the next frame starts from
// an empty mark stack once resumed.
TEST_F(ProfilerTest, PausingMidFrameDropsTheFrame)
{
    Active();
    Profiler_FrameBegin();
    EXPECT_TRUE(Profiler_Running);
    Profiler_BeginMark(PROFILE_SECTION, PROF_DRAW_ROOM);
    Profiler_SetPaused(true);
    EXPECT_FALSE(Profiler_Running);
    Profiler_FrameEnd();
    EXPECT_EQ(g_Profiler.frames, 0);
    Profiler_FrameBegin();
    EXPECT_FALSE(Profiler_Running);
    Profiler_SetPaused(false);
    EXPECT_FALSE(Profiler_Running);  // resuming waits for the next frame
    Profiler_FrameBegin();
    EXPECT_TRUE(Profiler_Running);
    EXPECT_EQ(g_Profiler.marks.count, 0);
    Profiler_FrameEnd();
    EXPECT_EQ(g_Profiler.frames, 1);
    Profiler_SetActive(false);
    Profiler_FrameBegin();
    EXPECT_FALSE(Profiler_Running);
}

// The debugger's pull: one s32 0 before any frame; then the totals, the tree and the capture,
// after which the profile starts again.
TEST_F(ProfilerTest, WriteToBufferBeforeAndAfterFrames)
{
    Active(nullptr, 0, 1);  // version-1 data without a dump file: capture mode
    ASSERT_TRUE(g_Profiler.captureMode);
    {
        IBuffer b(0, buffer_grow, 1);
        Profiler_WriteToBuffer(&b);
        EXPECT_EQ(Words(b), (std::vector<int32_t>{0}));
    }
    // A root-only frame: 3 capture entries; then a frame of n = 3 records: 3 + 3n.
    Profiler_FrameBegin();
    Advance(7);
    Profiler_FrameEnd();
    EXPECT_EQ(g_Profiler.captureCount, 3);
    Profiler_FrameBegin();
    Profiler_BeginMark(PROFILE_SECTION, PROF_DO_A_STEP);
    Profiler_BeginMark(PROFILE_CODE, 12);
    Advance(30);
    Profiler_EndMark();
    Advance(20);
    Profiler_EndMark();
    Profiler_FrameEnd();
    ASSERT_EQ(g_Profiler.captureCount, 3 + 3 + 3 * 3);
    const int32_t* frame = g_Profiler.capture + 3;
    EXPECT_EQ(frame[0], 50);  // frame time
    EXPECT_EQ(frame[2], 3);   // records
    EXPECT_EQ(frame[3 + 3 * 1 + 0], 600021);             // key code of DoAStep
    EXPECT_EQ(frame[3 + 3 * 1 + 1], 50);                 // its frame time
    EXPECT_EQ(frame[3 + 3 * 2 + 0], 100012);             // code 12
    EXPECT_EQ(frame[3 + 3 * 0 + 2], int32_t(0xFFFF0001));  // root: no sibling, first child 1
    EXPECT_EQ(g_Profiler.records.data[1].frameTime, 0u);

    IBuffer b(0, buffer_grow, 1);
    Profiler_WriteToBuffer(&b);
    const std::vector<int32_t> w = Words(b);
    ASSERT_EQ(w.size(), size_t(5 + 3 * 5 + 1 + 15));
    EXPECT_EQ(w[0], 2);                   // frames
    EXPECT_FLOAT_EQ(FloatAt(w, 1), 0.057f);  // 57 us of frames
    EXPECT_EQ(w[4], 3);                   // records
    EXPECT_EQ(w[5 + 5], 600021);          // record 1's key code, calls, time, child, sibling
    EXPECT_EQ(w[5 + 6], 1);
    EXPECT_EQ(w[5 + 7], 50);
    EXPECT_EQ(w[5 + 8], 2);
    EXPECT_EQ(w[5 + 9], -1);
    EXPECT_EQ(w[20], 1);                  // the capture follows
    EXPECT_EQ(w[21], 7);
    EXPECT_EQ(g_Profiler.captureCount, 0);
    EXPECT_EQ(g_Profiler.frames, 0);
    EXPECT_EQ(g_Profiler.records.count, 1);
}

// The capture grows by doubling, further when one doubling is not enough.
TEST_F(ProfilerTest, CaptureGrowsToHoldAWideTree)
{
    Active(nullptr, 0, 1);
    Profiler_FrameBegin();
    for (int32_t k = 0; k < 12000; k++) {
        Profiler_BeginMark(PROFILE_BUILTIN, k);
        Profiler_EndMark();
    }
    Profiler_FrameEnd();
    EXPECT_EQ(g_Profiler.captureCount, 3 + 3 * 12001);
    EXPECT_EQ(g_Profiler.captureCapacity, 65536);
}

// With interval 5 the first frame sets the time, the dump comes from the first frame ending
// more than 5 s later; an interval above 2,147 s still waits its whole length (64-bit product).
TEST_F(ProfilerTest, PeriodicDumpTiming)
{
    const std::string path = Tmp("profile.txt");
    Active(path.c_str(), 5);
    FrameWithSection(PROF_HANDLE_STEP, 10);
    EXPECT_FALSE(Exists(path));
    Advance(5000000 - 10);
    FrameWithSection(PROF_HANDLE_STEP, 10);  // exactly 5 s later: not more
    EXPECT_FALSE(Exists(path));
    Advance(1);
    FrameWithSection(PROF_HANDLE_STEP, 0);
    EXPECT_TRUE(Exists(path));

    const std::string late = Tmp("late.txt");
    Active(late.c_str(), 3000);
    FrameWithSection(PROF_HANDLE_STEP, 1);
    Advance(1000000000);  // 1,000 s: a 32-bit product would already have wrapped negative
    FrameWithSection(PROF_HANDLE_STEP, 1);
    EXPECT_FALSE(Exists(late));
    Advance(2000000001);
    FrameWithSection(PROF_HANDLE_STEP, 1);
    EXPECT_TRUE(Exists(late));
}

// A bare name goes into the save area and is written every ten seconds and at the end; an
// absolute path with interval 0 only at the end; a profiler never set up writes nothing.
TEST_F(ProfilerTest, DumpPlaceAndTimes)
{
    Active("bare.txt", 10);
    const std::string bare = Save("bare.txt");
    EXPECT_EQ(std::string(g_Profiler.dumpFileName), bare);
    FrameWithSection(PROF_HANDLE_STEP, 1);
    Advance(10000001);
    FrameWithSection(PROF_HANDLE_STEP, 1);
    ASSERT_TRUE(Exists(bare));
    EXPECT_NE(ReadFileText(bare).find(Line("Frame Count:", "2")), std::string::npos);
    FrameWithSection(PROF_HANDLE_STEP, 1);
    Profiler_Dump();
    EXPECT_NE(ReadFileText(bare).find(Line("Frame Count:", "3")), std::string::npos);

    const std::string end = Tmp("end.txt");
    Active(end.c_str(), 0);
    for (int k = 0; k < 5; k++) {
        FrameWithSection(PROF_HANDLE_STEP, 1);
        Advance(20000000);
    }
    EXPECT_FALSE(Exists(end));
    Profiler_Dump();
    EXPECT_TRUE(Exists(end));

    Profiler_Free();
    std::filesystem::remove(end);
    Profiler_Dump();
    EXPECT_FALSE(Exists(end));
}

// The file: header lines, one summed line per name sorted by time, "<?>" for unknown ids; a
// file that cannot be opened costs one console line.
TEST_F(ProfilerTest, DumpFileContents)
{
    static const char* const kCodeNames[] = {"gml_Script_a", nullptr, "gml_Object_b"};
    ProfilerDumpSources sources{};
    sources.gamePath = []() { return "/games/game.ios"; };
    sources.osType = []() { return 1.0; };
    sources.codeCount = []() { return 3; };
    sources.forEachCode = [](void (*visit)(int32_t, const char*, void*), void* user) {
        for (int32_t k = 0; k < 3; k++)
            visit(k, kCodeNames[k], user);
    };
    Profiler_SetDumpSources(&sources);
    register_builtin("profiler_test_builtin", nullptr, 0);
    const int32_t builtin = builtin_count() - 1;
    const std::string path = Tmp("dump.txt");
    Active(path.c_str(), 0);
    Profiler_FrameBegin();
    Profiler_BeginMark(PROFILE_SECTION, PROF_HANDLE_STEP);
    Advance(1000);
    Profiler_EndMark();
    Profiler_BeginMark(PROFILE_SECTION, PROF_DO_A_STEP);
    Profiler_BeginMark(PROFILE_SECTION, PROF_HANDLE_STEP);  // the same section under another parent
    Advance(3000);
    Profiler_EndMark();
    Profiler_BeginMark(PROFILE_BUILTIN, builtin);
    Advance(500);
    Profiler_EndMark();
    Profiler_BeginMark(PROFILE_BUILTIN, builtin + 1000);  // beyond the builtins
    Profiler_EndMark();
    Profiler_BeginMark(PROFILE_CODE, 2);
    Profiler_EndMark();
    Profiler_BeginMark(PROFILE_CODE, 1);  // a code object without a name
    Profiler_EndMark();
    Profiler_BeginMark(PROFILE_CODE, 7);  // beyond the code objects
    Profiler_EndMark();
    Profiler_EndMark();
    Profiler_FrameEnd();
    Profiler_Dump();

    const std::string text = ReadFileText(path);
    const std::string head = "/games/game.ios (MacOSX)\n\n" + Line("Frame Count:", "1") +
                             Line("Frame total ms:", "4") + Line("Average frame time(ms):", "4.50") +
                             Line("Average step time(ms):", "0.00") + "\n";
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    EXPECT_NE(text.find("\n\nCALL                                               MS/FRAME     MS/CALL      CALLS/FRAME\n"),
              std::string::npos);
    // DoAStep (3.5 ms) first, then the two HandleStep records summed (4 ms, 2 calls)... sorted by
    // time: HandleStep 4.000 before DoAStep 3.500.
    const size_t step = text.find("[HandleStep]");
    const size_t doStep = text.find("[DoAStep]");
    ASSERT_NE(step, std::string::npos);
    ASSERT_NE(doStep, std::string::npos);
    EXPECT_LT(step, doStep);
    EXPECT_EQ(text.find("[HandleStep]", step + 1), std::string::npos);
    EXPECT_NE(text.find("[HandleStep]                                       4.000        2.000        2.000\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("profiler_test_builtin                              0.500        0.500        1.000\n"),
              std::string::npos);
    EXPECT_NE(text.find("gml_Object_b "), std::string::npos);
    size_t unknown = 0;
    for (size_t at = text.find("<?>"); at != std::string::npos; at = text.find("<?>", at + 1))
        unknown++;
    EXPECT_EQ(unknown, 3u);

    OutputCapture out;
    Active(Tmp("no/such/folder/x.txt").c_str(), 0);
    FrameWithSection(PROF_HANDLE_STEP, 1);
    Profiler_Dump();
    EXPECT_TRUE(out.Contains("...FAILED to open file"));
}
