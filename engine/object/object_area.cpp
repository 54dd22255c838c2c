// object/object_area.cpp: start-up and shut-down of the area.
#include "object/object_area.h"

#include "core/constant_table.h"
#include "core/error.h"
#include "io/async_request.h"
#include "net/network.h"
#include "object/active_list.h"
#include "object/async_events.h"
#include "object/builtin_vars.h"
#include "object/code.h"
#include "object/collector.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "object/object_lists.h"
#include "object/room_hooks.h"
#include "object/script.h"
#include "object/variable_names.h"

// Owns the area's settings and room hooks, and connects the object code to the error reporter,
// async and network events and the constant table by handing them function pointers. Shut-down
// empties lists and tables first, then frees leftover objects, and only then the pool that
// disposed objects land in.
ObjectGameSettings g_ObjectSettings;
ObjectRoomHooks g_ObjectRoomHooks;

// Start-up of the area.
void ObjectArea_Init()
{
    // Guarded by a flag, so a repeated call keeps the object table and generation records already
    // in use.
    ObjectBase_StaticInit();
    Variable_InitBuiltins();
    Script_InstallFunctionLookup();
    Error_SetEventNameHook(GetEventName);
    Error_SetObjectNameHook(Object_GetName);
    Async_SetDefaultEventPerformer(Async_PerformOnInstances);
    Network_SetEventPerformer(Async_PerformNetworkEvent);
    Constant_SetAssetLookup(ASSET_LOOKUP_OBJECT, Object_FindByName);
    Constant_SetAssetLookup(ASSET_LOOKUP_SCRIPT, Script_FindByName);
}

// Shut-down of the area.
void ObjectArea_Shutdown()
{
    ActiveList_Clear();
    Instance_FreeIdMap();
    Object_Lists_Free();
    Object_FreeAll();
    Script_ShutdownFree();
    Code_FreeTable();
    GC_FreeAllObjects();  // with the collector switch: every object left, the global one too
    GC_ResetGenerations();
    Variable_FreeGlobalObject();
    // Dispose links plain objects into the free list instead of deleting them, so this must follow
    // the steps that may dispose objects; any pooled later would stay allocated.
    QXObjectBase::FreeAllPooled();
    Variable_FreeBuiltins();
    Variable_ResetNames();
}
