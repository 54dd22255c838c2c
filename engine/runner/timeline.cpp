// runner/timeline.cpp: timelines, the TMLN chunk and the timeline table.
#include "runner/timeline.h"

#include "core/mem.h"
#include "core/string_util.h"
#include "core/event_state.h"
#include "object/event.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Both tables have s_count slots and are indexed by the timeline's number. A null pointer here
// marks an empty slot, either an entry with offset 0 in the chunk or a deleted timeline, so
// numbers stay stable and loops over the table must test for null.
CTimeLine** s_timelines = nullptr;
char** s_names = nullptr;      // names inside the image are not owned
int32_t s_count = 0;
// While a moment runs, the moment code may clear or delete its own timeline: the events and
// timelines it drops are kept until the outermost moment has returned.
int32_t s_running = 0;
std::vector<CEvent*> s_deadEvents;
std::vector<CTimeLine*> s_deadTimelines;

// Frees a name unless it lies inside the game data.
void FreeName(char* name)
{
    if (name && !GameData_ContainsPointer(name))
        MemFree(name);
}

// Resizes both tables to count slots (new slots empty).
void Resize(int32_t count)
{
    // Slots beyond the new count are destroyed first, because the copy below carries over only the
    // pointers that still fit. Surviving CTimeLine objects are not moved, so pointers to them stay
    // valid when the table grows.
    for (int32_t i = count; i < s_count; ++i) {
        delete s_timelines[i];
        FreeName(s_names[i]);
    }
    CTimeLine** t = count ? static_cast<CTimeLine**>(MEM_CALLOC(size_t(count) * sizeof(CTimeLine*))) : nullptr;
    char** n = count ? static_cast<char**>(MEM_CALLOC(size_t(count) * sizeof(char*))) : nullptr;
    for (int32_t i = 0; i < s_count && i < count; ++i) {
        t[i] = s_timelines[i];
        n[i] = s_names[i];
    }
    MemFree(s_timelines);
    MemFree(s_names);
    s_timelines = t;
    s_names = n;
    s_count = count;
}

// Releases a moment entry (events are owned; scripts are only a tag), later while a moment runs.
void ReleaseEntry(TimelineEntry e)
{
    // A script entry or an empty one yields null here, and the delete below then does nothing.
    CEvent* event = Timeline_EntryEvent(e);
    if (event && s_running > 0)
        s_deadEvents.push_back(event);
    else
        delete event;
}

// Makes room for one more moment at position at.
void InsertAt(CTimeLine& t, int32_t at, int32_t time, TimelineEntry entry)
{
    // Expects at between 0 and t.count. The index i walks the new arrays while j walks the old
    // ones and stands still at the inserted moment: with 3 moments and at 1, the new slots take
    // old 0, the new entry, old 1, old 2.
    const int32_t n = t.count + 1;
    auto* entries = static_cast<TimelineEntry*>(MEM_ALLOC(size_t(n) * sizeof(TimelineEntry)));
    auto* times = static_cast<int32_t*>(MEM_ALLOC(size_t(n) * sizeof(int32_t)));
    for (int32_t i = 0, j = 0; i < n; ++i) {
        if (i == at) {
            entries[i] = entry;
            times[i] = time;
        } else {
            entries[i] = t.entries[j];
            times[i] = t.times[j++];
        }
    }
    MemFree(t.entries);
    MemFree(t.times);
    t.entries = entries;
    t.times = times;
    t.count = n;
}
}  // namespace

CTimeLine::~CTimeLine() { Clear(); }

void CTimeLine::Clear()
{
    for (int32_t i = 0; i < count; ++i)
        ReleaseEntry(entries[i]);
    MemFree(entries);
    MemFree(times);
    // Nulled with the count so that a second Clear, such as the one the destructor makes, finds
    // nothing to release.
    entries = nullptr;
    times = nullptr;
    count = 0;
}

int32_t CTimeLine::GetTime(int32_t n) const { return n >= 0 && n < count ? times[n] : 0; }

TimelineEntry CTimeLine::GetEvent(int32_t n) const { return n >= 0 && n < count ? entries[n] : 0; }

int32_t CTimeLine::FindMomentIndex(int32_t time) const
{
    for (int32_t i = 0; i < count; ++i)
        if (times[i] == time)
            return i;
    return -1;
}

// A linear scan that relies on ascending times. With times 0, 10, 10, 30, position 10 gives index
// 1 and 10.5 gives 3, while LastAtOrBefore gives 2 for both.
int32_t CTimeLine::FirstAtOrAfter(double position) const
{
    int32_t i = 0;
    while (i < count && double(times[i]) < position)
        ++i;
    return i;
}

