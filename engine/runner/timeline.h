// runner/timeline.h: timelines (CTimeLine): moments with their times and the event or script
// each runs, the TMLN chunk, the timeline table with its names, and the timeline operations.
#pragma once
#include "runner/game_data.h"

#include <cstdint>

struct CEvent;

// A moment entry: 0 none, a CEvent* (even), or a script index s as s * 2 + 1.
using TimelineEntry = intptr_t;

// True when the entry holds a script index.
inline bool Timeline_EntryIsScript(TimelineEntry e) { return (e & 1) != 0; }
// The script index of a script entry.
inline int32_t Timeline_EntryScript(TimelineEntry e) { return int32_t(e >> 1); }
// The event of an event entry (null for none or a script).
inline CEvent* Timeline_EntryEvent(TimelineEntry e) { return (e & 1) ? nullptr : reinterpret_cast<CEvent*>(e); }

struct CTimeLine {
    TimelineEntry* entries = nullptr;  // entry i belongs to moment i
    int32_t* times = nullptr;          // ascending
    int32_t count = 0;

    CTimeLine() = default;
    virtual ~CTimeLine();
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;

    // Removes every moment.
    void Clear();
    int32_t MomentCount() const { return count; }
    // The time of moment n, 0 out of range.
    int32_t GetTime(int32_t n) const;
    // The entry of moment n, 0 out of range.
    TimelineEntry GetEvent(int32_t n) const;
    // The moment with exactly that time, or -1.
    int32_t FindMomentIndex(int32_t time) const;
    // The first moment whose time is at least position (count when none).
    int32_t FirstAtOrAfter(double position) const;
    // The last moment whose time is at most position, or -1.
    int32_t LastAtOrBefore(double position) const;
    // Inserts a moment running script after every moment of time at most time (none when a
    // moment of that time exists).
    void AddMoment(int32_t time, int32_t script);
    // Makes the moment at time run script.
    void SetMomentScript(int32_t time, int32_t script);
    // Removes the moment at time.
    void ClearMoment(int32_t time);
};

// Frees the tables and makes empty ones.
void Timeline_Init();
// Reads the TMLN chunk.
bool Timeline_LoadChunk(ImageReader& image, const GameChunk& chunk);
// Prepares every moment's code; false on the first failure.
bool TimeLine_Prepare();
int32_t Timeline_Count();
bool Timeline_Exists(int32_t index);
CTimeLine* Timeline_Get(int32_t index);
// The name, "<undefined>" for an empty or missing slot.
const char* Timeline_GetName(int32_t index);
// The first timeline whose name equals text exactly, or -1.
int32_t Timeline_FindByName(const char* text);
// timeline_add: a new empty timeline "__newtimeline<n>"; its index n.
int32_t Timeline_Add();
// timeline_delete: the slot becomes empty (later timelines keep their indices).
bool Timeline_Delete(int32_t index);
// Frees both tables.
void Timeline_FreeAll();
// Bracket a running moment: timelines deleted and moments cleared by its code (timeline_delete,
// timeline_clear, timeline_moment_clear) are freed only after the outermost moment has ended.
void Timeline_BeginMoment();
void Timeline_EndMoment();

// The code entry of an event record's first action ({subtype, action count, action offsets},
// the action's code entry at +32), -1 when it has none; false when the record is malformed.
bool GameData_EventRecordCode(ImageReader& image, uint32_t recordOffset, int32_t* code);
