// io/buffer_table.cpp: buffer handles: slot reservation under the allocation mutex, lookup,
// creation by kind, and deletion.
#include "io/buffer_table.h"

#include "core/error.h"
#include "core/mem.h"
#include "core/mutex.h"
#include "io/buffer.h"

namespace {
IBuffer** s_slots = nullptr;
int s_capacity = 0;
Mutex* s_allocMutex = nullptr;
// Marks a reserved slot until its buffer is stored.
IBuffer* const kReserved = reinterpret_cast<IBuffer*>(uintptr_t(1));

// The allocation mutex, made on first use.
Mutex& BufferTable_Mutex()
{
    if (!s_allocMutex)
        s_allocMutex = new Mutex("Buffer_Alloc");
    return *s_allocMutex;
}
}  // namespace

// A reserved slot holds no buffer yet.
IBuffer* buffer_get(int handle)
{
    if (handle < 0 || handle >= s_capacity || s_slots[handle] == kReserved)
        return nullptr;
    return s_slots[handle];
}

// Lowest empty slot first; the table doubles when full.
int buffer_alloc_slot()
{
    MutexGuard lock(BufferTable_Mutex());
    for (int i = 0; i < s_capacity; ++i)
        if (!s_slots[i]) {
            s_slots[i] = kReserved;
            return i;
        }
    int old = s_capacity;
    int grown = old ? old * 2 : 32;
    s_slots = static_cast<IBuffer**>(MEM_REALLOC(s_slots, size_t(grown) * sizeof(IBuffer*)));
    for (int i = old; i < grown; ++i)
        s_slots[i] = nullptr;
    s_capacity = grown;
    s_slots[old] = kReserved;
    return old;
}

// Reserves a slot and stores the buffer in it.
int buffer_store(IBuffer* buffer)
{
    int handle = buffer_alloc_slot();
    s_slots[handle] = buffer;
    return handle;
}

// Buffer_Fast for buffer_fast, Buffer_Standard for the other kinds that can be made.
int buffer_new(int size, int kind, int alignment)
{
    IBuffer* b;
    switch (kind) {
    case buffer_fixed:
    case buffer_grow:
    case buffer_wrap:
    case buffer_vbuffer:
        b = new Buffer_Standard(size, kind, alignment);
        break;
    case buffer_fast:
        b = new Buffer_Fast(size, kind, alignment);
        break;
    default:
        Error_Formatted("%s", "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, "
                              "buffer_fast, buffer_vbuffer");
        return -1;
    }
    return buffer_store(b);
}

// Fixed, alignment 1, over the given memory.
int buffer_create_from_memory(void* data, int size, bool ownsData)
{
    return buffer_store(new Buffer_Standard(data, size, buffer_fixed, 1, ownsData));
}

// Empties the slot, then deletes the buffer.
void buffer_free(int handle)
{
    IBuffer* b = buffer_get(handle);
    if (!b)
        return;
    s_slots[handle] = nullptr;
    delete b;
}

// Write on the buffer of a handle.
int BufferWriteValue(int handle, int type, const RValue* value)
{
    IBuffer* b = buffer_get(handle);
    if (!b) {
        Error_Formatted("Illegal Buffer Index %d", handle);
        return -1;
    }
    return b->Write(type, value);
}

// Deletes every stored buffer; the slots stay.
void buffer_free_all()
{
    for (int i = 0; i < s_capacity; ++i)
        if (s_slots[i] && s_slots[i] != kReserved) {
            delete s_slots[i];
            s_slots[i] = nullptr;
        }
}

// Slots in the table.
int buffer_table_capacity() { return s_capacity; }
