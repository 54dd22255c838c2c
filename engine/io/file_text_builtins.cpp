// io/file_text_builtins.cpp: text files by handle (1 to 31) over whole-file streams, and
// the single-file interface with its one implicit file.
#include "core/arg_readers.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "io/file_builtins_internal.h"
#include "io/file_stream.h"
#include "io/save_area.h"
#include "io/whole_file.h"
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kTextHandles = 32;  // handles 1 to 31; record 0 is never given out

enum TextState { TEXT_FREE = 0, TEXT_READ = 1, TEXT_WRITE = 2 };

struct TextFileRecord {
    std::string path;
    FileStream* stream = nullptr;
    int state = TEXT_FREE;
};
TextFileRecord s_text[kTextHandles];

// The single-file interface: one C library stream; a file opened for writing is written to
// a temporary file that replaces the target when it is closed.
struct SingleFile {
    FILE* file = nullptr;
    PlatformAtomicFile atomic;
    std::string name;
    int state = TEXT_FREE;
};
SingleFile s_single;

}  // namespace

// Closes a record's stream and leaves the record free; false when the stream was open for
// writing and could not be written (said on the output console; the reason is noted in the
// save status).
static bool FileText_Reset(TextFileRecord& r)
{
    const bool written = CloseFileStream(r.stream);  // a stream open for writing is written
    if (!written)
        g_OutputConsole->Output("ERROR!!! :: Failed to write file: %s\n", r.path.c_str());
    r = TextFileRecord{};
    return written;
}

// The first free text handle with its leftovers freed, or -1 after the "maximum" error.
static int FileText_Alloc()
{
    for (int h = 1; h < kTextHandles; ++h) {
        TextFileRecord& r = s_text[h];
        if (r.state == TEXT_FREE) {
            FileText_Reset(r);
            return h;
        }
    }
    runtime_error("Cannot open another file (maximum exceeded).", false);
    return -1;
}

// The record of a handle argument in the given state, or null after the refusal message.
static TextFileRecord* FileText_Get(const RValue* args, int state, const char* refusal)
{
    int h = arg_int32(args, 0);
    if (h >= 1 && h < kTextHandles && s_text[h].state == state && s_text[h].stream)
        return &s_text[h];
    runtime_error(refusal, false);
    return nullptr;
}

// Opens a stream on handle h; on failure reports the open line and returns -1.
static int FileText_Start(int h, const char* path, const char* mode, int state)
{
    FileStream* s = OpenFileStream(path, mode);
    if (!s) {
        g_OutputConsole->Output("ERROR!!! :: Failed to open file: %s\n", path);
        return -1;
    }
    s_text[h].stream = s;
    s_text[h].path = path;
    s_text[h].state = state;
    return h;
}

FILE_BUILTIN(F_FileTextOpenFromString)
{
    if (rvalue_kind(&args[0]) != VALUE_STRING) {
        g_OutputConsole->Output("ERROR!!! :: wrong type for filename\n");
        rvalue_set_real(result, -1);
        return;
    }
    int h = FileText_Alloc();
    if (h >= 0) {
        const RefString* rs = args[0].pStr;
        const char* text = rs && rs->m_text ? rs->m_text : "";
        s_text[h].stream = FileStream_FromBytes(text, rs && rs->m_text ? static_cast<size_t>(rs->m_length) : 0);
        s_text[h].path = "FileFromString";
        s_text[h].state = s_text[h].stream ? TEXT_READ : TEXT_FREE;
        if (!s_text[h].stream)
            h = -1;
    }
    rvalue_set_real(result, h);
}

