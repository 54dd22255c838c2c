// ds/ds_map_native.h: how native code builds ds_maps: the payload maps of asynchronous events
// (async_load), gestures, GPU-state snapshots and platform services. Texts are copied. Maps are
// shared with producers on other threads, so every function here takes the ds lock.
#pragma once
#include <cstdint>

class CDS_Map;
struct RValue;

// A new 256-bucket map of count entries, each given as (const char* key, double number,
// const char* text): the value is a string of the text when it is not null, else the number;
// a repeated key keeps its first value. Returns the handle (-1 without memory).
int CreateDsMap(int count, ...);

// Adds key with the text as a string, or the number when text is null; false when the key was
// present.
bool DsMapAdd(CDS_Map* map, const char* key, const char* text, double number);
// Adds the number under key; false without a report for a null key or a handle that names no
// map, else true (also when the key was present and nothing changed).
bool DsMapTryAddReal(int handle, const char* key, double number);
// Adders for a handle known to be valid (no test); each returns the add's result.
bool DsMapAddReal(int handle, const char* key, double number);
bool DsMapAddString(int handle, const char* key, const char* text);
bool DsMapAddInt64(int handle, const char* key, int64_t number);
bool DsMapAddValue(int handle, const char* key, const RValue* value);
bool DsMapAddRealKeyReal(int handle, double key, double number);
bool DsMapAddRealKeyString(int handle, double key, const char* text);
// Adds value under key after testing the handle: a bad one is the fatal formatted error
// "Data structure with index %d, does not exist".
bool DsMapAddChecked(int handle, const RValue* key, const RValue* value);

// The native map interface of the platform services, with the behaviour of the ds_map
// builtins: a bad handle reports the handle error, an existing key is left unchanged.
int NativeDsMapCreate();
void NativeDsMapClear(int handle);
void NativeDsMapAddInt(int handle, const char* key, int32_t value);
void NativeDsMapAddDouble(int handle, const char* key, double value);
void NativeDsMapAddInt64(int handle, const char* key, int64_t value);
void NativeDsMapAddString(int handle, const char* key, const char* text);
void NativeDsMapAddPointer(int handle, const char* key, void* pointer);
// Adds the list handle with the list mark (the map owns the list); the list must exist.
void NativeDsMapAddList(int handle, const char* key, int list);
void NativeDsMapAddValue(int handle, const char* key, const RValue* value);
