// core/mutex.h: the engine's recursive lock, shared by every area that guards data across threads.
#pragma once
#include <mutex>

class Mutex {
public:
    // Makes the lock; the name is for diagnosis only and is not kept.
    explicit Mutex(const char* name);
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Blocks until the calling thread holds the lock (again, when it already does); true on success.
    bool Lock();
    // Releases one Lock of the calling thread.
    void Unlock();

private:
    std::recursive_mutex mutex_;
};

// Holds a Mutex for the lifetime of the object.
class MutexGuard {
public:
    explicit MutexGuard(Mutex& m) : m_(m) { m_.Lock(); }
    ~MutexGuard() { m_.Unlock(); }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;

private:
    Mutex& m_;
};
