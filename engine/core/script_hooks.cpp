// core/script_hooks.cpp: the installed script-object services, plain until their areas start.
#include "core/script_hooks.h"

#include "core/value_convert.h"

ScriptObjectHooks g_ScriptObjectHooks = {
    Value_ToNumber,  // to_number
    nullptr,         // is_function_object
    nullptr,         // get_property
    nullptr,         // is_callable
    nullptr,         // method_call
    nullptr,         // visit_stamp
    nullptr,         // note_reference
    nullptr,         // instance_created
};
