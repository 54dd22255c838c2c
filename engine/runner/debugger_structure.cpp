// runner/debugger_structure.cpp: the game-structure packet the debugger asks for once it has
// connected (code objects with their bytecode, object definitions with their own event
// handlers, scripts, the names of builtins, globals, instance variables and each code entry's
// locals, room and instance creation code, timelines), the global-name set-once table it makes,
// and the debug-information packet. Compiled code has no bytecode: its code address is 0.
#include "core/builtin_table.h"
#include "core/console.h"
#include "graphics/d3d_mode.h"
#include "net/socket_framing.h"
#include "object/builtin_vars.h"
#include "object/code.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/script.h"
#include "object/variable_names.h"
#include "runner/code_chunks.h"
#include "runner/debugger.h"
#include "runner/debugger_internal.h"
#include "runner/game_data.h"
#include "runner/room.h"
#include "runner/room_table.h"
#include "runner/timeline.h"
#include "vm/vm_buffer.h"

#include <utility>

namespace {
// A code object's id, name and bytecode block (empty for compiled code and sub-functions).
void WriteCodeObject(const CCode* c, void* user)
{
    auto* out = static_cast<std::pair<DebugWriter*, uint32_t>*>(user);
    DebugWriter& w = *out->first;
    w.U32(uint32_t(c->index));
    w.String(c->name);
    const VMBuffer* b = static_cast<const VMBuffer*>(c->vmBuffer);
    if (!b || !b->code || c->entryOffset != 0) {
        w.U32(0);
    } else {
        w.U32(uint32_t(b->size));
        w.Raw(b->code, b->size);
        while (w.Pos() % 4)
            w.U8(0);
    }
    out->second++;
}

// A code object's index and code address (0 for compiled code); 0xFFFFFFFF alone for none.
void WriteCodeRef(DebugWriter& w, const CCode* code)
{
    w.U32(code ? uint32_t(code->index) : 0xFFFFFFFFu);
    if (code)
        w.U64(Debug_CodeHandle(code->vmBuffer));
}

// The object section: each definition with its own event handlers, 15 event types.
void WriteObjects(DebugWriter& w)
{
    w.U32(0x4F424A5Fu);  // OBJ_
    const int32_t at = w.Pos();
    w.U32(0);
    uint32_t objects = 0;
    for (int32_t o = 0; o < Object_Count(); ++o) {
        CGameObject* obj = Object_Get(o);
        if (!obj)
            continue;
        w.U32(uint32_t(o));
        w.U32(obj->flags);
        w.U32(uint32_t(obj->spriteIndex));
        w.U32(uint32_t(obj->maskIndex));
        w.U32(uint32_t(obj->depth));
        w.U32(uint32_t(obj->parentIndex));
        w.String(Object_GetName(o));
        for (int32_t t = 0; t < kEventTypeCount; ++t) {
            const EventTypeTable& table = obj->eventTable[t];
            const int32_t handlers = w.Pos();
            w.U32(0);
            uint32_t k = 0;
            for (int32_t sub = 0; sub < table.count; ++sub) {
                const CEvent* e = table.events[sub];
                if (!e || !e->owner)
                    continue;
                w.U32(uint32_t(sub));
                w.U32(e->code ? uint32_t(e->code->index) : 0xFFFFFFFFu);
                w.U64(e->code ? Debug_CodeHandle(e->code->vmBuffer) : 0);
                w.String(e->code ? e->code->name : nullptr);
                k++;
            }
            w.PatchU32(handlers, k);
        }
        objects++;
    }
    w.PatchU32(at, objects);
}

// The script section: code index, then (index 0 or more) its code and entry addresses; name.
void WriteScripts(DebugWriter& w)
{
    w.U32(0x53435254u);  // SCRT
    const int32_t scripts = Script_Count() > 0 ? Script_Count() : 0;
    w.U32(uint32_t(scripts));
    for (int32_t s = 0; s < scripts; ++s) {
        const CScript* script = Script_Get(s);
        const int32_t index = script ? script->codeIndex : -1;
        w.U32(uint32_t(index));
        if (index >= 0) {
            const CCode* code = script->code;
            const uint64_t address = code ? Debug_CodeHandle(code->vmBuffer) : 0;
            w.U64(address);
            w.U64(address ? address + uint64_t(code->entryOffset) : 0);
        }
        w.String(Script_GetName(s));
    }
}

// A code entry's local names for the name section.
struct LocalsOut {
    DebugWriter* w;
    uint32_t entries;
};

// The name section: builtin functions, (version 1) builtin variables, globals (the set-once
// table made anew), instance variables, each code entry's locals, (version 1) the strings.
void WriteNames(DebugWriter& w)
{
    w.U32(0x46554E43u);  // FUNC
    const int32_t builtins = builtin_count();
    w.U32(uint32_t(builtins > 0 ? builtins : 0));
    for (int32_t b = 0; b < builtins; ++b) {
        const char* name = nullptr;
        builtin_get_info(b, &name, nullptr, nullptr);
        w.String(name);
    }
    if (!g_Version2Mode) {
        const int32_t records = Variable_BuiltinCount();
        int32_t named = 0;
        for (int32_t v = 0; v < records; ++v) {
            const BuiltinVarRecord* r = Variable_BuiltinRecord(v);
            named += r && r->name ? 1 : 0;
        }
        w.U32(uint32_t(named));
        for (int32_t v = 0; v < named; ++v) {
            const BuiltinVarRecord* r = Variable_BuiltinRecord(v);
            w.String(r ? r->name : nullptr);
        }
    }
    const NameTable* globals = Variable_GlobalNames();
    const NameTable* instances = Variable_InstanceNames();
    DebuggerState& d = g_Debugger;
    d.globalNameTable = true;
    d.globalNameSent.assign(size_t(globals && globals->capacity > 0 ? globals->capacity : 0), 0);
    for (const NameTable* t : {globals, instances}) {
        const int32_t at = w.Pos();
        w.U32(0);
        uint32_t named = 0;
        for (int32_t slot = 0; t && slot < t->count; ++slot)
            if (t->names[slot]) {
                w.S32(slot + (t == globals ? 0 : 100000));
                w.String(t->names[slot]);
                if (t == globals && size_t(slot) < d.globalNameSent.size())
                    d.globalNameSent[size_t(slot)] = 1;
                named++;
            }
        w.PatchU32(at, named);
    }
    LocalsOut locals{&w, 0};
    const int32_t localsAt = w.Pos();
    w.U32(0);
    Variable_ForEachCodeLocals(
        [](const char* codeName, int32_t count, char* const* names, void* user) {
            LocalsOut* out = static_cast<LocalsOut*>(user);
            out->w->String(codeName);
            out->w->U32(uint32_t(count));
            for (int32_t j = 0; j < count; ++j) {
                out->w->S32(200000 + j);
                out->w->String(names[j]);
            }
            out->entries++;
        },
        &locals);
    w.PatchU32(localsAt, locals.entries);
    if (!g_Version2Mode) {
        w.U64(0);  // the string table's identity: no address leaves the process
        const uint32_t strings = g_GameData.image ? g_GameData.stringCount : 0;
        w.U32(strings);
        for (uint32_t i = 0; i < strings; ++i) {
            const char* text = nullptr;
            int32_t length = 0;
            Code_StringConstant(int32_t(i), &text, &length);
            w.String(text);
        }
    }
}

// The creation-code section: each room's creation code and its instances' creation code.
void WriteRoomCode(DebugWriter& w)
{
    w.U32(0x43434F44u);  // CCOD
    const int32_t rooms = Room_Count() > 0 ? Room_Count() : 0;
    w.U32(uint32_t(rooms));
    int32_t named = 0;  // creation-code instances so far, over every room: the INST entry
    for (int32_t r = 0; r < rooms; ++r) {
        const CRoom* room = Room_Get(r);
        w.String(room ? room->name : nullptr);
        WriteCodeRef(w, room ? room->creationCode : nullptr);
        const int32_t at = w.Pos();
        w.U32(0);
        uint32_t m = 0;
        const int32_t records = room && room->hasInstanceRecords ? room->instanceRecords.count : 0;
        for (int32_t i = 0; i < records && room->instanceCode; ++i) {
            RoomInstanceRecord rec;
            if (!Room_GetInstanceRecord(room, i, &rec) || rec.id < 0)
                continue;
            const CCode* code = Code_GetByIndex(room->instanceCode[2 * i]);
            if (!code || code->index == -1)
                continue;
            WriteCodeRef(w, code);
            w.String(DebugInfo_InstanceName(g_GameData.debug, named++));
            w.U32(uint32_t(rec.id));
            m++;
        }
        w.PatchU32(at, m);
    }
}

// The timeline section: name, then each moment's time and code.
void WriteTimelines(DebugWriter& w)
{
    w.U32(0x544D4C4Eu);  // TMLN
    const int32_t timelines = Timeline_Count() > 0 ? Timeline_Count() : 0;
    w.U32(uint32_t(timelines));
    for (int32_t t = 0; t < timelines; ++t) {
        w.String(Timeline_GetName(t));
        const CTimeLine* line = Timeline_Get(t);
        const int32_t moments = line ? line->MomentCount() : 0;
        w.U32(uint32_t(moments));
        for (int32_t n = 0; n < moments; ++n) {
            w.U32(uint32_t(line->GetTime(n)));
            const TimelineEntry e = line->GetEvent(n);
            const CCode* code = nullptr;
            if (Timeline_EntryIsScript(e)) {
                const CScript* s = Script_Get(Timeline_EntryScript(e));
                if (s && s->codeIndex >= 0) {
                    w.U32(uint32_t(s->codeIndex));
                    w.U64(s->code ? Debug_CodeHandle(s->code->vmBuffer) : 0);
                    continue;
                }
            } else if (const CEvent* ev = Timeline_EntryEvent(e)) {
                code = ev->code;
            }
            w.U32(code ? uint32_t(code->index) : 0xFFFFFFFFu);
            w.U64(code ? Debug_CodeHandle(code->vmBuffer) : 0);
        }
    }
}
}  // namespace

