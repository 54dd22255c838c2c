// io/profile_dump.cpp: the profile dump file of "-profiledump": a text summary that merges the
// call tree into one line per profiled name (builtin, code object, engine section), sorted by
// total time, rewritten whole at every interval and at game end.
#include "io/profiler.h"

#include "core/builtin_table.h"
#include "core/console.h"
#include "core/mem.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
ProfilerDumpSources s_sources{};
// The file being written (one dump at a time, main thread).
FILE* s_file = nullptr;

// Platform names by the integer part of os_type.
const char* const kPlatformNames[] = {"Win32", "MacOSX",       "PSP",  "iOS",          "Android",
                                      "Symbian", "Linux",      "WindowsPhone", "Tizen", "Windows8Native",
                                      "WiiU",  "3DS",          "PSVita", "BB10",       "PS4",
                                      "XboxOne", "PS3",        "Xbox360", "Windows UWP"};
constexpr int32_t kPlatformCount = int32_t(sizeof kPlatformNames / sizeof kPlatformNames[0]);

// One merged line: every record of one (kind, name id).
struct MergedLine {
    uint32_t key;
    uint64_t calls;
    uint64_t time;
};

// The platform's name.
const char* PlatformName()
{
    const double os = s_sources.osType ? s_sources.osType() : 1.0;
    const int32_t i = os >= 0 && os < double(kPlatformCount) ? int32_t(os) : kPlatformCount;
    return i < kPlatformCount ? kPlatformNames[i] : "?";
}

// The code-name table, one slot per code object that exists now.
void BuildCodeNames(CProfiler& p)
{
    const int32_t count = s_sources.codeCount ? s_sources.codeCount() : 0;
    p.codeNameCount = count;
    p.codeNames = static_cast<const char**>(MEM_CALLOC(sizeof(const char*) * size_t(count > 0 ? count : 1)));
    if (!s_sources.forEachCode)
        return;
    s_sources.forEachCode(
        [](int32_t index, const char* name, void* user) {
            CProfiler& q = *static_cast<CProfiler*>(user);
            if (index >= 0 && index < q.codeNameCount)
                q.codeNames[index] = name;
        },
        &p);
}

// The name a merged line prints.
void LineName(const CProfiler& p, uint32_t key, char* out, size_t size)
{
    const int32_t kind = int32_t(key >> 28);
    const int32_t id = int32_t(key & 0x0FFFFFFFu);
    const char* name = nullptr;
    if (kind == PROFILE_BUILTIN) {
        builtin_get_info(id, &name, nullptr, nullptr);
    } else if (kind == PROFILE_CODE) {
        if (id < p.codeNameCount)
            name = p.codeNames[id];
    } else if (kind == PROFILE_SECTION && id < kProfileSectionCount) {
        std::snprintf(out, size, "[%s]", kProfileSectionLabels[id]);
        return;
    }
    std::snprintf(out, size, "%s", name ? name : "<?>");
}

// Larger time first.
bool Profiler_CompareByTime(const MergedLine& a, const MergedLine& b) { return a.time > b.time; }

// One line of the file: at most 1,021 characters and a newline.
void Profiler_WriteLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Profiler_WriteLine(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, 1022, format, args);
    va_end(args);
    std::fputs(line, s_file);
    std::fputc('\n', s_file);
}
}  // namespace

// Installs the name sources.
void Profiler_SetDumpSources(const ProfilerDumpSources* sources) { s_sources = sources ? *sources : ProfilerDumpSources{}; }

// At game end.
void Profiler_Dump()
{
    const CProfiler& p = g_Profiler;
    if (p.initialised && p.hasDumpFile && p.dumpFileName)
        Profiler_WriteFile();
}

// The whole file.
void Profiler_WriteFile()
{
    CProfiler& p = g_Profiler;
    if (!p.dumpFileName || !p.records.data)
        return;
    s_file = std::fopen(p.dumpFileName, "w");
    g_OutputConsole->Output("Dumping profile data to %s\n", p.dumpFileName);
    if (!s_file) {
        g_OutputConsole->Output("...FAILED to open file\n");
        return;
    }
    if (!p.codeNames)
        BuildCodeNames(p);
    std::vector<MergedLine> merged;
    for (int32_t i = 1; i < p.records.count; i++) {
        const ProfileRecord& r = p.records.data[i];
        auto same = std::find_if(merged.begin(), merged.end(), [&](const MergedLine& m) { return m.key == r.key; });
        if (same != merged.end()) {
            same->calls += r.calls;
            same->time += r.time;
        } else {
            merged.push_back(MergedLine{r.key, r.calls, r.time});
        }
    }
    std::stable_sort(merged.begin(), merged.end(), Profiler_CompareByTime);

    const float frameMs = float(p.frameTotal) * 0.001f;
    const float stepMs = float(p.stepTotal) * 0.001f;
    const float perFrame = 1.0f / float(p.frames);
    const char* game = s_sources.gamePath ? s_sources.gamePath() : nullptr;
    Profiler_WriteLine("%s (%s)\n", game ? game : "", PlatformName());
    Profiler_WriteLine("%-30s %d", "Frame Count:", p.frames);
    Profiler_WriteLine("%-30s %d", "Frame total ms:", frameMs < 2147483520.0f ? int32_t(frameMs) : 2147483647);
    Profiler_WriteLine("%-30s %.2f", "Average frame time(ms):", double(frameMs * perFrame));
    Profiler_WriteLine("%-30s %.2f", "Average step time(ms):", double(stepMs * perFrame));
    Profiler_WriteLine("%s", "");
    Profiler_WriteLine("%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
    const double inverse = 1.0 / double(p.frames);
    const double milli = double(0.001f);
    for (const MergedLine& m : merged) {
        char name[256];
        LineName(p, m.key, name, sizeof name);
        const float msPerFrame = float(double(m.time) * milli * inverse);
        const float msPerCall = float(double(m.time) / double(m.calls) * milli);
        const float callsPerFrame = float(double(m.calls) * inverse);
        Profiler_WriteLine("%-50s %-12.3f %-12.3f %.3f", name, double(msPerFrame), double(msPerCall),
                           double(callsPerFrame));
    }
    std::fclose(s_file);
    s_file = nullptr;
}
