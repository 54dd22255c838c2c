// object/active_list.h: the instance lists of the current room as the objects area sees them:
// the depth-ordered active list and the deactivated list (each instance knows which list holds
// it), making and deleting instances with ids, whether a room is current and persistent, and
// the frame's deferred-change queues (object changes, depth changes, re-activations) with their
// application after each event phase. The rooms area owns the lists (one pair per live room)
// and makes a room's lists current when it becomes the current room; without a room the
// room-less lists serve (tests and tools).
#pragma once
#include <cstdint>

struct CInstance;

// Instance ids of a game without data start after this one.
constexpr int32_t kFirstInstanceId = 100000;

// Which list holds an instance (CInstance::i_listkind).
enum : uint8_t { LIST_NONE = 0, LIST_ACTIVE = 1, LIST_DEACTIVATED = 2 };

// The two instance lists of a room.
struct InstanceLists {
    CInstance* activeFirst = nullptr;
    CInstance* activeLast = nullptr;
    int32_t activeCount = 0;
    CInstance* deactivatedFirst = nullptr;
    CInstance* deactivatedLast = nullptr;
    int32_t deactivatedCount = 0;
};

// The lists instance operations work on (the current room's, or the room-less lists).
InstanceLists* ActiveList_Lists();
// Makes a room's lists current (null: the room-less lists).
void ActiveList_UseLists(InstanceLists* lists);

// The last instance id handed out; a new instance takes the next one.
int32_t Instance_LastId();
void Instance_SetLastId(int32_t id);
// Makes an instance of an object at (x, y) with the next id, joins the object's lists, the id
// map and the active list (filed by depth). Runs no events.
CInstance* Instance_Create(int32_t objectIndex, float x, float y);
// Unlinks an instance from its list, the queues and the id map and deletes it.
void Instance_Destroy(CInstance* instance);
// Destroys every instance of the current lists (both) and restarts the ids.
void ActiveList_Clear();

// The active list (head, and each i_next).
CInstance* ActiveList_First();
CInstance* ActiveList_Last();
int32_t ActiveList_Count();
// The active list as an array in list order (count in *count), made again only after the list
// changed; valid until the next change of any instance list. For walks that run no code.
CInstance* const* ActiveList_Array(int32_t* count);
// Files an instance into the active list by depth (after the last one not deeper); an
// instance already in a list of these lists is taken out first.
void ActiveList_Insert(CInstance* instance);
// Takes an instance out of whichever list of the current lists holds it.
void ActiveList_Remove(CInstance* instance);
// Files into given lists / takes out of given lists.
void InstanceLists_Insert(InstanceLists* lists, CInstance* instance);
void InstanceLists_Unlink(InstanceLists* lists, CInstance* instance);
// Appends to the end of the deactivated list.
void InstanceLists_AppendDeactivated(InstanceLists* lists, CInstance* instance);
// Moves instances whose deactivated flag changed between the two lists (and their objects'
// instance lists).
void InstanceLists_Reactivate(InstanceLists* lists);

// The current room: whether there is one and whether it is persistent.
bool ActiveList_RoomExists();
bool ActiveList_RoomIsPersistent();
void ActiveList_SetRoom(bool exists, bool persistent);

// A deferred-change queue of the frame: instances, doubling from 32 when full.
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
// Applies the queues after an event phase: re-activations, object changes, depth changes.
void Frame_ApplyDeferredChanges();
// Re-files the depth-change queue (queue order kept among equal depths).
void Frame_ApplyDepthChanges();
// Called when an instance is deleted: out of the three queues and out of its list.
void Room_ForgetInstance(CInstance* instance);
// Empties the queues (start-up) and frees them (shut-down).
void Frame_ResetQueues();
void Frame_FreeQueues();
