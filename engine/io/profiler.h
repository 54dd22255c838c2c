// io/profiler.h: the frame profiler. It keeps one call tree of records, each a (kind, name id)
// pair under one parent with its call count and its accumulated microseconds. Instrumented
// engine functions open a mark when they start and close it when they end; the elapsed time,
// less the profiler's own cost of opening marks, is charged to the mark's record. The main tick
// opens and closes the profiled frame; the profile goes to the dump file of "-profiledump"
// (every interval and at game end) and to the remote debugger (Profiler_WriteToBuffer).
//
// Callers pay one test of Profiler_Running while profiling is off:
//
//     ProfileSection mark(PROF_HANDLE_STEP);   // opens under Profiler_Running, closes likewise
//
// Main thread only. Times come from Time_Now (core/clock.h), so tests drive it with a fake clock.
#pragma once
#include <cstdint>

class IBuffer;

// Kinds of a mark: a builtin (name id = its builtin table index), a code object (its code
// index), an engine section (a ProfileSectionId).
enum : int32_t { PROFILE_BUILTIN = 0, PROFILE_CODE = 1, PROFILE_SECTION = 6 };

// The engine sections (kind 6) and their labels in kProfileSectionLabels.
enum ProfileSectionId : int32_t {
    PROF_HANDLE_COLLISION = 0,
    PROF_COLLISION_INSTANCE = 1,
    PROF_COMPUTE_BOUNDING_BOX = 2,
    PROF_PRECISE_COLLISION = 3,
    PROF_HANDLE_STEP = 4,
    PROF_HANDLE_INSTANCE_MOVEMENT = 5,
    PROF_PHYSICS_WORLD_UPDATE = 6,
    PROF_UPDATE_ACTIVE_LISTS = 7,
    PROF_HANDLE_ALARM = 8,
    PROF_HANDLE_MOUSE = 9,
    PROF_HANDLE_OTHER = 10,
    PROF_PARTICLE_SYSTEM_UPDATE_ALL = 11,
    PROF_DRAW_ROOM = 12,
    PROF_DRAW_THE_ROOM = 13,
    PROF_GRAPHICS_FLUSH = 14,
    PROF_SPRITE_DRAW = 15,
    PROF_SPRITE_DRAW_SIMPLE = 16,
    PROF_SOUND_TICK = 17,
    PROF_PROCESS_MESSAGES = 18,
    PROF_MAINLOOP_PROCESS = 19,
    PROF_ROOM_SPEED_SYNC = 20,
    PROF_DO_A_STEP = 21,
    PROF_ROUND_TRIP = 22,
    PROF_PROFILE_CODE = 23,
    PROF_TICK_DEBUGGER = 24,
    PROF_START_FRAME = 25,
    PROF_END_FRAME = 26,
};
inline constexpr int32_t kProfileSectionCount = 27;
extern const char* const kProfileSectionLabels[kProfileSectionCount];

// One open mark.
struct ProfileMark {
    int32_t kind;
    int32_t nameId;
    int32_t record;
    uint64_t start;  // time of opening less the overhead total at that moment
};

// One node of the call tree.
struct ProfileRecord {
    uint32_t key;         // kind in the top 4 bits, name id in the low 28
    uint64_t calls;       // closed marks charged here
    uint64_t time;        // microseconds charged
    int32_t firstChild;   // -1 when none
    int32_t nextSibling;  // -1 when none
    uint32_t frameTime;   // microseconds charged since the last capture
};

