// io/whole_file.h: whole-file access by name: read a file into memory, write, test and
// delete it. Names map through io/save_area.h; reads look in the save area or among the
// packaged files, writes go only to the save area and replace a file in one step.
#pragma once

// A new memory-manager block with the file's bytes (at least 1 byte, zero-filled, so an
// empty file gives one zero byte), its size in *length when given; none when the file
// can't be opened (reported on the output console) or is larger than 2 GiB. Free with MemFree.
void* ReadWholeFile(const char* path, int* length);
// ReadWholeFile of the name's save-area path.
void* ReadSaveFile(const char* name, int* length);
// ReadWholeFile of the name's packaged-file path.
void* ReadBundleFile(const char* name, int* length);
// The name's save-area file when it exists there, else its packaged file: ReadSaveFile or
// ReadBundleFile; none, without a report, when it is in neither place.
void* ReadSaveOrBundleFile(const char* name, int* length);
// Writes the bytes to the name's save-area path, creating missing folders first; the old
// file is replaced only once the new one is complete. True when written.
bool WriteSaveFile(const char* name, const void* data, int length);
// Replaces the file at the path with the bytes (through a temporary file and a rename);
// true when written. The path is not mapped: callers pass a mapped path.
bool WriteWholeFile(const char* path, const void* data, int length);
// True when something exists at the name's save-area path.
bool SaveFileExists(const char* name);
// True when something exists at the name's packaged-file path.
bool BundleFileExists(const char* name);
// Removes the file at the name's save-area path; true when removed.
bool DeleteSaveFile(const char* name);
// Creates every missing folder before the path's last '/' or '\\'.
void CreateParentDirectory(const char* path);
