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

struct InstanceIterator {
    InstanceListNode* node;
    CInstance* roomInstance;
    CInstance* single;
    CGameObject* object;
    int32_t target;
    int32_t state;  // -1 single, -2 active list, 0 object list, 1 change queue, 2 activation queue, 3 done
    int32_t position;
    uint8_t descendants;
};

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
