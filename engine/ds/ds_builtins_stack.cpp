// ds/ds_builtins_stack.cpp: the ds_stack and ds_queue builtins.
#include "core/builtin_table.h"
#include "ds/ds_builtins.h"
#include "ds/ds_stack_queue.h"

namespace {

// Script functions for two containers, a stack and a queue, each kept in a global handle table
// (g_DsStacks, g_DsQueues). A create call returns a numeric handle; later calls pass it as the
// first argument, Ds_ArgContainer turns it into a container pointer, and a null pointer ends the
// work. DsBuiltins_RegisterStackQueue binds the script names to these functions, with shared
// templates for what both containers have in common, such as clear, copy and read.
void StackCreate(DS_BUILTIN_ARGS)
{
    int32_t h = g_DsStacks.Alloc();
    // The CDS_Stack is built only once a slot is found, so a failed Alloc gives -1 with nothing to
    // free.
    rvalue_set_real(result, h < 0 ? -1 : g_DsStacks.Put(h, new CDS_Stack()));
}

void StackPush(DS_BUILTIN_ARGS)
{
    // args[0] is looked up only when argc is at least 2; this builtin is registered with a count
    // of -1 and checks its own arguments.
    CDS_Stack* s = argc >= 2 ? Ds_ArgContainer(g_DsStacks, args, 0) : nullptr;
    if (argc < 2)
        Ds_ReportBadHandle();
    // Values go on from left to right, so pushing 1, 2, 3 in one call leaves 3 on top.
    for (int i = 1; s && i < argc; ++i)
        s->Push(&args[i]);
}

void StackPop(DS_BUILTIN_ARGS)
{
    // With a null container or a null from Pop, result is not written and keeps what the caller
    // put there.
    if (CDS_Stack* s = Ds_ArgContainer(g_DsStacks, args, 0))
        if (RValue* v = s->Pop())
            rvalue_assign(result, v);
}

void StackTop(DS_BUILTIN_ARGS)
{
    if (CDS_Stack* s = Ds_ArgContainer(g_DsStacks, args, 0))
        if (RValue* v = s->Top())
            rvalue_assign(result, v);
}

void QueueCreate(DS_BUILTIN_ARGS)
{
    rvalue_set_real(result, NativeDsQueueCreate());
}

void QueueEnqueue(DS_BUILTIN_ARGS)
{
    if (argc < 2)
        return;
    CDS_Queue* q = Ds_ArgContainer(g_DsQueues, args, 0);
    // Arguments enter in call order, so after enqueuing 1, 2, 3 the 1 leaves before the others.
    for (int i = 1; q && i < argc; ++i)
        q->Enqueue(&args[i]);
}

void QueueDequeue(DS_BUILTIN_ARGS)
{
    if (CDS_Queue* q = Ds_ArgContainer(g_DsQueues, args, 0))
        if (RValue* v = q->Dequeue())
            rvalue_assign(result, v);
}

void QueueHead(DS_BUILTIN_ARGS)
{
    if (CDS_Queue* q = Ds_ArgContainer(g_DsQueues, args, 0))
        if (RValue* v = q->Head())
            rvalue_assign(result, v);
}

void QueueTail(DS_BUILTIN_ARGS)
{
    if (CDS_Queue* q = Ds_ArgContainer(g_DsQueues, args, 0))
        if (RValue* v = q->Tail())
            rvalue_assign(result, v);
}

} // namespace

void DsBuiltins_RegisterStackQueue()
{
    register_builtin("ds_stack_create", StackCreate, 0);
    register_builtin("ds_stack_destroy", DsBuiltin_Destroy<CDS_Stack, g_DsStacks>, 1);
    register_builtin("ds_stack_clear", DsBuiltin_Clear<CDS_Stack, g_DsStacks>, 1);
    register_builtin("ds_stack_copy", DsBuiltin_Copy<CDS_Stack, g_DsStacks>, 2);
    register_builtin("ds_stack_size", DsBuiltin_Size<CDS_Stack, g_DsStacks>, 1);
    register_builtin("ds_stack_empty", DsBuiltin_Empty<CDS_Stack, g_DsStacks>, 1);
    register_builtin("ds_stack_push", StackPush, -1);
    register_builtin("ds_stack_pop", StackPop, 1);
    register_builtin("ds_stack_top", StackTop, 1);
    register_builtin("ds_stack_write", DsBuiltin_Write<CDS_Stack, g_DsStacks>, 1);
    register_builtin("ds_stack_read", DsBuiltin_Read<CDS_Stack, g_DsStacks>, 2);
    register_builtin("ds_queue_create", QueueCreate, 0);
    register_builtin("ds_queue_destroy", DsBuiltin_Destroy<CDS_Queue, g_DsQueues>, 1);
    register_builtin("ds_queue_clear", DsBuiltin_Clear<CDS_Queue, g_DsQueues>, 1);
    register_builtin("ds_queue_copy", DsBuiltin_Copy<CDS_Queue, g_DsQueues>, 2);
    register_builtin("ds_queue_size", DsBuiltin_Size<CDS_Queue, g_DsQueues>, 1);
    register_builtin("ds_queue_empty", DsBuiltin_Empty<CDS_Queue, g_DsQueues>, 1);
    register_builtin("ds_queue_enqueue", QueueEnqueue, -1);
    register_builtin("ds_queue_dequeue", QueueDequeue, 1);
    register_builtin("ds_queue_head", QueueHead, 1);
    register_builtin("ds_queue_tail", QueueTail, 1);
    register_builtin("ds_queue_write", DsBuiltin_Write<CDS_Queue, g_DsQueues>, 1);
    register_builtin("ds_queue_read", DsBuiltin_Read<CDS_Queue, g_DsQueues>, 2);
}
