// core/thread.cpp: engine worker thread records over the standard thread library.
#include "core/thread.h"

#include "core/mutex.h"

#include <cerrno>
#include <chrono>
#include <system_error>

// A new record with its "TermMutex".
Thread* Thread_Create()
{
    Thread* t = new Thread;
    t->stopLock = new Mutex("TermMutex");
    return t;
}

// Records the body and its data, then creates the thread; a failure is kept in startError
// (EBUSY for a record whose previous thread was not joined yet).
bool Thread_Start(Thread* t, int (*function)(Thread*), void* userData, int)
{
    if (t->handle.joinable()) {  // still attached to a thread that was never joined
        t->startError = EBUSY;
        return false;
    }
    t->userData = userData;
    t->function = function;
    t->startError = 0;
    t->running = true;
    try {
        t->handle = std::thread([t] {
            t->function(t);
            t->running = false;
        });
    } catch (const std::system_error& e) {
        t->startError = e.code().value() ? e.code().value() : -1;
        t->running = false;
        return false;
    }
    return true;
}

// Sets the stop flag under the stop lock.
void Thread_RequestStop(Thread* t)
{
    t->stopLock->Lock();
    t->stopRequested = true;
    t->stopLock->Unlock();
}

// Reads the stop flag without the lock.
bool Thread_StopRequested(const Thread* t) { return t->stopRequested.load(std::memory_order_relaxed); }

// Joins the thread once.
void Thread_Join(Thread* t)
{
    if (t->handle.joinable())
        t->handle.join();
}

// Joins when still needed, then frees the stop lock and the record.
void Thread_Destroy(Thread* t)
{
    if (!t)
        return;
    Thread_Join(t);
    delete t->stopLock;
    delete t;
}

// Sleeps the calling thread.
void Thread_SleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
