// ds/ds_builtins_map.cpp: the ds_map builtins (secure save and load are io/ds_secure_builtins).
// Each holds the ds lock for its whole body.
#include "core/builtin_table.h"
#include "core/error.h"
#include "ds/ds_builtins.h"
#include "ds/ds_map.h"

namespace {

// The map named by argument 0, or null with the handle error reported.
CDS_Map* MapArg(const RValue* args)
{
    return Ds_ArgContainer(g_DsMaps, args, 0);
}

void MapCreate(DS_BUILTIN_ARGS)
{
    // argc is tested first because the builtin may be called with no arguments, and args[0] would
    // then not exist. In that case 256 is passed on.
    rvalue_set_real(result, Ds_CreateMap(argc >= 1 ? arg_int32(args, 0) : 256));
}

void MapDestroy(DS_BUILTIN_ARGS)
{
    // The guard spans both the range test and the destruction, so no other holder of the ds lock
    // can change the slot between them.
    DsLockGuard lock;
    int32_t h = arg_int32(args, 0);
    if (!g_DsMaps.InRange(h))
        Ds_ReportBadHandle();
    else
        DestroyDsMapByIndex(h);
}

// This and the next few builtins do the same work as the shared templates, which take no lock. The
// guard is the reason for separate map forms.
void MapClear(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args))
        m->Clear();
}

void MapCopy(DS_BUILTIN_ARGS)
{
    // One guard covers both lookups and the copy, so both pointers stay good against other holders
    // of the lock until Assign is done.
    DsLockGuard lock;
    CDS_Map* dst = MapArg(args);
    CDS_Map* src = dst ? Ds_ArgContainer(g_DsMaps, args, 1) : nullptr;
    if (dst && src)
        dst->Assign(src);
}

void MapSize(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args))
        rvalue_set_real(result, m->Size());
}

void MapEmpty(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args))
        rvalue_set_real(result, m->Empty() ? 1 : 0);
}

void MapAdd(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    // Written before the lookup so that a bad handle also answers 0. Only an Add that returns true
    // turns it into 1.
    rvalue_set_real(result, 0);
    if (CDS_Map* m = MapArg(args))
        rvalue_set_real(result, m->Add(&args[1], &args[2]) ? 1 : 0);
}

void MapSet(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args))
        m->Set(&args[1], &args[2], nullptr);
}

void MapSetPre(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    // The result is set before the map is looked up, so the new value comes back even with a bad
    // handle. ListSetPre leaves its result alone in that case.
    rvalue_assign(result, &args[2]);
    if (CDS_Map* m = MapArg(args))
        m->Set(&args[1], &args[2], nullptr);
}

void MapSetPost(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args)) {
        // Set receives the result to fill with the replaced value, and the next line strips its
        // marks, as in ListSetPost.
        m->Set(&args[1], &args[2], result);
        result->kind &= ~DS_MARKS;
    }
}

// ds_map_add_list / _add_map (replace false: the value must be a plain number naming the
// container) and ds_map_replace_list / _replace_map (the handle read as an integer; a map may not
// be put into itself by replace). The stored value is a copy of argument 2 with the mark.
template <class T>
void PutContainer(RValue* result, RValue* args, DsHandleTable<T>& table, uint32_t mark, bool replace)
{
    DsLockGuard lock;
    // Each early return below leaves this 0 as the answer.
    rvalue_set_real(result, 0);
    CDS_Map* m = MapArg(args);
    if (!m)
        return;
    // In the add forms anything but a plain number becomes -1, which stands for no container and
    // ends in the invalid index error. The whole kind field is compared, so a number that carries
    // a mark is not plain either.
    int32_t handle = (replace || args[2].kind == VALUE_NUMBER) ? arg_int32(args, 2) : -1;
    // Handles are numbers within one table, so equal numbers mean the same container only for
    // maps. Replacing with map 3 in map 3 stops here, while list 3 in map 3 is a different object
    // and goes on.
    if (replace && mark == DS_MARK_MAP && handle == arg_int32(args, 0)) {
        runtime_error("Unable to use same map for replace", false);
        return;
    }
    // The lookup only proves that the container exists. What gets stored is its handle with a
    // mark, not the object.
    if (!table.Get(handle)) {
        runtime_error(mark == DS_MARK_MAP ? "Invalid map index for value" : "Invalid list index for value", false);
        return;
    }
    // The mark is set on a local copy, so the kind of the script's own argument is not changed.
    RValue marked = args[2];
    marked.kind |= mark;
    bool done = replace ? m->Replace(&args[1], &marked) : m->Add(&args[1], &marked);
    rvalue_set_real(result, done ? 1 : 0);
}

