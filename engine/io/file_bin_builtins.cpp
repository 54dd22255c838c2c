// io/file_bin_builtins.cpp: binary files by handle (1 to 31) over whole-file streams.
#include "core/arg_readers.h"
#include "core/console.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "io/file_builtins_internal.h"
#include "io/file_stream.h"
#include "io/save_area.h"
#include "io/whole_file.h"

#include <string>

namespace {

// Gives scripts byte-level access to files through small integer handles that index a fixed table
// of records. Opening fills the first free record from 1 up, and the other handle builtins pass
// through FileBin_Get, which reports a bad or closed handle. The record's mode then decides
// whether bytes may be read or written. Closing resets the record, so its number can be given out
// again.
constexpr int kBinHandles = 32;  // handles 1 to 31; record 0 is never given out

struct BinFileRecord {
    // Kept after opening because a rewrite opens the same path again.
    std::string path;
    int mode = 0;  // 0 read, 1 write, 2 read-write
    FileStream* stream = nullptr;
    bool inUse = false;
};
BinFileRecord s_bin[kBinHandles];

}  // namespace

// The record of a handle argument that is in use, or null after the refusal message.
static BinFileRecord* FileBin_Get(const RValue* args, const char* refusal)
{
    // The range test comes first, so a bad handle such as -1 or 32 never indexes the table.
    int h = arg_int32(args, 0);
    if (h >= 1 && h < kBinHandles && s_bin[h].inUse && s_bin[h].stream)
        return &s_bin[h];
    runtime_error(refusal, false);
    return nullptr;
}

// Writes (when writable) and frees a record's stream and path.
static void FileBin_Release(BinFileRecord& r)
{
    // Close before the reset, which drops the only pointer to the stream held here.
    CloseFileStream(r.stream);
    r = BinFileRecord{};
}

FILE_BUILTIN(F_FileBinOpen)
{
    const char* name = FileArg_Name(args, 0);
    int mode = arg_int32(args, 1);
    int h = 1;
    while (h < kBinHandles && s_bin[h].inUse)
        ++h;
    if (h == kBinHandles) {
        runtime_error("Cannot open another file (maximum exceeded).", false);
        rvalue_set_real(result, -1);
        return;
    }
    FileBin_Release(s_bin[h]);
    char path[SAVE_PATH_MAX];
    if (!FileArg_Locate(path, name))
        MapSavePath(path, name);
    // An empty path means that neither lookup gave a usable name, and the open fails below.
    bool ok = path[0] != '\0';
    if (ok && mode != 0) {  // it will be written to the save area: the target must be writable there
        char savePath[SAVE_PATH_MAX];
        // The mapped path serves only to check the target and create its folder; the stream is
        // opened with path.
        ok = SaveArea_MapForWrite(savePath, path);
        if (ok)
            CreateParentDirectory(savePath);
    }
    FileStream* s = ok ? OpenFileStream(path, mode == 0 ? "rb" : mode == 1 ? "wb" : "rw") : nullptr;
    if (!s) {
        g_OutputConsole->Output("Error opening binary file %s\n", name ? name : "");
        rvalue_set_real(result, -1);
        return;
    }
    s_bin[h].path = path;
    s_bin[h].mode = mode;
    s_bin[h].stream = s;
    s_bin[h].inUse = true;
    rvalue_set_real(result, h);
}

FILE_BUILTIN(F_FileBinRewrite)
{
    BinFileRecord* r = FileBin_Get(args, "Trying to rewrite unopened file.");
    if (!r)
        return;
    // The old stream is closed before the same path is opened again. Mode becomes 1 whatever it
    // was, so a file opened for reading now takes writes and refuses reads.
    CloseFileStream(r->stream);
    r->stream = OpenFileStream(r->path.c_str(), "wb+");
    r->mode = 1;
}

FILE_BUILTIN(F_FileBinClose)
{
    BinFileRecord* r = FileBin_Get(args, "Trying to close unopened file.");
    if (r)
        FileBin_Release(*r);
}

FILE_BUILTIN(F_FileBinSeek)
{
    BinFileRecord* r = FileBin_Get(args, "File is not opened.");
    if (r)
        FileStream_Seek(r->stream, arg_int32(args, 1), 0);
}

FILE_BUILTIN(F_FileBinPosition)
{
    BinFileRecord* r = FileBin_Get(args, "File is not opened.");
    if (r)
        rvalue_set_real(result, FileStream_Tell(r->stream));
}

FILE_BUILTIN(F_FileBinSize)
{
    BinFileRecord* r = FileBin_Get(args, "File is not opened.");
    if (!r)
        return;
    // Measuring moves the position, so it is saved and put back: at byte 10 of a 100-byte file,
    // the seek to the end yields 100 and the last seek returns to 10.
    int32_t at = FileStream_Tell(r->stream);
    int32_t size = FileStream_Seek(r->stream, 0, 2);
    FileStream_Seek(r->stream, at, 0);
    rvalue_set_real(result, size);
}

FILE_BUILTIN(F_FileBinReadByte)
{
    BinFileRecord* r = FileBin_Get(args, "File is not opened.");
    if (!r)
        return;
    unsigned char byte = 0;
    // Mode 1 is refused before the stream is touched. A failed read still returns 0, the same
    // value as a real zero byte.
    if (r->mode == 1 || FileStream_Read(r->stream, &byte, 1, 1) != 1) {
        runtime_error("Error reading byte.", false);
        byte = 0;
    }
    rvalue_set_real(result, byte);
}

FILE_BUILTIN(F_FileBinWriteByte)
{
    BinFileRecord* r = FileBin_Get(args, "File is not opened.");
    if (!r || r->mode == 0)
        return;
    // Only the low eight bits are kept: 256 writes 0 and -1 writes 255.
    unsigned char byte = static_cast<unsigned char>(arg_int32(args, 1) & 0xFF);
    FileStream_Write(r->stream, &byte, 1, 1);
}

void FileBin_CloseAll()
{
    // Unused records are released too, so CloseFileStream has to accept a null stream.
    for (BinFileRecord& r : s_bin)
        FileBin_Release(r);
}
