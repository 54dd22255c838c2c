// ds/ds_builtins.h: what the data-structure builtin units share: the builtin signature, the
// handle argument check, and each unit's registrar (called in order by RegisterDsBuiltins).
#pragma once
#include "core/arg_readers.h"
#include "core/rvalue.h"
#include "ds/builtin_args.h"
#include "ds/ds_handles.h"

#include <string>

// The container that argument pos names in table, or null with the handle error reported.
template <class T>
T* Ds_ArgContainer(DsHandleTable<T>& table, const RValue* args, int pos)
{
    T* c = table.Get(arg_int32(args, pos));
    if (!c)
        Ds_ReportBadHandle();
    return c;
}

// Makes result a string holding text.
inline void Ds_SetResultText(RValue* result, const std::string& text)
{
    RValue_SetString(result, text.c_str());
}

// Registrars of the builtin units, in registration order.
void DsBuiltins_RegisterStackQueue();
void DsBuiltins_RegisterList();
void DsBuiltins_RegisterMap();
void DsBuiltins_RegisterPriority();
void DsBuiltins_RegisterGrid();