FILE_BUILTIN(F_FileTextOpenRead)
{
    const char* name = FileArg_Name(args, 0);
    int h = FileText_Alloc();
    if (h >= 0) {
        char path[SAVE_PATH_MAX];
        if (!FileArg_Locate(path, name)) {
            g_OutputConsole->Output("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
            h = -1;
        } else {
            h = FileText_Start(h, path, "rt", TEXT_READ);
        }
    }
    rvalue_set_real(result, h);
}

// Opens a text handle for writing in the save area: mode "w" starts empty, "a+" continues
// the file (a packaged file is first copied into the save area). The handle, or -1.
static int FileText_OpenForWriting(const char* name, const char* mode)
{
    int h = FileText_Alloc();
    if (h < 0)
        return -1;
    char path[SAVE_PATH_MAX];
    if (!SaveArea_MapForWrite(path, name)) {
        g_OutputConsole->Output("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
        return -1;
    }
    if (mode[0] == 'a' && !SaveFileExists(name) && BundleFileExists(name)) {
        int length = 0;
        void* bytes = ReadBundleFile(name, &length);
        if (bytes)
            WriteSaveFile(name, bytes, length);
        MemFree(bytes);
    }
    CreateParentDirectory(path);
    return FileText_Start(h, path, mode, TEXT_WRITE);
}

FILE_BUILTIN(F_FileTextOpenWrite)
{
    rvalue_set_real(result, FileText_OpenForWriting(FileArg_Name(args, 0), "w"));
}

FILE_BUILTIN(F_FileTextOpenAppend)
{
    rvalue_set_real(result, FileText_OpenForWriting(FileArg_Name(args, 0), "a+"));
}

FILE_BUILTIN(F_FileTextClose)
{
    int h = arg_int32(args, 0);
    if (h < 1 || h >= kTextHandles) {
        runtime_error("Trying to close text file that has not been opened.", false);
        return;
    }
    TextFileRecord& r = s_text[h];
    if (r.state == TEXT_READ || r.state == TEXT_WRITE)
        FileText_Reset(r);
}

FILE_BUILTIN(F_FileTextReadString)
{
    TextFileRecord* r = FileText_Get(args, TEXT_READ, "File is not opened for reading.");
    if (!r)
        return;
    FileStream* s = r->stream;
    int32_t start = s->position;
    while (!FileStream_AtLineEnd(s))
        ++s->position;
    std::string text(reinterpret_cast<const char*>(s->data) + start, static_cast<size_t>(s->position - start));
    RValue_SetString(result, text.c_str());
}

FILE_BUILTIN(F_FileTextReadln)
{
    TextFileRecord* r = FileText_Get(args, TEXT_READ, "File is not opened for reading.");
    if (!r)
        return;
    FileStream* s = r->stream;
    std::string text;
    while (!FileStream_AtEnd(s)) {
        char c = static_cast<char>(s->data[s->position++]);
        text += c;
        if (c == '\n')
            break;
    }
    RValue_SetString(result, text.c_str());
}

FILE_BUILTIN(F_FileTextReadReal)
{
    TextFileRecord* r = FileText_Get(args, TEXT_READ, "File is not opened for reading.");
    double v = 0.0;
    if (r)
        FileStream_ReadReal(r->stream, &v);
    rvalue_set_real(result, v);
}

FILE_BUILTIN(F_FileTextEof)
{
    TextFileRecord* r = FileText_Get(args, TEXT_READ, "File is not opened for reading.");
    if (r)
        rvalue_set_real(result, FileStream_AtEnd(r->stream) ? 1 : 0);
}

FILE_BUILTIN(F_FileTextEoln)
{
    TextFileRecord* r = FileText_Get(args, TEXT_READ, "File is not opened for reading.");
    if (r)
        rvalue_set_real(result, FileStream_AtLineEnd(r->stream) ? 1 : 0);
}

FILE_BUILTIN(F_FileTextWriteString)
{
    TextFileRecord* r = FileText_Get(args, TEXT_WRITE, "File not opened for writing.");
    if (r)
        FileStream_WriteText(r->stream, arg_string(args, 1));
}

FILE_BUILTIN(F_FileTextWriteReal)
{
    TextFileRecord* r = FileText_Get(args, TEXT_WRITE, "File not opened for writing.");
    if (!r)
        return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g ", arg_real(args, 1));
    FileStream_WriteText(r->stream, buf);
}

FILE_BUILTIN(F_FileTextWriteln)
{
    TextFileRecord* r = FileText_Get(args, TEXT_WRITE, "File not opened for writing.");
    if (r)
        FileStream_Write(r->stream, "\r\n", 1, 2);
}

void FileText_CloseAll()
{
    for (TextFileRecord& r : s_text)
        FileText_Reset(r);
    FileSingle_Close();
}

// ---- The single-file interface ----

void FileSingle_Close()
{
    if (s_single.atomic.file) {
        const std::string target = s_single.atomic.target;
        if (!Platform_AtomicCommit(s_single.atomic)) {
            SaveStatus_NoteFailure(target.c_str(), SaveStatus_ReasonOf(errno), errno);
            g_OutputConsole->Output("ERROR!!! :: Failed to write file: %s\n", s_single.name.c_str());
        }
    } else if (s_single.file) {
        std::fclose(s_single.file);
    }
    s_single = SingleFile{};
}

// The open file when it is in the given state, else null after the message.
static FILE* FileSingle_Get(int state, const char* refusal)
{
    if (s_single.state == state && s_single.file)
        return s_single.file;
    runtime_error(refusal, false);
    return nullptr;
}

FILE_BUILTIN(F_FileOpenRead)
{
    FileSingle_Close();
    const char* name = FileArg_Name(args, 0);
    char path[SAVE_PATH_MAX];
    if (!FileArg_Locate(path, name))
        return;
    int err = 0;
    s_single.file = Platform_OpenRegularFile(path, &err);  // never blocks on a FIFO
    if (s_single.file) {
        s_single.name = name;
        s_single.state = TEXT_READ;
    }
}

// Closes the single file, then maps the name in argument 0 into the save area and makes its
// folder; false after the refusal message.
static bool FileSingle_MapForWrite(const RValue* args, char* path, const char** name, const char* refusal)
{
    FileSingle_Close();
    *name = FileArg_Name(args, 0);
    if (!SaveArea_MapForWrite(path, *name)) {
        runtime_error(refusal, false);
        return false;
    }
    CreateParentDirectory(path);
    return true;
}

FILE_BUILTIN(F_FileOpenWrite)
{
    const char* name = nullptr;
    char path[SAVE_PATH_MAX];
    if (!FileSingle_MapForWrite(args, path, &name, "Error opening file for writing."))
        return;
    if (!Platform_AtomicBegin(s_single.atomic, path)) {
        runtime_error("Error opening file for writing.", false);
        return;
    }
    s_single.file = s_single.atomic.file;
    s_single.name = name;
    s_single.state = TEXT_WRITE;
}

FILE_BUILTIN(F_FileOpenAppend)
{
    const char* name = nullptr;
    char path[SAVE_PATH_MAX];
    if (!FileSingle_MapForWrite(args, path, &name, "Error opening file for appending."))
        return;
    s_single.file = std::fopen(path, "a+");
    if (!s_single.file) {
        runtime_error("Error opening file for appending.", false);
        return;
    }
    s_single.name = name;
    s_single.state = TEXT_WRITE;
}

FILE_BUILTIN(F_FileClose)
{
    FileSingle_Close();
}

FILE_BUILTIN(F_FileEof)
{
    FILE* f = FileSingle_Get(TEXT_READ, "File is not opened for reading.");  // this one's own text
    if (!f)
        return;
    int c = std::fgetc(f);
    if (c != EOF)
        std::ungetc(c, f);
    rvalue_set_real(result, c == EOF ? 1 : 0);
}

FILE_BUILTIN(F_FileReadString)
{
    FILE* f = FileSingle_Get(TEXT_READ, "File not opened for reading.");
    if (!f)
        return;
    std::string text;
    int c;
    while (text.size() < 1023 && (c = std::fgetc(f)) != EOF) {
        if (c == '\n' || c == '\r')
            break;  // the line end is consumed (of a CR LF only the CR)
        text += static_cast<char>(c);
    }
    RValue_SetString(result, text.c_str());
}

FILE_BUILTIN(F_FileReadln)
{
    FILE* f = FileSingle_Get(TEXT_READ, "File not opened for reading.");
    if (!f)
        return;
    std::string text;
    int c;
    while (text.size() < 1023 && (c = std::fgetc(f)) != EOF) {
        text += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    RValue_SetString(result, text.c_str());
}

FILE_BUILTIN(F_FileReadReal)
{
    FILE* f = FileSingle_Get(TEXT_READ, "File not opened for reading.");
    double v = 0.0;
    if (f && std::fscanf(f, "%lf", &v) != 1)
        v = 0.0;
    rvalue_set_real(result, v);
}

FILE_BUILTIN(F_FileWriteString)
{
    FILE* f = FileSingle_Get(TEXT_WRITE, "File not opened for writing.");
    const char* text = f ? arg_string(args, 0) : nullptr;
    if (text)
        std::fputs(text, f);
}

FILE_BUILTIN(F_FileWriteReal)
{
    FILE* f = FileSingle_Get(TEXT_WRITE, "File not opened for writing.");
    if (f)
        std::fprintf(f, "%10.4f", arg_real(args, 0));
}

FILE_BUILTIN(F_FileWriteln)
{
    FILE* f = FileSingle_Get(TEXT_WRITE, "File not opened for writing.");
    if (f)
        std::fputc('\n', f);
}
