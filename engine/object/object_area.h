// object/object_area.h: start-up and shut-down of the objects, instances, events and
// variables area.
#pragma once

// Object-base tables, the builtin variable registry, the script lookup of the builtin table
// and the error reporter's event and object names. Safe to call more than once.
void ObjectArea_Init();
// Frees instances, objects, scripts, code, event lists, the global object and the registry.
void ObjectArea_Shutdown();
