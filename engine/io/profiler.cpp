// io/profiler.cpp: the profiler's call tree, its marks and steps, the profiled frame with its
// capture and periodic dump, pausing and activation, and the debugger's pull.
#include "io/profiler.h"

#include "core/clock.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "io/buffer.h"
#include "io/file_names.h"
#include "io/save_area.h"

#include <cstring>
#include <string>

CProfiler g_Profiler;
bool Profiler_Running = false;
uint64_t Profiler_PrevOverhead = 0;

const char* const kProfileSectionLabels[kProfileSectionCount] = {
    "HandleCollision", "Collision_Instance", "Compute_BoundingBox", "PreciseCollision",
    "HandleStep",      "HandleInstanceMovement", "PhysicsWorldUpdate", "UpdateActiveLists",
    "HandleAlarm",     "HandleMouse",        "HandleOther",         "ParticleSystem_UpdateAll",
    "DrawRoom",        "DrawTheRoom",        "GraphicsFlush",       "SpriteDraw",
    "SpriteDrawSimple", "SoundTick",         "ProcessMessages",     "Mainloop_Process",
    "RoomSpeedSync",   "DoAStep",            "RoundTrip",           "ProfileCode",
    "TickDebugger",    "Start_Frame",        "End_Frame",
};

namespace {
constexpr int32_t kMarkStackStart = 10;
constexpr int32_t kRecordTableStart = 128;
constexpr int32_t kCaptureStart = 32768;

// The clock as the profiler reads it.
uint64_t Now() { return uint64_t(Time_Now()); }

// A record's key.
uint32_t KeyOf(int32_t kind, int32_t nameId) { return uint32_t(kind) << 28 | (uint32_t(nameId) & 0x0FFFFFFFu); }

// The key as the debugger and the capture number it: kind x 100000 + name id.
int32_t KeyCode(uint32_t key) { return int32_t(key >> 28) * 100000 + int32_t(key & 0x0FFFFFFFu); }

// Appends a record without linking it, doubling the table when only one spare record is left.
int32_t AppendRecord(CProfiler& p, uint32_t key)
{
    if (p.records.count >= p.records.capacity - 1) {
        const int32_t grown = p.records.capacity < 2 ? 2 : p.records.capacity * 2;
        p.records.data = static_cast<ProfileRecord*>(MEM_REALLOC(p.records.data, sizeof(ProfileRecord) * size_t(grown)));
        p.records.capacity = grown;
    }
    const int32_t at = p.records.count++;
    p.records.data[at] = ProfileRecord{key, 0, 0, -1, -1, 0};
    return at;
}

// The record (kind, name id) among the current record's children, appended when absent.
int32_t FindRecord(CProfiler& p, int32_t kind, int32_t nameId)
{
    const uint32_t key = KeyOf(kind, nameId);
    int32_t last = -1;
    for (int32_t c = p.records.data[p.currentRecord].firstChild; c >= 0; c = p.records.data[c].nextSibling) {
        if (p.records.data[c].key == key)
            return c;
        last = c;
    }
    const int32_t parent = p.currentRecord;
    const int32_t at = AppendRecord(p, key);
    if (last < 0)
        p.records.data[parent].firstChild = at;
    else
        p.records.data[last].nextSibling = at;
    return at;
}

// Writes one number of a data type.
void WriteNumber(IBuffer* b, int type, double value)
{
    RValue v{};
    v.val = value;
    v.kind = VALUE_NUMBER;
    b->Write(type, &v);
}

// Microseconds as single-precision milliseconds.
double Ms(uint64_t micros) { return double(float(double(micros) * 0.001)); }

// Appends the current frame's tree to the capture.
void CaptureFrame(CProfiler& p, uint64_t frameTime)
{
    const int32_t n = p.records.count;
    const int64_t need = int64_t(p.captureCount) + 3 * int64_t(n) + 3;
    if (need > p.captureCapacity) {
        int64_t grown = int64_t(p.captureCapacity) * 2;
        while (grown < need)  // a tree larger than one doubling can hold grows further
            grown *= 2;
        p.capture = static_cast<int32_t*>(MEM_REALLOC(p.capture, sizeof(int32_t) * size_t(grown)));
        p.captureCapacity = int32_t(grown);
    }
    int32_t* out = p.capture + p.captureCount;
    *out++ = int32_t(uint32_t(frameTime));
    *out++ = int32_t(uint32_t(p.lastStep));
    *out++ = n;
    if (n >= 2)
        for (int32_t i = 0; i < n; i++) {
            ProfileRecord& r = p.records.data[i];
            *out++ = KeyCode(r.key);
            *out++ = int32_t(r.frameTime);
            r.frameTime = 0;
            *out++ = int32_t(uint32_t(r.nextSibling) << 16 | (uint32_t(r.firstChild) & 0xFFFFu));
        }
    p.captureCount = int32_t(out - p.capture);
}
}  // namespace

