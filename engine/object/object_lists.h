// object/object_lists.h: per-event object lists (for each event type and subtype, the object
// indices whose definition handles it, ascending), the collision pair list, and the dispatch
// pass that performs an event on the own instances of every listed object.
#pragma once
#include <cstdint>

struct CGameObject;
struct CInstance;

struct ObjectList {
    int32_t count;
    int32_t capacity;
    int32_t* objects;
};

struct CollisionPair {
    int32_t first, second;
    CGameObject* firstObject;
    CGameObject* secondObject;
    uint8_t active;
};

// Rebuilds every list and the collision pairs.
void Object_Lists_Build();
// Rebuilds the lists of one type for subtypes 0..lastSubtype.
void Object_Lists_BuildType(int32_t type, int32_t lastSubtype);
// Rebuilds the collision pair list.
void Object_Lists_BuildCollisions();
// Frees every list.
void Object_Lists_Free();
// The list of (type, subtype); an empty list outside the table.
const ObjectList* Object_Lists_Get(int32_t type, int32_t subtype);
// The collision pairs.
const CollisionPair* Object_Lists_Pairs(int32_t* count);
// Whether any object uses physics (collision pairs are then kept with fast collisions).
bool Object_AnyUsesPhysics();
// One dispatch pass of (type, subtype): listed objects in order, each one's own instances,
// skipping marked, deactivated and newer instances.
void Object_Lists_Dispatch(int32_t type, int32_t subtype);
// The same visit with a function of its own for each instance (it may create, destroy or
// change instances).
void Object_Lists_Visit(int32_t type, int32_t subtype, void (*visit)(CInstance* instance, void* user), void* user);
// The visit against a dispatch stamp taken earlier (a phase that visits several events takes
// one stamp for all of them): instances created after the stamp are skipped.
void Object_Lists_VisitAt(int32_t type, int32_t subtype, int64_t stamp, void (*visit)(CInstance* instance, void* user),
                          void* user);