// The table and the mark must name the same sort of container: the table decides which handles are
// valid, and the mark picks the error text and tags the stored value.
void MapAddList(DS_BUILTIN_ARGS) { PutContainer(result, args, g_DsLists, DS_MARK_LIST, false); }
void MapAddMap(DS_BUILTIN_ARGS) { PutContainer(result, args, g_DsMaps, DS_MARK_MAP, false); }

// Unlike MapSet, this tells the script whether anything happened: 1 if Replace returns true, 0
// otherwise or for a bad handle.
void MapReplace(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    rvalue_set_real(result, 0);
    if (CDS_Map* m = MapArg(args))
        rvalue_set_real(result, m->Replace(&args[1], &args[2]) ? 1 : 0);
}

void MapReplaceList(DS_BUILTIN_ARGS) { PutContainer(result, args, g_DsLists, DS_MARK_LIST, true); }
void MapReplaceMap(DS_BUILTIN_ARGS) { PutContainer(result, args, g_DsMaps, DS_MARK_MAP, true); }

void MapDelete(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args))
        m->Delete(&args[1]);
}

void MapExists(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args))
        rvalue_set_real(result, m->Exists(&args[1]) ? 1 : 0);
}

void MapFindValue(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    // Find returns a node of the map itself, so the value is copied out while the guard is held. A
    // missing key leaves the result unwritten.
    if (CDS_Map* m = MapArg(args))
        if (DsMapNode* n = m->Find(&args[1]))
            Ds_CopyUnmarked(result, &n->value);
}

// Copies the key of an iteration result, if any.
void ResultKey(RValue* result, const DsMapNode* n)
{
    // A null node means there is no such key, as past the end of a walk or in an empty map; the
    // result then stays as it came.
    if (n)
        rvalue_assign(result, &n->key);
}

void MapFindPrevious(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args))
        ResultKey(result, m->FindPrevious(&args[1]));
}

// A walk starts with MapFindFirst and passes each returned key back in here. The key is the only
// state, and the lock is released between calls, so the map may change from one step to the next.
void MapFindNext(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args))
        ResultKey(result, m->FindNext(&args[1]));
}

void MapFindFirst(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args))
        ResultKey(result, m->FindFirst());
}

void MapFindLast(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args))
        ResultKey(result, m->FindLast());
}

void MapWrite(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    // The string is a temporary that lives until the end of the statement, so its c_str() is valid
    // throughout the call.
    if (CDS_Map* m = MapArg(args))
        RValue_SetString(result, m->WriteToString().c_str());
}

void MapRead(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    if (CDS_Map* m = MapArg(args))
        m->ReadFromString(arg_string(args, 1));
}

} // namespace

// No shared template is registered here, since those run without the ds lock. A new map builtin
// needs a function that takes the guard first.
void DsBuiltins_RegisterMap()
{
    register_builtin("ds_map_create", MapCreate, 0);
    register_builtin("ds_map_destroy", MapDestroy, 1);
    register_builtin("ds_map_clear", MapClear, 1);
    register_builtin("ds_map_copy", MapCopy, 2);
    register_builtin("ds_map_size", MapSize, 1);
    register_builtin("ds_map_empty", MapEmpty, 1);
    register_builtin("ds_map_add", MapAdd, 3);
    register_builtin("ds_map_set", MapSet, 3);
    register_builtin("ds_map_set_pre", MapSetPre, 3);
    register_builtin("ds_map_set_post", MapSetPost, 3);
    register_builtin("ds_map_add_list", MapAddList, 3);
    register_builtin("ds_map_add_map", MapAddMap, 3);
    register_builtin("ds_map_replace", MapReplace, 3);
    register_builtin("ds_map_replace_list", MapReplaceList, 3);
    register_builtin("ds_map_replace_map", MapReplaceMap, 3);
    register_builtin("ds_map_delete", MapDelete, 2);
    register_builtin("ds_map_exists", MapExists, 2);
    register_builtin("ds_map_find_value", MapFindValue, 2);
    register_builtin("ds_map_find_previous", MapFindPrevious, 2);
    register_builtin("ds_map_find_next", MapFindNext, 2);
    register_builtin("ds_map_find_first", MapFindFirst, 1);
    register_builtin("ds_map_find_last", MapFindLast, 1);
    register_builtin("ds_map_write", MapWrite, 1);
    register_builtin("ds_map_read", MapRead, 2);
}