// Set-up at the start of the game.
void Profiler_Init(const char* dumpFile, int32_t intervalSeconds, uint32_t majorVersion)
{
    CProfiler& p = g_Profiler;
    Profiler_Free();  // a second set-up without the free of shut-down
    const bool named = dumpFile && dumpFile[0];
    p = CProfiler{};
    p.initialised = true;
    p.hasDumpFile = named;
    p.captureMode = !named && majorVersion <= 1;
    p.dumpInterval = intervalSeconds;
    p.marks.data = static_cast<ProfileMark*>(MEM_CALLOC(sizeof(ProfileMark) * kMarkStackStart));
    p.marks.capacity = kMarkStackStart;
    p.records.data = static_cast<ProfileRecord*>(MEM_CALLOC(sizeof(ProfileRecord) * kRecordTableStart));
    p.records.capacity = kRecordTableStart;
    Profiler_Running = false;
    AppendRecord(p, 0);
    p.currentRecord = 0;
    if (p.captureMode) {
        p.capture = static_cast<int32_t*>(MEM_CALLOC(sizeof(int32_t) * kCaptureStart));
        p.captureCapacity = kCaptureStart;
    }
    if (named) {
        p.active = true;
        // A bare name goes into the save area (joined to it where no game folder is known yet).
        char mapped[SAVE_PATH_MAX];
        std::string path = dumpFile;
        if (File_GetPath(dumpFile).empty()) {
            if (MapSavePath(mapped, dumpFile))
                path = mapped;
            else if (!SaveArea_SaveDirectory().empty())
                path = SaveArea_SaveDirectory() + dumpFile;
        }
        p.dumpFileName = static_cast<char*>(MEM_ALLOC(path.size() + 1));
        std::memcpy(p.dumpFileName, path.c_str(), path.size() + 1);
    }
}

// Starts a profiled frame when profiling is active and not paused.
void Profiler_FrameBegin()
{
    CProfiler& p = g_Profiler;
    if (!p.active || p.paused) {
        Profiler_Running = false;
        p.frameStart = 0;
        return;
    }
    Profiler_Running = true;
    p.inFrame = true;
    Profiler_PrevOverhead = p.overhead;
    p.overhead = 0;
    p.marks.count = 0;
    p.currentRecord = 0;
    const uint64_t t = Now();
    if (p.frameStart != 0)
        p.frameToFrameTotal += t - p.frameStart;
    p.frameStart = t;
}

// Ends the frame: its time counted, the capture appended, the periodic dump written when due.
void Profiler_FrameEnd()
{
    CProfiler& p = g_Profiler;
    p.inFrame = false;
    if (!Profiler_Running)
        return;
    p.frames++;
    const uint64_t t = Now();
    const uint64_t frameTime = t - p.frameStart - p.overhead;
    p.frameTotal += frameTime;
    if (p.captureMode)
        CaptureFrame(p, frameTime);
    if (p.hasDumpFile && p.dumpInterval > 0) {
        if (p.lastDumpTime == 0)
            p.lastDumpTime = t;
        // 64-bit: an interval above 2,147 s would overflow a 32-bit product.
        if (t - p.lastDumpTime > uint64_t(p.dumpInterval) * 1000000u) {
            Profiler_WriteFile();
            p.lastDumpTime = t;
        }
    }
}

// Opens a mark under the current record; the time spent here is the profiler's overhead.
void Profiler_BeginMark(int32_t kind, int32_t nameId)
{
    CProfiler& p = g_Profiler;
    const uint64_t t0 = Now();
    const int32_t record = FindRecord(p, kind, nameId);
    p.currentRecord = record;
    if (p.marks.count >= p.marks.capacity) {
        const int32_t grown = p.marks.capacity + kMarkStackStart;
        auto* data = static_cast<ProfileMark*>(MEM_CALLOC(sizeof(ProfileMark) * size_t(grown)));
        if (p.marks.data)
            std::memcpy(data, p.marks.data, sizeof(ProfileMark) * size_t(p.marks.count));
        MemFree(p.marks.data);
        p.marks.data = data;
        p.marks.capacity = grown;
    }
    ProfileMark& m = p.marks.data[p.marks.count++];
    m.kind = kind;
    m.nameId = nameId;
    m.record = record;
    const uint64_t t1 = Now();
    p.overhead += t1 - t0;
    m.start = t1 - p.overhead;
}

