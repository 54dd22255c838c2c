// ds/ds_register.cpp: RegisterDsBuiltins, and the builtins that concern every container kind:
// ds_set_precision and ds_exists.
#include "ds/ds_register.h"

#include "core/builtin_table.h"
#include "ds/ds_builtins.h"
#include "ds/ds_compare.h"

namespace {

void SetPrecision(DS_BUILTIN_ARGS)
{
    SetDsPrecision(arg_real(args, 0));
}

// Container kinds as the ds_type_* constants number them.
enum { kTypeMap = 1, kTypeList, kTypeStack, kTypeQueue, kTypeGrid, kTypePriority };

void Exists(DS_BUILTIN_ARGS)
{
    // The guard lives until the function returns, so the table lookup and the answer drawn from it
    // happen under one lock.
    DsLockGuard lock;
    int32_t id = arg_int32(args, 0);
    bool found = false;
    // Each kind has its own table, so the same id can be live in one and absent from another: with
    // id 0 and kind 2 only g_DsLists is asked.
    switch (arg_int32(args, 1)) {
    case kTypeMap: found = g_DsMaps.Get(id) != nullptr; break;
    case kTypeList: found = g_DsLists.Get(id) != nullptr; break;
    case kTypeStack: found = g_DsStacks.Get(id) != nullptr; break;
    case kTypeQueue: found = g_DsQueues.Get(id) != nullptr; break;
    case kTypeGrid: found = g_DsGrids.Get(id) != nullptr; break;
    case kTypePriority: found = g_DsPriorities.Get(id) != nullptr; break;
    // A kind outside 1 to 6 is no error; found stays false and the script gets 0.
    default: break;
    }
    rvalue_set_real(result, found ? 1 : 0);
}

} // namespace

void RegisterDsBuiltins()
{
    register_builtin("ds_set_precision", SetPrecision, 1);
    register_builtin("ds_exists", Exists, 2);
    DsBuiltins_RegisterStackQueue();
    DsBuiltins_RegisterList();
    DsBuiltins_RegisterMap();
    DsBuiltins_RegisterPriority();
    DsBuiltins_RegisterGrid();
}
