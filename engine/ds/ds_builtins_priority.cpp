// ds/ds_builtins_priority.cpp: the ds_priority builtins.
#include "core/builtin_table.h"
#include "ds/ds_builtins.h"
#include "ds/ds_priority.h"

namespace {

// The queue named by argument 0, or null with the handle error reported.
CDS_Priority* QueueArg(const RValue* args)
{
    return Ds_ArgContainer(g_DsPriorities, args, 0);
}

void PriorityCreate(DS_BUILTIN_ARGS)
{
    // A negative index means no slot was to be had. The queue is created only after that test, so
    // a failed create answers -1 and leaves no object behind.
    int32_t h = g_DsPriorities.Alloc();
    rvalue_set_real(result, h < 0 ? -1 : g_DsPriorities.Put(h, new CDS_Priority()));
}

void PriorityAdd(DS_BUILTIN_ARGS)
{
    // The value comes first and its priority second. ChangePriority takes the same order, and the
    // find and delete forms name the entry by its value in argument 1.
    if (CDS_Priority* q = QueueArg(args))
        q->Add(&args[1], &args[2]);
}

void PriorityChange(DS_BUILTIN_ARGS)
{
    if (CDS_Priority* q = QueueArg(args))
        q->ChangePriority(&args[1], &args[2]);
}

void PriorityFindPriority(DS_BUILTIN_ARGS)
{
    // A value that is not in the queue gives null, and the result is left unwritten.
    if (CDS_Priority* q = QueueArg(args))
        if (RValue* p = q->FindPriority(&args[1]))
            rvalue_assign(result, p);
}

void PriorityDeleteValue(DS_BUILTIN_ARGS)
{
    if (CDS_Priority* q = QueueArg(args))
        q->DeleteValue(&args[1]);
}

// DeleteMin fills the result itself while removing the entry, so no pointer to a removed entry has
// to be handed back.
void PriorityDeleteMin(DS_BUILTIN_ARGS)
{
    if (CDS_Priority* q = QueueArg(args))
        q->DeleteMin(result);
}

void PriorityFindMin(DS_BUILTIN_ARGS)
{
    if (CDS_Priority* q = QueueArg(args))
        if (RValue* v = q->FindMin())
            rvalue_assign(result, v);
}

// The counterpart of PriorityDeleteMin at the other end of the order; it likewise passes the
// result in to be filled.
void PriorityDeleteMax(DS_BUILTIN_ARGS)
{
    if (CDS_Priority* q = QueueArg(args))
        q->DeleteMax(result);
}

void PriorityFindMax(DS_BUILTIN_ARGS)
{
    if (CDS_Priority* q = QueueArg(args))
        if (RValue* v = q->FindMax())
            rvalue_assign(result, v);
}

void PriorityRead(DS_BUILTIN_ARGS)
{
    CDS_Priority* q = QueueArg(args);
    const char* text = q ? arg_string(args, 1) : nullptr;
    // A null text leaves the queue as it was. The optional third argument is read with arg_bool,
    // where the shared DsBuiltin_Read tests for a real above 0, and argc guards its access.
    if (text)
        q->ReadFromString(text, argc > 2 && arg_bool(args, 2));
}

} // namespace

// Builtins without special handling use the shared templates over g_DsPriorities. The others index
// args without testing argc, except PriorityRead, so each count has to cover the arguments its
// function reads.
void DsBuiltins_RegisterPriority()
{
    register_builtin("ds_priority_create", PriorityCreate, 0);
    register_builtin("ds_priority_destroy", DsBuiltin_Destroy<CDS_Priority, g_DsPriorities>, 1);
    register_builtin("ds_priority_clear", DsBuiltin_Clear<CDS_Priority, g_DsPriorities>, 1);
    register_builtin("ds_priority_copy", DsBuiltin_Copy<CDS_Priority, g_DsPriorities>, 2);
    register_builtin("ds_priority_size", DsBuiltin_Size<CDS_Priority, g_DsPriorities>, 1);
    register_builtin("ds_priority_empty", DsBuiltin_Empty<CDS_Priority, g_DsPriorities>, 1);
    register_builtin("ds_priority_add", PriorityAdd, 3);
    register_builtin("ds_priority_change_priority", PriorityChange, 3);
    register_builtin("ds_priority_find_priority", PriorityFindPriority, 2);
    register_builtin("ds_priority_delete_value", PriorityDeleteValue, 2);
    register_builtin("ds_priority_delete_min", PriorityDeleteMin, 1);
    register_builtin("ds_priority_find_min", PriorityFindMin, 1);
    register_builtin("ds_priority_delete_max", PriorityDeleteMax, 1);
    register_builtin("ds_priority_find_max", PriorityFindMax, 1);
    register_builtin("ds_priority_write", DsBuiltin_Write<CDS_Priority, g_DsPriorities>, 1);
    register_builtin("ds_priority_read", PriorityRead, 2);
}