// Closes the innermost mark and charges its time.
void Profiler_EndMark()
{
    CProfiler& p = g_Profiler;
    if (p.marks.count <= 0)
        return;
    const uint64_t t = Now() - p.overhead;
    const ProfileMark& m = p.marks.data[--p.marks.count];
    const uint32_t elapsed = uint32_t(t - m.start);
    ProfileRecord& r = p.records.data[m.record];
    r.calls++;
    r.time += elapsed;
    r.frameTime += elapsed;
    p.currentRecord = p.marks.count > 0 ? p.marks.data[p.marks.count - 1].record : 0;
}

// Opens the step mark.
void Profiler_BeginStep()
{
    CProfiler& p = g_Profiler;
    p.stepStart = Now() - p.overhead;
    p.lastStep = 0;
    Profiler_BeginMark(PROFILE_SECTION, PROF_DO_A_STEP);
}

// Closes the step mark and counts the step.
void Profiler_EndStep()
{
    CProfiler& p = g_Profiler;
    Profiler_EndMark();
    p.lastStep = Now() - p.overhead - p.stepStart;
    p.stepTotal += p.lastStep;
}

// One call of a given length.
void Profiler_AddTime(int32_t kind, int32_t nameId, uint64_t micros)
{
    CProfiler& p = g_Profiler;
    if (!Profiler_Running || !p.records.data)
        return;
    ProfileRecord& r = p.records.data[FindRecord(p, kind, nameId)];
    r.calls++;
    r.time += micros;
    r.frameTime += uint32_t(micros);
}

// Pauses or resumes.
void Profiler_SetPaused(bool paused)
{
    g_Profiler.paused = paused;
    if (paused)
        Profiler_Running = false;
}

// Activates or deactivates (only a set-up profiler can be activated).
void Profiler_SetActive(bool active)
{
    g_Profiler.active = active && g_Profiler.initialised;
    if (!active)
        Profiler_Running = false;
}

// The debugger's pull.
void Profiler_WriteToBuffer(IBuffer* b)
{
    CProfiler& p = g_Profiler;
    if (!b)
        return;
    if (p.inFrame || p.frames == 0) {
        WriteNumber(b, buffer_s32, 0);
        return;
    }
    WriteNumber(b, buffer_s32, p.frames);
    WriteNumber(b, buffer_f32, Ms(p.frameTotal));
    WriteNumber(b, buffer_f32, Ms(p.stepTotal));
    WriteNumber(b, buffer_f32, Ms(p.frameToFrameTotal));
    const int32_t n = p.records.count;
    WriteNumber(b, buffer_s32, n);
    if (n >= 2)
        for (int32_t i = 0; i < n; i++) {
            const ProfileRecord& r = p.records.data[i];
            WriteNumber(b, buffer_u32, double(uint32_t(KeyCode(r.key))));
            WriteNumber(b, buffer_u32, double(uint32_t(r.calls)));
            WriteNumber(b, buffer_u32, double(uint32_t(r.time)));
            WriteNumber(b, buffer_s32, r.firstChild);
            WriteNumber(b, buffer_s32, r.nextSibling);
        }
    if (p.captureMode) {
        WriteNumber(b, buffer_u32, 1);
        const int32_t bytes = p.captureCount * int32_t(sizeof(int32_t));
        const int end = b->CopyFromMemory(p.capture, bytes, 0, bytes, b->m_Position, b->m_Kind == buffer_grow, false,
                                          false);
        if (end >= 0)
            b->m_Position = end;
        p.captureCount = 0;
    } else {
        WriteNumber(b, buffer_u32, 0);
    }
    Profiler_Reset();
}

// Counters zeroed and the tree back to its root.
void Profiler_Reset()
{
    CProfiler& p = g_Profiler;
    if (!p.initialised)
        return;
    p.frames = 0;
    p.stepTotal = p.frameToFrameTotal = p.frameTotal = 0;
    p.marks.count = 0;
    p.records.count = 0;
    AppendRecord(p, 0);
    p.currentRecord = 0;
}

// Frees every table.
void Profiler_Free()
{
    CProfiler& p = g_Profiler;
    if (!p.initialised)
        return;
    p.initialised = false;
    p.active = false;
    Profiler_Running = false;
    MemFree(p.marks.data);
    p.marks = {};
    MemFree(p.records.data);
    p.records = {};
    MemFree(p.capture);
    p.capture = nullptr;
    p.captureCapacity = p.captureCount = 0;
    MemFree(p.codeNames);
    p.codeNames = nullptr;
    p.codeNameCount = 0;
    MemFree(p.dumpFileName);
    p.dumpFileName = nullptr;
}
