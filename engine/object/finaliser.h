// object/finaliser.h: two ways to finish objects outside a collector's own sweep. The
// finaliser frees queued objects' slots on a background thread: the main thread queues objects
// and requests a pass; the thread frees each object's slots and chains the objects; after
// Finaliser_Wait the main thread splices the chain onto the object pool's free list. The
// dispose queue gathers objects whose "dispose" methods run later, in one go.
//
//     Finaliser_Queue(a); Finaliser_Queue(b);
//     Finaliser_Request();          // the thread works on the queue from here ...
//     Finaliser_Wait();             // ... to here; the main thread leaves the queue alone
//     Finaliser_Reclaim();          // free list: b, a, then what it held before
//
// Queue, request, wait and reclaim belong to the main thread. The pass counters hand the queue
// and the chain over with release and acquire ordering; an idle thread and a waiting main
// thread block instead of spinning. Nothing in the engine starts the thread yet.
#pragma once
#include <cstdint>

struct QXObjectBase;

// Appends a non-null object to the finalise queue.
void Finaliser_Queue(QXObjectBase* object);
// Requests one pass over the queue.
void Finaliser_Request();
// Returns once every requested pass is done; without a finaliser thread the calling thread
// does the pending pass itself.
void Finaliser_Wait();
// Splices the finished objects onto the pool's free list and empties the queue.
void Finaliser_Reclaim();
// Starts the finaliser thread (nothing when it runs already).
void Finaliser_StartThread();
// Stops and joins the thread (nothing when none runs).
void Finaliser_StopThread();
// Whether the thread runs.
bool Finaliser_ThreadRunning();
// Objects queued and not yet reclaimed.
int32_t Finaliser_QueuedCount();

// Appends a non-null object to the dispose queue.
void DisposeQueue_Add(QXObjectBase* object);
// Calls every queued object's "dispose" method (when callable), marks the object (flags bit
// 1, which marking clears) and empties the queue.
void DisposeQueue_Run();
// Objects in the dispose queue.
int32_t DisposeQueue_Count();
