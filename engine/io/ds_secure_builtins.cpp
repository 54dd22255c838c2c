// io/ds_secure_builtins.cpp: the ds_map secure save and load builtins. Each holds the ds lock
// for its whole body.
#include "core/builtin_table.h"
#include "ds/ds_builtins.h"
#include "io/ds_secure.h"

namespace {

// ds_map_secure_save (map, name).
void MapSecureSave(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    rvalue_set_real(result, DsSecure_SaveFile(arg_int32(args, 0), arg_string(args, 1)));
}

// ds_map_secure_save_buffer (map, buffer).
void MapSecureSaveBuffer(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    rvalue_set_real(result, DsSecure_SaveBuffer(arg_int32(args, 0), arg_int32(args, 1)));
}

// ds_map_secure_load (name).
void MapSecureLoad(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    rvalue_set_real(result, DsSecure_LoadFile(arg_string(args, 0)));
}

// ds_map_secure_load_buffer (buffer).
void MapSecureLoadBuffer(DS_BUILTIN_ARGS)
{
    DsLockGuard lock;
    rvalue_set_real(result, DsSecure_LoadBuffer(arg_int32(args, 0)));
}

} // namespace

// Registers the four secure builtins (after the other ds builtins).
void RegisterDsSecureBuiltins()
{
    register_builtin("ds_map_secure_save", MapSecureSave, 2);
    register_builtin("ds_map_secure_save_buffer", MapSecureSaveBuffer, 2);
    register_builtin("ds_map_secure_load", MapSecureLoad, 1);
    register_builtin("ds_map_secure_load_buffer", MapSecureLoadBuffer, 1);
}
