// object/finaliser.cpp: the finalise queue, its thread with the pass counters and the paced
// sleep between passes, the reclaim onto the pool's free list, and the dispose queue.
#include "object/finaliser.h"

#include "core/clock.h"
#include "core/mem.h"
#include "core/thread.h"
#include "object/object_base.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {
// A growable array of objects.
struct ObjectQueue {
    QXObjectBase** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

// Appends a non-null object (capacity doubling from 1).
void Push(ObjectQueue& q, QXObjectBase* o)
{
    if (!o)
        return;
    if (q.count >= q.capacity) {
        q.capacity = q.capacity ? q.capacity * 2 : 1;
        q.items = static_cast<QXObjectBase**>(MEM_REALLOC(q.items, sizeof(QXObjectBase*) * size_t(q.capacity)));
    }
    q.items[q.count++] = o;
}

ObjectQueue s_finalise;
ObjectQueue s_dispose;
// The objects whose slots were freed, newest first, through the free-list link.
QXObjectBase* s_chainFirst = nullptr;
QXObjectBase* s_chainLast = nullptr;
// Passes requested (main thread) and completed (the thread).
std::atomic<int32_t> s_requested{0};
std::atomic<int32_t> s_completed{0};
// What idle waits block on.
std::mutex s_waitLock;
std::condition_variable s_wake;  // a request or a stop for the thread
std::condition_variable s_done;  // a completed pass for the main thread
Thread* s_thread = nullptr;

// Whether a pass is pending.
bool Pending() { return s_completed.load(std::memory_order_acquire) < s_requested.load(std::memory_order_acquire); }

// One pass: every queued object's slots freed and the object chained for reuse.
void RunPass()
{
    for (int32_t k = 0; k < s_finalise.count; k++) {
        QXObjectBase* o = s_finalise.items[k];
        QXObjectBase::FreeSlots(o);
        if (!s_chainFirst)
            s_chainLast = o;
        o->freeLink = s_chainFirst;
        o->secondLink = nullptr;
        s_chainFirst = o;
    }
    {
        std::lock_guard<std::mutex> lock(s_waitLock);
        s_completed.fetch_add(1, std::memory_order_release);
    }
    s_done.notify_all();
}

// The thread: waits for a request, runs the pass, then sleeps so that passes follow the
// spacing of the requests (at most 40 ms apart).
int FinaliserMain(Thread* t)
{
    int64_t previousStart = -1, lastSleep = -1;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(s_waitLock);
            s_wake.wait(lock, [t] { return Thread_StopRequested(t) || Pending(); });
        }
        if (Thread_StopRequested(t))
            return 0;
        const int64_t now = Time_Now();
        const int64_t deadline = previousStart >= 0 ? now + std::min<int64_t>(now - previousStart, 40000) : -1;
        RunPass();
        if (deadline >= 0) {
            if (Thread_StopRequested(t))
                return 0;
            const int64_t left = deadline - Time_Now();
            int64_t sleep = 0;
            if (lastSleep >= 0) {
                double x = double(left) * 0.9;
                if (x >= double(lastSleep))
                    x = double(left - lastSleep) * 0.02 + double(lastSleep);
                sleep = x > 0 ? int64_t(x) : 0;
            }
            lastSleep = sleep;
            Timing_Wait(sleep);
        }
        previousStart = now;
    }
}
}  // namespace

// Queues an object.
void Finaliser_Queue(QXObjectBase* object) { Push(s_finalise, object); }

// Requests a pass.
void Finaliser_Request()
{
    {
        std::lock_guard<std::mutex> lock(s_waitLock);
        s_requested.fetch_add(1, std::memory_order_release);
    }
    s_wake.notify_all();
}

// Waits for every requested pass.
void Finaliser_Wait()
{
    if (!s_thread) {
        while (Pending())
            RunPass();
        return;
    }
    std::unique_lock<std::mutex> lock(s_waitLock);
    s_done.wait(lock, [] { return !Pending(); });
}

// The chain onto the pool's free list; the queue emptied.
void Finaliser_Reclaim()
{
    if (s_chainFirst && s_chainLast) {
        QXObjectBase** head = ObjectBase_FreeListHead();
        s_chainLast->freeLink = *head;
        *head = s_chainFirst;
        s_chainFirst = s_chainLast = nullptr;
    }
    s_finalise.count = 0;
}

// Starts the thread.
void Finaliser_StartThread()
{
    if (s_thread)
        return;
    s_thread = Thread_Create();
    if (!Thread_Start(s_thread, FinaliserMain, nullptr)) {
        Thread_Destroy(s_thread);
        s_thread = nullptr;
    }
}

// Stops the thread.
void Finaliser_StopThread()
{
    if (!s_thread)
        return;
    {
        std::lock_guard<std::mutex> lock(s_waitLock);
        Thread_RequestStop(s_thread);
    }
    s_wake.notify_all();
    Thread_Join(s_thread);
    Thread_Destroy(s_thread);
    s_thread = nullptr;
}

// Whether the thread runs.
bool Finaliser_ThreadRunning() { return s_thread != nullptr; }

// Objects queued.
int32_t Finaliser_QueuedCount() { return s_finalise.count; }

// Queues an object for its dispose method.
void DisposeQueue_Add(QXObjectBase* object) { Push(s_dispose, object); }

// Runs the dispose methods.
void DisposeQueue_Run()
{
    for (int32_t k = 0; k < s_dispose.count; k++) {
        QXObjectBase* o = s_dispose.items[k];
        ObjectBase_CallDispose(o);
        o->flags |= 2u;
    }
    s_dispose.count = 0;
}

// Objects in the dispose queue.
int32_t DisposeQueue_Count() { return s_dispose.count; }
