// runner/debugger_internal.h: what the debugger's two files share: its process-wide state,
// the reply sender, the command handlers, the value writer and the handle table by which
// arrays and objects are named to the client.
#pragma once
#include "runner/debugger_wire.h"

#include <cstdint>
#include <vector>

struct qxSocket;
struct RValue;
struct QXObjectBase;
struct CInstance;

struct DebuggerState {
    bool breakpointsReceived = false;
    std::vector<float> samples;  // version-2 frame-rate samples, at most 128 between updates
    float sampleTotal = 0;       // version-1 running total and count
    int32_t sampleCount = 0;
    std::vector<uint8_t> debugInfo;  // the debug-information file's bytes
    // Version 2 sends a global's name once: a byte per global slot, set when the name went out.
    // Made anew by every game-structure packet; before the first one every reply names all.
    bool globalNameTable = false;
    std::vector<uint8_t> globalNameSent;
};
extern DebuggerState g_Debugger;
inline constexpr int32_t kDebuggerSampleLimit = 128;

// Patches the size word and sends the reply (captured without a client).
void Debug_SendBytes(qxSocket* client, DebugWriter& w);
// Inspection and batch commands (the reader stands after the request head).
void Debug_HandleCommandPacket(uint32_t command, qxSocket* client, DebugReader& r);
void Debug_SendGameStructure(qxSocket* client);
void Debug_SendDebugInfo(qxSocket* client);
// A breakpoint condition's value (the code error flag set when it failed).
double Debug_EvaluateCondition(const uint8_t* condition, int32_t length);
// The runtime error text shown in the next paused state.
void Debug_SetPendingMessage(const char* text);

// Whether a global slot's name is still to be sent, marking it sent (always true above slot
// 99999 and before the first game-structure packet).
bool Debug_MarkGlobalNameSent(int32_t slot);

// A value in the debugger's encoding: u32 kind word, then its payload.
void Debug_WriteValue(DebugWriter& w, const RValue* v);
// The instance record.
void Debug_WriteInstance(DebugWriter& w, CInstance* instance);
// Handles of arrays (each kept alive by a reference while named) and objects; 0 for none.
uint64_t Debug_ArrayHandle(struct RefArray* array);
struct RefArray* Debug_ArrayOfHandle(uint64_t handle);
// An object's handle is good while the object-base table holds the object where it was named;
// an object outside the table has none (0).
uint64_t Debug_ObjectHandle(QXObjectBase* object);
QXObjectBase* Debug_ObjectOfHandle(uint64_t handle);
// The property list of an object: its own properties by name, then an Array's elements.
void Debug_WriteObjectProperties(DebugWriter& w, QXObjectBase* object, bool enabled);
// Every array reference dropped and every handle forgotten (on resume and disconnect).
void Debug_ReleaseHandles();