struct CProfiler {
    uint64_t overhead = 0;  // microseconds spent opening marks since the frame began
    struct {
        ProfileMark* data;
        int32_t count;
        int32_t capacity;
    } marks{};
    struct {
        int32_t capacity;
        int32_t count;
        ProfileRecord* data;
    } records{};
    bool initialised = false;
    bool active = false;       // profiling is wanted (a dump file, or the debugger)
    bool paused = false;       // suspended (debugger pause, a modal wait)
    bool inFrame = false;      // between a profiled frame's begin and end
    bool captureMode = false;  // every profiled frame appends its tree to the capture
    bool hasDumpFile = false;
    char* dumpFileName = nullptr;  // full path, owned
    uint64_t lastDumpTime = 0;
    const char** codeNames = nullptr;  // by code index; owned array, borrowed texts
    int32_t codeNameCount = 0;
    int32_t dumpInterval = 0;  // seconds; 0 or less: only at game end
    int32_t frames = 0;
    uint64_t frameStart = 0;
    uint64_t frameToFrameTotal = 0;
    uint64_t frameTotal = 0;
    uint64_t stepStart = 0;
    uint64_t stepTotal = 0;
    uint64_t lastStep = 0;
    int32_t currentRecord = 0;
    int32_t* capture = nullptr;
    int32_t captureCapacity = 0;
    int32_t captureCount = 0;
};

// The one profiler.
extern CProfiler g_Profiler;
// True while the current frame is profiled: callers test it before opening and closing marks.
extern bool Profiler_Running;
// The overhead of the last profiled frame; the main tick takes it off the time since the last
// tick while profiling.
extern uint64_t Profiler_PrevOverhead;

// Sets up the profiler (at every start of the game): dumpFile null or empty for none; a name
// without a folder goes into the save area. majorVersion is the data header's: data of version
// 1 or less without a dump file captures every profiled frame for the debugger.
void Profiler_Init(const char* dumpFile, int32_t intervalSeconds, uint32_t majorVersion);
// First and last thing of every main tick.
void Profiler_FrameBegin();
void Profiler_FrameEnd();
// Opens and closes a mark; callers test Profiler_Running before each call. Closing with no
// open mark does nothing.
void Profiler_BeginMark(int32_t kind, int32_t nameId);
void Profiler_EndMark();
// Around the frame's RunFrame (section PROF_DO_A_STEP), with the step time kept.
void Profiler_BeginStep();
void Profiler_EndStep();
// Charges one call of the given length to (kind, name id) under the current record.
void Profiler_AddTime(int32_t kind, int32_t nameId, uint64_t micros);
// Pausing or deactivating stops the current frame's profiling at once; resuming takes effect
// at the next frame. Activating a profiler that was never set up does nothing.
void Profiler_SetPaused(bool paused);
void Profiler_SetActive(bool active);
// The debugger's pull: the totals and the tree (or one s32 0 when no frame is complete), the
// capture, then a reset.
void Profiler_WriteToBuffer(IBuffer* buffer);
// Counters zeroed and the tree emptied to its root.
void Profiler_Reset();
// Frees every table (shut-down); later calls of Profiler_Dump and Profiler_Free do nothing.
void Profiler_Free();

// ---- Dump file (io/profile_dump.cpp) ----

// What the dump file names of the areas above: the game data file, the platform's os_type and
// the code objects (count, and a walk over their code indices and names). Null members give
// an empty path, os_type 1 and no code names.
struct ProfilerDumpSources {
    const char* (*gamePath)();
    double (*osType)();
    int32_t (*codeCount)();
    void (*forEachCode)(void (*visit)(int32_t index, const char* name, void* user), void* user);
};
void Profiler_SetDumpSources(const ProfilerDumpSources* sources);
// At game end: writes the file when the profiler is set up with a dump file.
void Profiler_Dump();
// Writes the whole file (also every interval from Profiler_FrameEnd).
void Profiler_WriteFile();

// A kind-6 mark for the lifetime of the object; costs one test while profiling is off. It
// closes only a mark it opened, and only while profiling still runs (a pause in between leaves
// the mark to be discarded by the next frame).
struct ProfileSection {
    explicit ProfileSection(int32_t section) : opened(Profiler_Running)
    {
        if (opened)
            Profiler_BeginMark(PROFILE_SECTION, section);
    }
    ~ProfileSection()
    {
        if (opened && Profiler_Running)
            Profiler_EndMark();
    }
    ProfileSection(const ProfileSection&) = delete;
    ProfileSection& operator=(const ProfileSection&) = delete;
    bool opened;
};
