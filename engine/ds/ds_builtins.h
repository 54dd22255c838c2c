// ds/ds_builtins.h: what the data-structure builtin units share: the builtin signature, the
// handle argument check, and each unit's registrar (called in order by RegisterDsBuiltins).
#pragma once
#include "core/arg_readers.h"
#include "core/rvalue.h"
#include "ds/builtin_args.h"
#include "ds/ds_handles.h"

// The container that argument pos names in table, or null with the handle error reported.
template <class T>
T* Ds_ArgContainer(DsHandleTable<T>& table, const RValue* args, int pos)
{
    T* c = table.Get(arg_int32(args, pos));
    if (!c)
        Ds_ReportBadHandle();
    return c;
}

// Builtins that the container kinds share, over the kind's table.
// _destroy: deletes the container; an empty slot is the handle error.
template <class T, DsHandleTable<T>& Table>
void DsBuiltin_Destroy(DS_BUILTIN_ARGS)
{
    if (Ds_ArgContainer(Table, args, 0))
        delete Table.Take(arg_int32(args, 0));
}
// _clear.
template <class T, DsHandleTable<T>& Table>
void DsBuiltin_Clear(DS_BUILTIN_ARGS)
{
    if (T* c = Ds_ArgContainer(Table, args, 0))
        c->Clear();
}
// _copy (destination, source): the destination is tested first.
template <class T, DsHandleTable<T>& Table>
void DsBuiltin_Copy(DS_BUILTIN_ARGS)
{
    T* dst = Ds_ArgContainer(Table, args, 0);
    T* src = dst ? Ds_ArgContainer(Table, args, 1) : nullptr;
    if (dst && src)
        dst->Assign(src);
}
// _size.
template <class T, DsHandleTable<T>& Table>
void DsBuiltin_Size(DS_BUILTIN_ARGS)
{
    if (T* c = Ds_ArgContainer(Table, args, 0))
        rvalue_set_real(result, c->Size());
}
// _empty: 1 or 0.
template <class T, DsHandleTable<T>& Table>
void DsBuiltin_Empty(DS_BUILTIN_ARGS)
{
    if (T* c = Ds_ArgContainer(Table, args, 0))
        rvalue_set_real(result, c->Empty() ? 1 : 0);
}
// _write: the text form.
template <class T, DsHandleTable<T>& Table>
void DsBuiltin_Write(DS_BUILTIN_ARGS)
{
    if (T* c = Ds_ArgContainer(Table, args, 0))
        RValue_SetString(result, c->WriteToString().c_str());
}
// _read (container, text[, legacy]): replaces the contents from the text form; a third
// argument above 0 reads the legacy layout.
template <class T, DsHandleTable<T>& Table>
void DsBuiltin_Read(DS_BUILTIN_ARGS)
{
    T* c = Ds_ArgContainer(Table, args, 0);
    const char* text = c ? arg_string(args, 1) : nullptr;
    if (text)
        c->ReadFromString(text, argc > 2 && arg_real(args, 2) > 0);
}

// Registrars of the builtin units, in registration order.
void DsBuiltins_RegisterStackQueue();
void DsBuiltins_RegisterList();
void DsBuiltins_RegisterMap();
void DsBuiltins_RegisterPriority();
void DsBuiltins_RegisterGrid();
