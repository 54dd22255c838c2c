// object/active_list.h: the least room state that dispatch and with-iteration need until the
// rooms area takes it over: the depth-ordered active list of live instances, instance
// creation and destruction with ids, whether a room exists and is persistent, and the frame's
// deferred-change queues (object changes, depth changes, re-activations).
#pragma once
#include <cstdint>

struct CInstance;

// Instance ids start here (each new instance takes the next id).
constexpr int32_t kFirstInstanceId = 100000;

// Makes an instance of an object at (x, y) with the next id, joins the object's lists, the id
// map and the active list (filed by depth). Runs no events.
CInstance* Instance_Create(int32_t objectIndex, float x, float y);
// Unlinks an instance from the active list, the queues and the id map and deletes it.
void Instance_Destroy(CInstance* instance);
// Destroys every instance of the active list and resets the id counter.
void ActiveList_Clear();

// The active list (head, and each i_next).
CInstance* ActiveList_First();
CInstance* ActiveList_Last();
int32_t ActiveList_Count();
// Files an instance into the active list by depth (after the last one not deeper).
void ActiveList_Insert(CInstance* instance);
void ActiveList_Remove(CInstance* instance);

// The current room: whether there is one and whether it is persistent.
bool ActiveList_RoomExists();
bool ActiveList_RoomIsPersistent();
void ActiveList_SetRoom(bool exists, bool persistent);

// A deferred-change queue of the frame: instances, no repeats, doubling when full.
struct InstanceQueue {
    CInstance** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};
InstanceQueue* Frame_ObjectChangeQueue();
InstanceQueue* Frame_DepthChangeQueue();
InstanceQueue* Frame_ActivationQueue();
// Appends unless already present.
void InstanceQueue_Add(InstanceQueue* queue, CInstance* instance);
void InstanceQueue_Remove(InstanceQueue* queue, CInstance* instance);
// Applies and empties the object-change queue, then re-files the depth-change queue.
void Frame_ApplyDeferredChanges();
