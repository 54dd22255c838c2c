// io/buffer_table.h: the table that maps buffer handles (slot indices) to IBuffer objects.
// Slots are reused lowest first; the table doubles when full (32 slots the first time).
#pragma once

class IBuffer;
struct RValue;

// The buffer of a handle, or null (outside the table or an empty slot).
IBuffer* buffer_get(int handle);
// Reserves the lowest empty slot (under the "Buffer_Alloc" mutex), growing the table.
int buffer_alloc_slot();
// Stores a made buffer in a new slot; returns its handle.
int buffer_store(IBuffer* buffer);
// A new buffer of a kind (Buffer_Fast for buffer_fast) in a new slot; -1 with a report for
// any other kind than fixed, grow, wrap, fast and vbuffer.
int buffer_new(int size, int kind, int alignment);
// A fixed, alignment-1 buffer over existing memory in a new slot.
int buffer_create_from_memory(void* data, int size, bool ownsData);
// Deletes the buffer of a handle and empties its slot (no checks of the use count).
void buffer_free(int handle);
// Write on the buffer of a handle; -1 with "Illegal Buffer Index %d" when there is none.
int BufferWriteValue(int handle, int type, const RValue* value);
// Deletes every buffer; the capacity stays.
void buffer_free_all();
// Slots in the table.
int buffer_table_capacity();
