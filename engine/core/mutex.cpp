// core/mutex.cpp: the recursive Mutex.
#include "core/mutex.h"

#include <system_error>

// The name only identifies the lock where it is made; it is dropped.
Mutex::Mutex(const char*) {}

// Locks recursively; a failing system lock answers false instead of throwing.
bool Mutex::Lock()
{
    try {
        mutex_.lock();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// Undoes one Lock.
void Mutex::Unlock() { mutex_.unlock(); }
