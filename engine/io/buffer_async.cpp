// io/buffer_async.cpp: pending save and load lists, groups, the request record that carries a
// submitted list, its file work (done in the frame's asynchronous pass) and its event map.
#include "io/buffer_async.h"

#include "core/arg_readers.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "core/string_util.h"
#include "io/async_map.h"
#include "io/async_request.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "io/save_area.h"
#include "io/whole_file.h"

#include <cstring>
#include <string>

namespace {

// One file of a pending or submitted list.
struct AsyncFile {
    AsyncFile* next = nullptr;  // the entry added before this one
    int handle = -1;            // destination buffer of a load (held by its use count)
    IBuffer* buffer = nullptr;
    std::string name;
    unsigned char* data = nullptr;  // bytes of a save, copied when requested
    int size = 0;
    int offset = 0;

    // The destination buffer while it still has its handle.
    IBuffer* Target() const { return buffer && buffer_get(handle) == buffer ? buffer : nullptr; }
    // Gives back the hold on the destination buffer.
    void Unhold()
    {
        if (IBuffer* b = Target())
            b->ReleaseUse();
        buffer = nullptr;
    }
    ~AsyncFile()
    {
        Unhold();
        MemFree(data);
    }
};

struct ASYNC_SAVE_LOAD_REQ_CONTEXT : HTTP_REQ_CONTEXT {
    AsyncFile* files = nullptr;  // newest first; owned
    std::string group;
    bool isSave = false;
    int32_t status = 1;
    int32_t error = 0;

