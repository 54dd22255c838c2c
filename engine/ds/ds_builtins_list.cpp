// ds/ds_builtins_list.cpp: the ds_list builtins.
#include "core/builtin_table.h"
#include "ds/ds_builtins.h"
#include "ds/ds_list.h"

namespace {

void ListCreate(DS_BUILTIN_ARGS)
{
    rvalue_set_real(result, Ds_CreateList());
}

void ListDestroy(DS_BUILTIN_ARGS)
{
    int32_t h = arg_int32(args, 0);
    // The test is InRange and the work is left to DsList_DestroyHandle. The shared
    // DsBuiltin_Destroy instead looks the object up with Get, takes it out of the table and
    // deletes it directly.
    if (!g_DsLists.InRange(h))
        Ds_ReportBadHandle();
    else
        DsList_DestroyHandle(h);
}

void ListAdd(DS_BUILTIN_ARGS)
{
    // A call without any value is reported as a handle error before the list is even looked up, so
    // this message can also appear for a good handle.
    if (argc < 2) {
        Ds_ReportBadHandle();
        return;
    }
    CDS_List* l = Ds_ArgContainer(g_DsLists, args, 0);
    // The values go to Add in argument order: (l, 3, 4) has argc 3 and adds 3, then 4. Testing l
    // in the condition means a bad handle, already reported, runs no step.
    for (int i = 1; l && i < argc; ++i)
        l->Add(&args[i]);
}

void ListInsert(DS_BUILTIN_ARGS)
{
    if (CDS_List* l = Ds_ArgContainer(g_DsLists, args, 0))
        l->Insert(arg_int32(args, 1), &args[2]);
}

void ListSet(DS_BUILTIN_ARGS)
{
    if (CDS_List* l = Ds_ArgContainer(g_DsLists, args, 0))
        l->Set(arg_int32(args, 1), &args[2], nullptr);
}

void ListSetPre(DS_BUILTIN_ARGS)
{
    CDS_List* l = Ds_ArgContainer(g_DsLists, args, 0);
    if (!l)
        return;
    // What Set did is not looked at, so the result is the new value whatever the position was.
    l->Set(arg_int32(args, 1), &args[2], nullptr);
    rvalue_assign(result, &args[2]);
}

void ListSetPost(DS_BUILTIN_ARGS)
{
    CDS_List* l = Ds_ArgContainer(g_DsLists, args, 0);
    if (!l)
        return;
    // The result is handed to Set to receive the value that was replaced.
    l->Set(arg_int32(args, 1), &args[2], result);
    // Mark bits share the kind field with the type. Left in, they would make a test such as kind
    // == VALUE_NUMBER, as in PutContainer of the map builtins, fail for a marked number.
    result->kind &= ~DS_MARKS;
}

void ListReplace(DS_BUILTIN_ARGS)
{
    if (CDS_List* l = Ds_ArgContainer(g_DsLists, args, 0))
        l->Replace(arg_int32(args, 1), &args[2]);
}

void ListDelete(DS_BUILTIN_ARGS)
{
    if (CDS_List* l = Ds_ArgContainer(g_DsLists, args, 0))
        l->Delete(arg_int32(args, 1));
}

void ListFindIndex(DS_BUILTIN_ARGS)
{
    if (CDS_List* l = Ds_ArgContainer(g_DsLists, args, 0))
        rvalue_set_real(result, l->FindIndex(&args[1]));
}

void ListFindValue(DS_BUILTIN_ARGS)
{
    // A null from Get leaves the result unwritten; otherwise the script gets the value without its
    // marks, while the stored one keeps them.
    if (CDS_List* l = Ds_ArgContainer(g_DsLists, args, 0))
        if (RValue* v = l->Get(arg_int32(args, 1)))
            Ds_CopyUnmarked(result, v);
}

// Sets a mark on the value at the position and returns the value without marks.
void ListMark(RValue* result, RValue* args, uint32_t mark)
{
    CDS_List* l = Ds_ArgContainer(g_DsLists, args, 0);
    RValue* v = l ? l->Get(arg_int32(args, 1)) : nullptr;
    if (!v)
        return;
    // v points at the stored value, so the mark stays in the list. The OR adds to the marks
    // already there and does not clear an earlier one.
    v->kind |= mark;
    Ds_CopyUnmarked(result, v);
}

void ListMarkAsList(DS_BUILTIN_ARGS)
{
    ListMark(result, args, DS_MARK_LIST);
}

void ListMarkAsMap(DS_BUILTIN_ARGS)
{
    ListMark(result, args, DS_MARK_MAP);
}

void ListSort(DS_BUILTIN_ARGS)
{
    if (CDS_List* l = Ds_ArgContainer(g_DsLists, args, 0))
        l->Sort(arg_bool(args, 1));
}

void ListShuffle(DS_BUILTIN_ARGS)
{
    if (CDS_List* l = Ds_ArgContainer(g_DsLists, args, 0))
        l->Shuffle();
}

} // namespace

void DsBuiltins_RegisterList()
{
    register_builtin("ds_list_create", ListCreate, 0);
    register_builtin("ds_list_destroy", ListDestroy, 1);
    register_builtin("ds_list_clear", DsBuiltin_Clear<CDS_List, g_DsLists>, 1);
    register_builtin("ds_list_copy", DsBuiltin_Copy<CDS_List, g_DsLists>, 2);
    register_builtin("ds_list_size", DsBuiltin_Size<CDS_List, g_DsLists>, 1);
    register_builtin("ds_list_empty", DsBuiltin_Empty<CDS_List, g_DsLists>, 1);
    // The count -1 goes with a builtin that takes any number of values, which is why ListAdd
    // checks argc itself.
    register_builtin("ds_list_add", ListAdd, -1);
    register_builtin("ds_list_insert", ListInsert, 3);
    register_builtin("ds_list_set", ListSet, 3);
    register_builtin("ds_list_set_pre", ListSetPre, 3);
    register_builtin("ds_list_set_post", ListSetPost, 3);
    register_builtin("ds_list_replace", ListReplace, 3);
    register_builtin("ds_list_delete", ListDelete, 2);
    register_builtin("ds_list_find_index", ListFindIndex, 2);
    register_builtin("ds_list_find_value", ListFindValue, 2);
    register_builtin("ds_list_mark_as_list", ListMarkAsList, 2);
    register_builtin("ds_list_mark_as_map", ListMarkAsMap, 2);
    register_builtin("ds_list_sort", ListSort, 2);
    register_builtin("ds_list_shuffle", ListShuffle, 1);
    register_builtin("ds_list_write", DsBuiltin_Write<CDS_List, g_DsLists>, 1);
    register_builtin("ds_list_read", DsBuiltin_Read<CDS_List, g_DsLists>, 2);
}