int32_t CTimeLine::LastAtOrBefore(double position) const
{
    int32_t i = count - 1;
    while (i >= 0 && double(times[i]) > position)
        --i;
    return i;
}

void CTimeLine::AddMoment(int32_t time, int32_t script)
{
    if (FindMomentIndex(time) >= 0)
        return;
    int32_t at = 0;
    while (at < count && times[at] <= time)
        ++at;
    // The script index is tagged by making it odd: script 5 is stored as 11, and shifting right by
    // one gives 5 back. Event pointers are even, so the low bit tells the two apart.
    InsertAt(*this, at, time, TimelineEntry(script) * 2 + 1);
}

void CTimeLine::SetMomentScript(int32_t time, int32_t script)
{
    const int32_t i = FindMomentIndex(time);
    if (i < 0)
        return;
    // The old entry has to be released before it is overwritten, as the timeline holds the owning
    // pointer to its event.
    ReleaseEntry(entries[i]);
    entries[i] = TimelineEntry(script) * 2 + 1;
}

void CTimeLine::ClearMoment(int32_t time)
{
    const int32_t i = FindMomentIndex(time);
    if (i < 0)
        return;
    // Released before the shift below overwrites it. Where several loaded moments share a time,
    // only the first is removed.
    ReleaseEntry(entries[i]);
    for (int32_t j = i; j + 1 < count; ++j) {
        entries[j] = entries[j + 1];
        times[j] = times[j + 1];
    }
    --count;
    if (count == 0) {
        MemFree(entries);
        MemFree(times);
        entries = nullptr;
        times = nullptr;
    }
}

// The first action's code entry of an event record.
bool GameData_EventRecordCode(ImageReader& img, uint32_t at, int32_t* code)
{
    *code = -1;
    const uint32_t actions = img.U32(uint64_t(at) + 4);
    if (img.failure)
        return false;
    if (actions == 0)
        return true;
    const uint32_t action = img.U32(uint64_t(at) + 8);
    // An action count above zero with a first action offset of 0 still succeeds, leaving the code
    // at -1.
    if (action != 0)
        *code = img.I32(uint64_t(action) + 32);
    if (img.failure)
        return false;
    // -1 passes as "no code". With a codeCount of 10, 0 to 9 pass too, and 10 or -2 fails.
    if (*code < -1 || (*code >= 0 && uint32_t(*code) >= g_GameData.codeCount))
        return img.Fail("an event's code is not a code entry of the file");
    return true;
}

void Timeline_Init() { Resize(0); }

// TMLN: {count, entry offsets}; entry {name, moment count, {time, event offset}...}.
bool Timeline_LoadChunk(ImageReader& img, const GameChunk& chunk)
{
    const uint32_t n = img.U32(chunk.offset);
    if (chunk.length < 4 || uint64_t(n) * 4 > chunk.length - 4)
        return GameData_Fail(chunk.tag, "the timeline count %u does not fit in the chunk", n);
    // Emptying the table first matters because a resize straight to n would keep the old timelines
    // in the slots below n.
    Resize(0);
    Resize(int32_t(n));
    // Timelines of a valid file do not share moments: together they fit in the file.
    uint64_t momentBudget = img.size / 8;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t at = img.U32(chunk.offset + 4 + uint64_t(i) * 4);
        if (!at)
            continue;
        const char* name = img.Text(img.U32(at));
        const uint32_t moments = img.U32(uint64_t(at) + 4);
        if (img.failure || !img.Has(uint64_t(at) + 8, uint64_t(moments) * 8))
            return GameData_Fail(chunk.tag, "timeline %u: %s", i, img.failure ? img.failure : "its moments lie beyond the end of the file");
        // Each moment takes 8 bytes and each entry's name and count another 8, hence the one
        // extra. An 800-byte file starts with a budget of 100, and a timeline of 4 moments uses 5.
        // Many offsets aimed at one large entry thus run out of budget before they can multiply
        // the memory allocated.
        if (moments + 1 > momentBudget)
            return GameData_Fail(chunk.tag, "timeline %u: the timelines' moments overlap", i);
        momentBudget -= moments + 1;
        CTimeLine* t = new CTimeLine();
        // Stored in the table before its moments are read, so that a load failing halfway leaves
        // the partial timeline where the next Resize(0) frees it.
        s_timelines[i] = t;
        s_names[i] = const_cast<char*>(name);
        if (moments == 0)
            continue;
        // Zeroed, so moments not yet read, or without an event record, count as empty entries when
        // the timeline is released.
        t->entries = static_cast<TimelineEntry*>(MEM_CALLOC(size_t(moments) * sizeof(TimelineEntry)));
        t->times = static_cast<int32_t*>(MEM_CALLOC(size_t(moments) * sizeof(int32_t)));
        t->count = int32_t(moments);
        for (uint32_t m = 0; m < moments; ++m) {
            t->times[m] = img.I32(uint64_t(at) + 8 + m * 8ull);
            // Equal times are accepted; only a decrease fails, since the searches by position
            // depend on the order.
            if (m > 0 && t->times[m] < t->times[m - 1])
                return GameData_Fail(chunk.tag, "timeline %u: moment %u is earlier than the one before it", i, m);
            // The pair for moment m starts at 8 + 8m: for moment 2 the time is at 24 and the event
            // offset at 28 from the entry.
            const uint32_t record = img.U32(uint64_t(at) + 12 + m * 8ull);
            if (!record)
                continue;
            int32_t code = -1;
            if (!GameData_EventRecordCode(img, record, &code))
                return GameData_Fail(chunk.tag, "timeline %u moment %u: %s", i, m, img.failure);
            CEvent* event = new CEvent();
            event->Init(code);
            t->entries[m] = reinterpret_cast<TimelineEntry>(event);
        }
    }
    return true;
}

