// ds/ds_list.h: the ds_list container (an ordered, growable sequence of values with search, sort
// and shuffle, owning the lists and maps its marked values name), the native list functions the
// platform services use, and the plain name list of the file search.
#pragma once
#include "ds/ds_stack_queue.h"

#include <cstdint>
#include <string>

struct RValue;

// Most values a list may hold (a set past the end fills every position before it, so one call
// could otherwise ask for gigabytes); growth past it changes nothing and is said on the output
// console.
constexpr int32_t kDsListMaxValues = 1 << 24;

class CDS_List {
public:
    CDS_List() = default;
    // Clears (destroying marked containers) and frees the storage.
    virtual ~CDS_List();
    CDS_List(const CDS_List&) = delete;
    CDS_List& operator=(const CDS_List&) = delete;

    // Appends a copy of v (growth: 16 values at a time below 128, then an eighth).
    void Add(const RValue* v);
    // Inserts a copy of v before position p (0 <= p <= size; otherwise nothing).
    void Insert(int32_t p, const RValue* v);
    // Sets position p (p >= 0), extending the list when p is at or past the end; old receives a
    // copy of what the slot held when given. Returns old.
    RValue* Set(int32_t p, const RValue* v, RValue* old);
    // Replaces an existing position (0 <= p < size; otherwise nothing).
    void Replace(int32_t p, const RValue* v);
    // Removes position p (0 <= p < size); a nested container it marks is not destroyed.
    void Delete(int32_t p);
    // The slot at p, or null outside 0 to size - 1.
    RValue* Get(int32_t p);
    // The first position whose value compares equal at the ds precision, else -1.
    int32_t FindIndex(const RValue* v) const;
    // Sorts in place: ascending keeps equal values in order, descending reverses them.
    void Sort(bool ascending);
    // 8 x size swaps of two randomly drawn positions.
    void Shuffle();
    bool Empty() const { return m_count == 0; }
    int32_t Size() const { return m_count; }
    // Empties the list under the ds lock, destroying the containers its values mark.
    void Clear();
    // Becomes a copy of src, marks included (cleared when src is null; nothing for itself).
    void Assign(const CDS_List* src);
    // The text form (tag 302).
    std::string WriteToString() const;
    // Rebuilds from text (tags 301 and 302); false with nothing changed for a wrong tag or a
    // text too short for what it states.
    bool ReadFromString(const char* text, bool legacy);
    // Visits the values 0 to size - 1.
    void VisitValues(DsValueVisitor visit, void* context);
    // Storage for count values, grown to capacity when it must grow (never past
    // kDsListMaxValues); false, said, when count passes that bound or memory runs out.
    bool Reserve(int64_t count, int64_t capacity);

    int32_t m_count = 0;
    int32_t m_capacity = 0;
    RValue* m_storage = nullptr;
    bool m_clearing = false;  // being cleared: nested releases leave it alone
};

// Creates a list as ds_list_create does; its handle (-1 when no memory is left).
int32_t Ds_CreateList();

// Native list interface (platform services); a bad handle reports the handle error.
int NativeDsListCreate();
void NativeDsListClear(int handle);
void NativeDsListAddInt(int handle, int32_t value);
void NativeDsListAddInt64(int handle, int64_t value);
void NativeDsListAddDouble(int handle, double value);
void NativeDsListAddString(int handle, const char* text);
// Appends the map handle and marks it, so the list owns the map.
void NativeDsListAddMap(int handle, int map);

// The names found by a file search: no ".", "..", or repeats.
struct FileList {
    int32_t count = 0;
    char** names = nullptr;
};
// Appends a copy of name unless it is ".", ".." or already present.
void FileList_Add(FileList* list, const char* name);
// Frees every name and the array; the list is empty again.
void FileList_Free(FileList* list);