    ~ASYNC_SAVE_LOAD_REQ_CONTEXT() override
    {
        while (AsyncFile* f = files) {
            files = f->next;
            delete f;
        }
    }
};

AsyncFile* s_pendingSaves = nullptr;
AsyncFile* s_pendingLoads = nullptr;
bool s_groupOpen = false;
std::string s_groupName;
struct GroupOptions {
    std::string subtitle, slotTitle;
    bool showDialog = false;
    int32_t savePadIndex = 0, saveSlotSize = 0, outOfSpaceMessage = 0, accountIndex = -1;
} s_options;

// Frees a list.
void AsyncFile_FreeList(AsyncFile* f)
{
    while (f) {
        AsyncFile* next = f->next;
        delete f;
        f = next;
    }
}

// The file work of a submitted request, run by the asynchronous pass.
void AsyncSaveLoad_Process(HTTP_REQ_CONTEXT* base)
{
    ASYNC_SAVE_LOAD_REQ_CONTEXT* r = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    if (r->state == kHttpStateFinished)
        return;
    if (r->isSave) {
        char folder[SAVE_PATH_MAX];
        bool mapped = MapSavePath(folder, r->group.c_str());
        for (AsyncFile* f = r->files; f; f = f->next) {
            std::string path = std::string(folder) + "/" + f->name;
            if (!mapped || !WriteSaveFile(path.c_str(), f->data, f->size))
                r->status = 0;
        }
    } else {
        for (AsyncFile* f = r->files; f; f = f->next) {
            std::string inGroup = r->group + "/" + f->name;
            int length = 0;
            void* bytes = ReadSaveOrBundleFile(inGroup.c_str(), &length);
            if (!bytes)
                bytes = ReadSaveOrBundleFile(f->name.c_str(), &length);
            IBuffer* b = f->Target();
            f->Unhold();  // the load may grow the buffer now
            if (!bytes || !b) {
                r->status = 0;
            } else if (length > 0 && b->CopyFromMemory(bytes, length, 0, f->size, f->offset, true, false, false) < 0) {
                r->status = 0;
            }
            MemFree(bytes);
        }
    }
    r->state = kHttpStateFinished;
}

// The event map {"id", "status", "error"} of a request, for event 72.
int AsyncSaveLoad_MakeMap(HTTP_REQ_CONTEXT* base, void*, int* outMap)
{
    ASYNC_SAVE_LOAD_REQ_CONTEXT* r = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    int map = AsyncMap_New();
    AsyncMap_AddReal(map, "id", r->id);
    AsyncMap_AddReal(map, "status", r->status);
    AsyncMap_AddReal(map, "error", r->error);
    *outMap = map;
    return kEvAsyncSaveLoad;
}

// Hands a list to a new request; its id, or -1 for a load group mixing bundle and saved files.
int AsyncSaveLoad_Submit(bool isSave, AsyncFile* list, const char* group)
{
    if (list == s_pendingSaves)
        s_pendingSaves = nullptr;
    if (list == s_pendingLoads)
        s_pendingLoads = nullptr;
    AsyncFile_FreeList(s_pendingSaves);  // the other list (both are cleared)
    AsyncFile_FreeList(s_pendingLoads);
    s_pendingSaves = s_pendingLoads = nullptr;
    if (!isSave) {
        int walked = 0, count = 0;
        bool found = false;
        for (AsyncFile* f = list; f; f = f->next)
            ++count;
        for (AsyncFile* f = list; f && !found; f = f->next) {
            g_OutputConsole->Output("LOAD: checking file %s\n", f->name.c_str());
            ++walked;
            found = BundleFileExists(f->name.c_str());
        }
        g_OutputConsole->Output("LOAD: numFiles %d, numBundleFiles %d\n", found ? walked : count, found ? 1 : 0);
        if (found && walked > 1) {
            Error_Formatted("%s", "Do not mix buffer loads from bundle and savedata in one group.");
            AsyncFile_FreeList(list);
            return -1;
        }
    }
    ASYNC_SAVE_LOAD_REQ_CONTEXT* r = new ASYNC_SAVE_LOAD_REQ_CONTEXT;
    r->files = list;
    r->group = group;
    r->isSave = isSave;
    r->process = AsyncSaveLoad_Process;
    HttpContext_Register(r, nullptr, 0, AsyncSaveLoad_MakeMap, nullptr, nullptr, false);
    return r->id;
}

// The arguments of buffer_save_async and buffer_load_async.
struct AsyncArgs {
    int handle;
    IBuffer* buffer;
    const char* name;
    int offset, size;
};

// Reads (buffer, file name, offset, size); false after "Illegal Buffer Index %d" or without a name.
bool AsyncSaveLoad_ReadArgs(RValue* args, AsyncArgs* a)
{
    a->handle = arg_int32(args, 0);
    a->buffer = buffer_get(a->handle);
    if (!a->buffer)
        Error_Formatted("Illegal Buffer Index %d", a->handle);
    a->name = arg_string(args, 1);
    a->offset = arg_int32(args, 2);
    a->size = arg_int32(args, 3);
    return a->buffer && a->name;
}

}  // namespace

// Copies the range now; submits at once outside a group.
void F_BUFFER_Save_Async(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    rvalue_set_real(result, -1);
    if (s_pendingLoads)
        Error_Formatted("%s", "mixing async save and loads in the same group");
    AsyncArgs a;
    if (!AsyncSaveLoad_ReadArgs(args, &a))
        return;
    IBuffer* b = a.buffer;
    int offset = a.offset, size = a.size;
    if (size < 0)
        size = b->m_Size - offset;  // a negative size saves to the end of the buffer
    if (offset < 0 || offset > b->m_Size || size < 0 || int64_t(offset) + size > b->m_Size) {
        Error_Formatted("buffer_save_async: offset %d and size %d lie outside the buffer of %d bytes", offset, a.size,
                        b->m_Size);
        return;
    }
    AsyncFile* f = new AsyncFile;
    f->name = a.name;
    f->size = size;
    f->offset = offset;
    f->data = static_cast<unsigned char*>(MEM_CALLOC(size_t(size > 0 ? size : 1)));
    if (size > 0)
        std::memcpy(f->data, b->m_pAlignedData + offset, size_t(size));
    f->next = s_pendingSaves;
    s_pendingSaves = f;
    if (!s_groupOpen)
        rvalue_set_real(result, AsyncSaveLoad_Submit(true, s_pendingSaves, "default"));
}

