// ds/ds_json.h: conversion between ds_maps (with the lists and maps nested in them through marked
// values) and JSON, over json-c. Used by the secure map save and by the JSON builtins. Every
// conversion holds the ds lock. The text is written and read by ds/json_text (its exact
// written form, and its strict reader nesting at most JSON_MAX_DEPTH deep).
#pragma once
#include <string>

struct RValue;
struct json_object;

// Replaces *text (a memory-manager block, freed first) with the JSON text of the map at handle
// (a new MemAlloc block); nothing happens when the handle names no map.
void DsMapToJson(int handle, char** text);
// The JSON text of the map at handle into out; false (out unchanged) when there is no such map.
bool DsMapToJsonText(int handle, std::string& out);
// Parses JSON text whose top level is an object: with handle -1 a new map is built from it and
// its handle returned; with the handle of a map the members are added to that map and -1
// returned. Text that is not a JSON object (or not JSON at all) gives -1 and no map.
int JsonToDsMap(const char* text, int handle);
// A new json-c value for an engine value (release with json_object_put), or null for JSON
// null: marked values become the nested map (object) or list (array), arrays one flat array of
// their cells, numbers doubles, int32 and int64 values 32- and 64-bit integers, bools booleans,
// strings strings; script objects through g_JsonScriptObjectHook; pointers, undefined and
// other kinds are null.
json_object* JsonFromValue(const RValue* value);
// The conversion of a script object value (installed by the script runtime; while it is null,
// script objects are null).
extern json_object* (*g_JsonScriptObjectHook)(const RValue* value);
// A JSON scalar as a value: booleans the numbers 1 and 0, doubles numbers, integers numbers up
// to 2^53 in magnitude and int64 values beyond (one above the int64 range the nearest number),
// strings strings, anything else undefined.
void JsonToValue(json_object* json, RValue* out);
