// ds/ds_priority.h: the ds_priority container: (value, priority) entries in two parallel
// unsorted arrays, scanned for the lowest or highest priority; removal moves the last entry
// into the gap.
#pragma once
#include "ds/ds_stack_queue.h"

#include <cstdint>
#include <string>

struct RValue;

class CDS_Priority {
public:
    CDS_Priority() = default;
    virtual ~CDS_Priority();
    CDS_Priority(const CDS_Priority&) = delete;
    CDS_Priority& operator=(const CDS_Priority&) = delete;

    // Appends copies of value and priority as the last entry.
    void Add(const RValue* value, const RValue* priority);
    // Gives the first entry whose value equals value a copy of priority.
    void ChangePriority(const RValue* value, const RValue* priority);
    // The priority of the first entry whose value equals value, or null.
    RValue* FindPriority(const RValue* value);
    // Removes the first entry whose value equals value.
    void DeleteValue(const RValue* value);
    // The value of the entry with the lowest (highest) priority, the first of equal ones; null
    // when empty.
    RValue* FindMin();
    RValue* FindMax();
    // The same value copied into result and its entry removed; the number 0 when empty.
    void DeleteMin(RValue* result);
    void DeleteMax(RValue* result);
    // Removes entry k (0 <= k < size), moving the last entry into its place.
    void DeleteAt(int32_t k);
    bool Empty() const { return m_count == 0; }
    int32_t Size() const { return m_count; }
    // Releases every entry and frees both arrays.
    void Clear();
    // Becomes a copy of other, entries in the same order (nothing for itself).
    void Assign(const CDS_Priority* other);
    // The text form (tag 502): count, the priorities, then the values.
    std::string WriteToString() const;
    // Replaces the queue from text (tags 501 and 502); false with nothing changed for a wrong
    // tag or a text too short for what it states.
    bool ReadFromString(const char* text, bool legacy);
    // Visits every value and priority.
    void VisitValues(DsValueVisitor visit, void* context);

    int32_t m_count = 0;
    int32_t m_valueCapacity = 0;
    RValue* m_values = nullptr;
    int32_t m_priorityCapacity = 0;
    RValue* m_priorities = nullptr;

private:
    // The index of the first entry whose value equals value, else -1.
    int32_t IndexOf(const RValue* value) const;
    // The index of the entry of lowest (sign -1) or highest (sign 1) priority, else -1.
    int32_t Extreme(int sign) const;
};