// Holds the destination buffer until the load is done; submits at once outside a group.
void F_BUFFER_Load_Async(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    rvalue_set_real(result, -1);
    if (s_pendingSaves) {
        Error_Formatted("%s", "mixing async save and loads in the same group");
        return;
    }
    AsyncArgs a;
    if (!AsyncSaveLoad_ReadArgs(args, &a))
        return;
    if (a.offset < 0) {
        Error_Formatted("buffer_load_async: offset %d lies outside the buffer", a.offset);
        return;
    }
    AsyncFile* f = new AsyncFile;
    f->handle = a.handle;
    f->buffer = a.buffer;
    a.buffer->AddUse();  // neither deleted nor resized under the pending load
    f->name = a.name;
    f->size = a.size;
    f->offset = a.offset;
    f->next = s_pendingLoads;
    s_pendingLoads = f;
    if (!s_groupOpen)
        rvalue_set_real(result, AsyncSaveLoad_Submit(false, s_pendingLoads, "default"));
}

// Opens a group whose name is a plain folder name.
void F_BUFFER_Async_Group_Begin(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    const char* name = arg_string(args, 0);
    if (s_groupOpen) {
        Error_Formatted("%s", "only one buffer group at a time");
        return;
    }
    if (!name || std::strpbrk(name, " \t\r\n\\/")) {
        Error_Formatted("%s", "Group name should not contain whitespace or slash characters.");
        return;
    }
    s_groupName = name;
    s_groupOpen = true;
}

// Submits the pending loads, else the pending saves, and closes the group.
void F_BUFFER_Async_Group_End(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    rvalue_set_real(result, -1);
    if (!s_groupOpen) {
        Error_Formatted("%s", "no matching buffer_group_begin");
        return;
    }
    if (s_pendingLoads)
        rvalue_set_real(result, AsyncSaveLoad_Submit(false, s_pendingLoads, s_groupName.c_str()));
    else if (s_pendingSaves)
        rvalue_set_real(result, AsyncSaveLoad_Submit(true, s_pendingSaves, s_groupName.c_str()));
    else
        Error_Formatted("%s", "no content in group to save");
    s_options.accountIndex = -1;
    s_groupName.clear();
    s_groupOpen = false;
}

// Keeps the option; nothing on this platform reads them.
void F_BUFFER_Async_Group_Option(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    rvalue_set_real(result, 0);
    const char* option = arg_string(args, 0);
    if (!option)
        return;
    if (!std::strcmp(option, "subtitle") || !std::strcmp(option, "slottitle")) {
        const char* text = arg_string(args, 1);
        (option[1] == 'u' ? s_options.subtitle : s_options.slotTitle) = text ? text : "";
        rvalue_set_real(result, 1);
    } else if (!std::strcmp(option, "showdialog")) {
        s_options.showDialog = arg_bool(args, 1);
        rvalue_set_real(result, 1);
    } else if (!std::strcmp(option, "temprloc")) {
        if (const char* folder = arg_string(args, 1))
            FileAccessList_Add(&g_FileWriteList, folder, true);
    } else if (!std::strcmp(option, "savepadindex")) {
        s_options.savePadIndex = arg_int32(args, 1);
    } else if (!std::strcmp(option, "saveslotsize")) {
        s_options.saveSlotSize = arg_int32(args, 1);
    } else if (!std::strcmp(option, "vita_outofspace_msg")) {
        s_options.outOfSpaceMessage = arg_int32(args, 1);
    } else if (!std::strcmp(option, "accountindex")) {
        s_options.accountIndex = arg_int32(args, 1);
    } else {
        g_OutputConsole->Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", option);
    }
}

// Frees both pending lists and forgets the group and its options.
void AsyncSaveLoad_Reset()
{
    AsyncFile_FreeList(s_pendingSaves);
    AsyncFile_FreeList(s_pendingLoads);
    s_pendingSaves = s_pendingLoads = nullptr;
    s_groupOpen = false;
    s_groupName.clear();
    s_options = GroupOptions{};
}