// Prepares each moment's code with the current event set to the moment.
bool TimeLine_Prepare()
{
    for (int32_t i = 0; i < s_count; ++i) {
        CTimeLine* t = s_timelines[i];
        if (!t)
            continue;
        for (int32_t m = 0; m < t->count; ++m) {
            // Set before Compile, so that the code is prepared with this moment's time and
            // timeline index as the current event.
            g_CurrentEvent = EventState{kEventTypeTimeline, t->times[m], i, 0};
            CEvent* e = Timeline_EntryEvent(t->entries[m]);
            if (e && !e->Compile())
                return false;
        }
    }
    return true;
}

int32_t Timeline_Count() { return s_count; }

bool Timeline_Exists(int32_t i) { return i >= 0 && i < s_count && s_timelines[i]; }

CTimeLine* Timeline_Get(int32_t i) { return Timeline_Exists(i) ? s_timelines[i] : nullptr; }

const char* Timeline_GetName(int32_t i) { return Timeline_Exists(i) && s_names[i] ? s_names[i] : "<undefined>"; }

int32_t Timeline_FindByName(const char* text)
{
    if (!text)
        return -1;
    for (int32_t i = 0; i < s_count; ++i)
        if (s_timelines[i] && s_names[i] && std::strcmp(s_names[i], text) == 0)
            return i;
    return -1;
}

int32_t Timeline_Add()
{
    // The old count becomes the new index, so slots emptied by Timeline_Delete are not reused:
    // with 3 slots, one of them empty, the new timeline is number 3.
    const int32_t n = s_count;
    char name[64];
    std::snprintf(name, sizeof name, "__newtimeline%d", n);
    Resize(n + 1);
    s_names[n] = String_Duplicate(name);
    s_timelines[n] = new CTimeLine();
    return n;
}

bool Timeline_Delete(int32_t i)
{
    if (!Timeline_Exists(i))
        return false;
    // The running moment may belong to this timeline, so the object is only queued. The slot is
    // emptied at once either way, and lookups stop finding it.
    if (s_running > 0)
        s_deadTimelines.push_back(s_timelines[i]);
    else
        delete s_timelines[i];
    s_timelines[i] = nullptr;
    FreeName(s_names[i]);
    s_names[i] = nullptr;
    return true;
}

void Timeline_FreeAll() { Resize(0); }

// A moment starts running.
void Timeline_BeginMoment() { ++s_running; }

// A moment has returned: what the outermost one dropped is freed.
void Timeline_EndMoment()
{
    // With two nested moments the inner end takes the counter from 2 to 1 and returns; the outer
    // one reaches 0 and goes on to free.
    if (s_running > 0 && --s_running > 0)
        return;
    std::vector<CTimeLine*> timelines;
    std::vector<CEvent*> events;
    // Swapped into locals so that the shared lists are already empty while destructors run.
    timelines.swap(s_deadTimelines);
    events.swap(s_deadEvents);
    // The counter is 0 by now, so each destructor deletes its remaining events directly instead of
    // queueing them. Events in the other list had already left their timelines, so none is deleted
    // twice.
    for (CTimeLine* t : timelines)
        delete t;
    for (CEvent* e : events)
        delete e;
}
