// io/ds_secure.h: the secure save and load of a ds_map: its JSON text in Base64 behind an
// 80-character tag that binds the text to this device. The tag is built when needed and never
// stored or logged.
#pragma once
#include <cstddef>
#include <string>

// The device tag for a device identifier: 80 lower-case hexadecimal digits from two SHA-1
// digests (the identifier with a marker inserted, and the marker), their words interleaved.
std::string BuildSecureSaveKey(const std::string& identifier);
// The secure text of JSON text: the tag, then the Base64 of the text and its terminating zero.
std::string DsSecure_Encode(const std::string& json, const std::string& identifier);
// The JSON text inside secure bytes; false when they are shorter than the tag or the tag is
// another device's. Characters outside the Base64 alphabet are skipped.
bool DsSecure_Decode(const char* bytes, size_t n, const std::string& identifier, std::string* json);

// ds_map_secure_save: writes the map's secure text to the name's save-area file (WriteSaveFile:
// the old file is replaced only by a complete new one); 0, or -1 (nothing written) for a map
// that doesn't exist or a name that can't be written.
int DsSecure_SaveFile(int map, const char* name);
// ds_map_secure_save_buffer: writes the secure text into the buffer at its position as text;
// the buffer write's result (BufferWriteValue: -1 and its report for a buffer that doesn't
// exist), or -1 for a map that doesn't exist.
int DsSecure_SaveBuffer(int map, int buffer);
// ds_map_secure_load: the handle of a new map read from the name's save-area file, or -1
// (without a report when there is no such file).
int DsSecure_LoadFile(const char* name);
// ds_map_secure_load_buffer: the handle of a new map read from the buffer's position, or -1.
int DsSecure_LoadBuffer(int buffer);


// Registers ds_map_secure_save, ds_map_secure_save_buffer, ds_map_secure_load and
// ds_map_secure_load_buffer (the builtin areas call it right after RegisterDsBuiltins).
void RegisterDsSecureBuiltins();
