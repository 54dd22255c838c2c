// object/with_iteration.h: turning an instance target (-1 self, -2 other, -3 all, an object
// with its descendants, an instance id) into instances: the instance iterator used by
// builtins and the begin/next/end with-iteration of compiled `with` blocks.
#pragma once
#include <cstdint>

struct CGameObject;
struct CInstance;
struct InstanceListNode;

enum : int32_t {
    TARGET_SELF = -1,
    TARGET_OTHER = -2,
    TARGET_ALL = -3,
    TARGET_NOONE = -4,
    TARGET_GLOBAL = -5,
    TARGET_SELF_ALT = -6,
    TARGET_LOCAL = -7,
};

// An iteration over the instances a target names, filled by InstanceIterator_Init and walked
// by Object_InstanceIteratorCurrent and Object_InstanceIteratorNext.
struct InstanceIterator {
    InstanceListNode* node;    // current node of the object's list (own and children's instances)
    CInstance* roomInstance;   // current instance of the room's active list
    CInstance* walk;           // cursor of the later walking steps
    CGameObject* object;       // the object the target names, or null
    CInstance* single;         // the one instance the target names, or null
    int32_t target;
    int32_t mode;  // -1 one instance, -2 the room's active list, 0 the object's list, 1 the object's
                   // list is empty or done: its queued changes, 2 the queued re-activations, 3 done
    int32_t position;
    uint8_t descendants;  // the extra flag, kept for the walking steps
};

// Starts an iteration over what a target names: -3 every instance of the room, -2 other, -1
// self, 100000 and above the instance of that id, any other number the object registered under
// it (none: an iteration of nothing). It only fills the record.
void InstanceIterator_Init(InstanceIterator* it, int32_t target, CInstance* self, CInstance* other, bool extra);
// The object area's name of InstanceIterator_Init.
void Object_InstanceIteratorInit(InstanceIterator* it, int32_t target, CInstance* self, CInstance* other,
                                 bool descendants);
// The current instance (marked and deactivated ones included), or null.
CInstance* Object_InstanceIteratorCurrent(InstanceIterator* it);
void Object_InstanceIteratorNext(InstanceIterator* it);

struct WithState {
    CInstance* savedSelf;
    CInstance* savedOther;
    CInstance** list;  // entry 0 is empty; the cursor walks backwards
    int32_t cursor;
};

// Starts a with block; above 0 means the body runs with *self the first instance.
int32_t With_Begin(WithState* state, CInstance** self, CInstance** other, int32_t target);
// Moves to the next instance; false when the block is done.
bool With_Next(WithState* state, CInstance** self);
// Frees the list and restores self and other.
void With_End(WithState* state, CInstance** self, CInstance** other);
// Collects the live instances of an object (with descendants) and the queues' matches.
int32_t With_BuildObjectList(WithState* state, CInstance** self, CInstance** other, int32_t objectIndex);
// The gathering steps of an object's with list, each appending to it (object/with_list.h):
// the live instances of its all-instances list, those of the object-change queue with its
// index, and those of the pending-activation list with its index.
void With_AddObjectInstances(int32_t objectIndex);
void With_AddChangedInstances(int32_t objectIndex);
void With_AddActivatedInstances(int32_t objectIndex);
