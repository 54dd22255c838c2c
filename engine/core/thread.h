// core/thread.h: engine worker threads. An owner makes a record, starts it, asks it to stop,
// joins it and destroys it; the thread body polls the stop flag between rounds of work.
#pragma once
#include <atomic>
#include <thread>

class Mutex;

struct Thread {
    std::thread handle;                  // set when the thread is created
    int startError = 0;                  // error code of a failed creation, else 0
    std::atomic<bool> stopRequested{false};  // set by the owner (under stopLock), read freely
    std::atomic<bool> running{false};    // from just before creation until the body returns
    void* userData = nullptr;            // given to Thread_Start, read by the body
    int (*function)(Thread*) = nullptr;  // the thread body
    Mutex* stopLock = nullptr;           // "TermMutex"
};

// A new record (not running) with its own stop lock.
Thread* Thread_Create();
// Starts function(record) on a new thread; false (with startError set) when it can't be made,
// or when the record's previous thread has not been joined.
// The last argument is accepted for callers that pass one and is not used.
bool Thread_Start(Thread* t, int (*function)(Thread*), void* userData, int unused = 0);
// Asks the body to return at its next poll (sets the stop flag under the stop lock).
void Thread_RequestStop(Thread* t);
// True once the owner has asked the thread to stop.
bool Thread_StopRequested(const Thread* t);
// Waits until the thread has ended; nothing when it never started.
void Thread_Join(Thread* t);
// Frees a joined (or never started) record with its stop lock; null does nothing.
void Thread_Destroy(Thread* t);
// Suspends the calling thread for ms milliseconds; 0 or less returns at once.
void Thread_SleepMs(int ms);
