// io/async_map.h: the ds_maps that asynchronous events hand to scripts as async_load:
// creation, number and text entries, and destruction. Callers hold DsMutex when another
// thread could touch the maps.
#pragma once
#include <cstddef>
#include <string>

// A new empty ds_map; its index.
int AsyncMap_New();
// Adds key -> number; a key already there keeps its first value.
void AsyncMap_AddReal(int map, const char* key, double value);
// Adds key -> text of n bytes (cut at a zero byte inside them); a key already there keeps its
// first value.
void AsyncMap_AddText(int map, const char* key, const char* text, size_t n);
// Destroys the map of an index (nothing for an empty slot).
void AsyncMap_Destroy(int map);
// The header text of a map: "key: value\r\n" per entry in the map's order (numbers as their
// text). False when the map does not exist or a key or value holds CR or LF.
bool AsyncMap_HeaderText(int map, std::string* out);
