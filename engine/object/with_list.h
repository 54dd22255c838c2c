// object/with_list.h: the with list, the instances gathered for a `with` block over an object:
// each instance at most once, in the order of its last append. An instance is linked through
// its with link (CInstance::i_withlink: next, previous, and the list head as owner while it is
// linked; an unlinked link points at itself with no owner). A gathering ends by handing the
// instances over with WithList_TakeAll, which leaves the list empty again, so a with block
// nested in another one's body gathers from an empty list.
//
//     WithList_Reset();
//     WithList_AppendChecked(a);  WithList_AppendChecked(b);
//     CInstance** end = WithList_TakeAll(array, &current);   // array: null, a; current: b
//
// Main thread only.
#pragma once
#include <cstdint>

struct CInstance;

// Unlinks every listed instance and empties the list.
void WithList_Reset();
// Appends the instance at the end, moving it there when it is already listed; true when it
// was listed before.
bool WithList_AppendChecked(CInstance* instance);
// WithList_AppendChecked without the result.
void WithList_Append(CInstance* instance);
// The number of listed instances.
int32_t WithList_Count();
// Hands the list over: for each instance from the first, stores the one before it (null for
// the first) at the next array position, makes it *current and unlinks it. Returns the array
// position after the last one written; the list is empty afterwards.
CInstance** WithList_TakeAll(CInstance** out, CInstance** current);
// A consistency check: "CheckInstances %d is okay\n" on the output console when n instances
// are listed; otherwise "CheckInstances %d is bad!!\n" and the process stops.
void CheckInstances(int32_t n);
