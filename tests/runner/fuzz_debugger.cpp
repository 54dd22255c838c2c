// tests/runner/fuzz_debugger.cpp: the fuzz entry over the debugger's requests. The first byte
// picks the command (the inspection and batch commands, breakpoints, step, keep-alive and any
// other number), the rest is the payload after the 16-byte head, whose size word is the true
// length. A first byte of 0xFF instead reads the rest as a debug-information file: indexed, every line
// table, source and instance name of it read, then answered as the game-structure packet's
// instance names and as command 21. The replies are captured, not sent; a few live data structures, a buffer, an object
// handle and an array handle give the handles something to find. Nothing may crash, read past
// the request, or leave the game paused or stepping. Built alone with -fsanitize=fuzzer (SQ_FUZZ)
// as fuzz_debugger; the runner tests call FuzzDebugger_Run over generated inputs.
#include "fuzz_debugger.h"

#include "core/refarray.h"
#include "core/rvalue.h"
#include "ds/ds_handles.h"
#include "ds/ds_list.h"
#include "io/buffer_table.h"
#include "object/object_base.h"
#include "runner/debugger.h"
#include "runner/debugger_internal.h"
#include "runner/game_data.h"
#include "runner/main_tick.h"
#include "vm/vm_debug.h"

#include <cstring>
#include <vector>

namespace {
const uint32_t kCommands[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 21, 5, 0, 99};
// The first byte that picks the debug-information file instead of a command.
constexpr uint8_t kDebugFilePick = 0xFF;

// The rest of the input as the loaded debug-information file.
void RunDebugFile(const uint8_t* data, size_t size)
{
    DebugInfoFile file;
    DebugInfo_Index(&file, data, uint32_t(size), false);
    size_t sum = 0;  // every byte each lookup hands out is read
    for (int32_t i = -1; i < 80; ++i) {
        const uint8_t* pairs = nullptr;
        const int32_t n = DebugInfo_LineTable(file, i, &pairs);
        for (int32_t k = 0; k < n * 8; ++k)
            sum += pairs[k];
        for (const char* text : {DebugInfo_Source(file, i), DebugInfo_InstanceName(file, i)})
            sum += text ? std::strlen(text) : 0;
    }
    (void)sum;
    const DebugInfoFile saved = g_GameData.debug;
    const std::vector<uint8_t> savedBytes = g_Debugger.debugInfo;
    g_GameData.debug = file;
    Debug_SetDebugInfo(data, int32_t(size));
    for (uint32_t command : {2u, 21u}) {
        const uint32_t head[4] = {0xBE11C0DEu, 44, 16, command};
        ProcessDebugPacket(nullptr, reinterpret_cast<const uint8_t*>(head), 16);
    }
    Debug_TakeReplies();
    g_GameData.debug = saved;
    g_Debugger.debugInfo = savedBytes;
}

// An object with two properties for object handles to name, made again when the objects area
// was reset since (the old pointer is compared, never followed).
QXObjectBase* s_object = nullptr;
int32_t s_objectIndex = -1;
QXObjectBase* NamedObject()
{
    if (!s_object || ObjectBase_TableEntry(s_objectIndex) != s_object) {
        s_object = QXObjectBase::Alloc(0, VALUE_UNSET, false);
        s_objectIndex = s_object->tableIndex;
        rvalue_set_real(s_object->FindOrAddProperty("hp"), 3);
        RValue_SetString(s_object->FindOrAddProperty("tag"), "t");
    }
    return s_object;
}

// A list and a buffer for the handles of the requests to name.
void MakeTargets()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    const int32_t h = AllocDsListSlot();
    if (h >= 0) {
        CDS_List* list = new CDS_List();
        RValue v{};
        v.kind = VALUE_NUMBER;
        for (int i = 0; i < 60; ++i) {
            v.val = i;
            list->Add(&v);
        }
        g_DsLists.Put(h, list);
    }
    buffer_new(3000, 0, 1);
}
}  // namespace

// One request.
int FuzzDebugger_Run(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536)
        return 0;
    MakeTargets();
    if (data[0] == kDebugFilePick) {
        RunDebugFile(data + 1, size - 1);
        return 0;
    }
    std::vector<uint8_t> request(16 + size - 1);
    const uint32_t head[4] = {0xBE11C0DEu, 44, uint32_t(request.size()),
                              kCommands[data[0] % (sizeof kCommands / sizeof kCommands[0])]};
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b)
            request[size_t(w * 4 + b)] = uint8_t(head[w] >> (8 * b));
    for (size_t i = 1; i < size; ++i)
        request[15 + i] = data[i];
    // Every handle this request is given is one of the run's own.
    RValue array{};
    array.kind = VALUE_UNDEFINED;
    RValue cell{};
    cell.kind = VALUE_NUMBER;
    for (int32_t row = 0; row < 3; ++row)
        Array_SetElement(&array, &cell, row * ARRAY_ROW_STRIDE + 2);
    Debug_ArrayHandle(array.pArr);
    Debug_ObjectHandle(NamedObject());
    ProcessDebugPacket(nullptr, request.data(), int32_t(request.size()));
    Debug_TakeReplies();
    Debug_ReleaseHandles();
    rvalue_free(&array);
    Debug_SetPaused(false);
    g_VMStep = VMStepState{};
    Breakpoint_ClearAll();
    return 0;
}

#ifdef SQ_FUZZ_DEBUGGER_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzDebugger_Run(data, size); }
#endif
