// io/buffer_async.h: asynchronous buffer saves and loads, alone or gathered in a named group
// whose files live in a folder of that name in the save area. The outcome arrives as a
// save/load event (72) with {"id", "status", "error"}.
#pragma once

#include "core/builtin_table.h"

// buffer_save_async (buffer, file name, offset, size): request id, or -1 inside a group or on error.
void F_BUFFER_Save_Async(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
// buffer_load_async (buffer, file name, offset, size): request id, or -1 inside a group or on error.
void F_BUFFER_Load_Async(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
// buffer_async_group_begin (group name).
void F_BUFFER_Async_Group_Begin(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
// buffer_async_group_end (): submits the group; its request id.
void F_BUFFER_Async_Group_End(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
// buffer_async_group_option (name, value): 1 for "subtitle", "slottitle" and "showdialog", else 0.
void F_BUFFER_Async_Group_Option(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
// Drops pending entries and the open group (shut-down and tests).
void AsyncSaveLoad_Reset();