// Whether a global's name is still to be sent.
bool Debug_MarkGlobalNameSent(int32_t slot)
{
    DebuggerState& d = g_Debugger;
    if (slot > 99999 || slot < 0 || !d.globalNameTable)
        return true;
    if (size_t(slot) >= d.globalNameSent.size())
        d.globalNameSent.resize(size_t(slot) + 64, 0);
    if (d.globalNameSent[size_t(slot)])
        return false;
    d.globalNameSent[size_t(slot)] = 1;
    return true;
}

// The game-structure packet.
void Debug_SendGameStructure(qxSocket* client)
{
    DebugWriter w;
    w.U32(kDebugPacketMagic);
    w.U32(0);
    w.U32(2);
    w.U32(0x5645525Fu);  // VER_
    w.U32(9);
    w.U32(1);            // os_type
    w.U32(0x434F4445u);  // CODE
    const int32_t codeCount = w.Pos();
    w.U32(0);
    std::pair<DebugWriter*, uint32_t> code{&w, 0};
    Code_ForEach(WriteCodeObject, &code);
    w.PatchU32(codeCount, code.second);
    g_OutputConsole->Output("%d code buffers added (%d)\n", int32_t(code.second), w.Pos());
    WriteObjects(w);
    WriteScripts(w);
    WriteNames(w);
    WriteRoomCode(w);
    WriteTimelines(w);
    g_OutputConsole->Output("Debug_SendGameStructure: packet size %d\n", w.Pos());
    Debug_SendBytes(client, w);
}

// The debug-information packet: the file as loaded, or u32 0.
void Debug_SendDebugInfo(qxSocket* client)
{
    DebugWriter w;
    w.U32(kDebugPacketMagic);
    w.U32(0);
    if (g_Debugger.debugInfo.empty())
        w.U32(0);
    else
        w.Raw(g_Debugger.debugInfo.data(), int32_t(g_Debugger.debugInfo.size()));
    g_OutputConsole->Output("Debug_SendQXDebug: packet size %d\n", w.Pos());
    Debug_SendBytes(client, w);
}

