// runner/debugger_commands.cpp: the debugger's answers with data: the update, the running and
// paused state, instance records, array rows, data-structure windows and element writes,
// buffer windows, surface pixels, expression evaluation, the game-structure packet and the
// debug-information file; and the value encoding they share. Every request field is read
// through the bounds-checked reader; a bad request is answered as far as it was sound.
#include "assets/sprite.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/debug_tags.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/refarray.h"
#include "ds/ds_grid.h"
#include "ds/ds_handles.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_priority.h"
#include "ds/ds_stack_queue.h"
#include "graphics/d3d_mode.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/readback.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "graphics/texture_table.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "io/profiler.h"
#include "net/socket_framing.h"
#include "object/active_list.h"
#include "object/builtin_vars.h"
#include "object/code.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "object/physics_services.h"
#include "object/variable_names.h"
#include "runner/debugger.h"
#include "runner/debugger_internal.h"
#include "runner/main_tick.h"
#include "script/js_object.h"
#include "vm/vm_break.h"
#include "vm/vm_debug.h"
#include "vm/vm_exec.h"
#include "vm/vm_handlers.h"

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
// Rows one array answer carries at most. A request with a negative start gets the rows of an array
// this long or shorter, and just the row count of a longer one.
constexpr int32_t kArrayWindow = 10;
constexpr int32_t kDsWindow = 50;
// A grid is sent whole up to this many cells: 20 by 20 goes out at once, 21 by 20 (420 cells) has
// to be asked for column by column.
constexpr int32_t kGridWindowCells = 400;
constexpr int32_t kBufferPage = 1024;
// Bounds both handle lists, which grow while the client browses and are searched from the front.
// Past the limit a new array or object goes out as handle 0.
constexpr size_t kHandleLimit = 65536;

// Surfaces are looked for among the ids below this.
constexpr int32_t kSurfaceProbe = 4096;

// One reference is held for each array here, so these pointers stay good until
// Debug_ReleaseHandles gives them back. Entries are not removed singly, because a handle is a
// position and would then name a different array.
std::vector<RefArray*> s_arrays;  // handle h names s_arrays[h - 1]
// An object named to the client: live while the object-base table still holds it where it was.
struct NamedObject {
    // No reference is held, so this may point at an object already gone. It is compared with the
    // table entry before anything reads through it.
    QXObjectBase* object;
    int32_t tableIndex;
};
// Dead entries stay in place so that later handles keep their numbers; Debug_ObjectOfHandle
// answers null for them.
std::vector<NamedObject> s_objects;  // handle h names s_objects[h - 1]
// Sent with one paused state and then emptied, so the client gets a message once.
std::string s_pendingMessage;
// Holds the running expression's strings from RunWatchCode until the run ends. EvalString hands
// out pointers into it, so it must not change in between.
std::vector<std::string> s_evalStrings;

// The handle form of a code object: its code entry index + 1 in the high word.
const CCode* CodeOfBuffer(const void* buffer)
{
    // Carries the search through the void pointer, since a lambda passed as a plain function
    // pointer cannot capture.
    struct Find {
        const void* buffer;
        const CCode* found;
    } f{buffer, nullptr};
    Code_ForEach(
        [](const CCode* c, void* user) {
            Find* f = static_cast<Find*>(user);
            // The callback has no way to end the walk by a return value, so later matches are
            // passed over and the first one stands.
            if (!f->found && c->vmBuffer && c->vmBuffer == f->buffer)
                f->found = c;
        },
        &f);
    return f.found;
}

// A global slot's name, null when it has none.
const char* GlobalName(int32_t slot)
{
    const NameTable* t = Variable_GlobalNames();
    return t && slot >= 0 && slot < t->count ? t->names[slot] : nullptr;
}

// Memory in use less the debugger's own blocks.
uint32_t MemoryFigure(const DebugWriter& w)
{
    const struct mallinfo2 info = mallinfo2();
    // Takes off the reply written so far and the console capture, so that watching memory does not
    // itself raise the figure. With 5000 bytes in use, 200 written and 300 captured, 4500 is sent;
    // the signed type lets a negative difference be caught and sent as 0.
    int64_t used = int64_t(info.uordblks) - w.Pos() - Debug_CaptureSize();
    return uint32_t(used > 0 ? used : 0);
}

// The captured console text in string form, emptied.
void WriteConsoleText(DebugWriter& w)
{
    // The text is cleared right after it is written, so the next reply starts with what was
    // printed since.
    w.String(Debug_CapturedLength() > 0 ? Debug_CapturedText() : "");
    Debug_ClearCapture();
}

// The instance id of an object base, 0 for none or a script object.
uint32_t IdOf(QXObjectBase* o)
{
    // The cast to CInstance is valid for this kind alone, so the kind is tested first; a null
    // object takes the same path to 0.
    CInstance* inst = o && o->kind == OBJKIND_INSTANCE ? static_cast<CInstance*>(o) : nullptr;
    return inst ? uint32_t(inst->i_id) : 0;
}

// Visits every variable of an object: its slot array, or the used entries of its map in
// entry-array order.
template <class Visit>
void ForEachVariable(QXObjectBase* o, Visit&& visit)
{
    // An object with a slot array is read from it and its map is not looked at. The key given to
    // the visitor is the slot index in one case and the map's own key in the other.
    if (o->slots) {
        for (uint32_t i = 0; i < o->slotCount; ++i)
            visit(int32_t(i), &o->slots[i]);
    } else if (o->map) {
        for (uint32_t i = 0; i < o->map->capacity; ++i)
            if (o->map->buckets[i].hash > 0)
                visit(o->map->buckets[i].key, o->map->buckets[i].cell);
    }
}

// A slot list: every slot or map entry of an object, key and value.
void WriteSlotList(DebugWriter& w, QXObjectBase* o, bool enabled, int32_t idBase, bool skipUnset)
{
    // The count is known only after the walk, so a zero is written here and patched at the end.
    // Returning early leaves that zero, which reads as a valid empty list.
    const int32_t at = w.Pos();
    w.U32(0);
    if (!o || !enabled)
        return;
    uint32_t count = 0;
    auto entry = [&](int32_t key, const RValue* v) {
        // Locals are listed with their unset slots, instance variables without them. A skipped
        // entry is not counted, so the patched number matches the pairs written.
        if (!v || (skipUnset && (v->kind & VALUE_KIND_MASK) == VALUE_UNSET))
            return;
        // The base moves keys into a range of their own: an instance's slot 3 goes out as 100003
        // with a base of 100000, while locals use base 0.
        w.S32(key + idBase);
        Debug_WriteValue(w, v);
        count++;
    };
    ForEachVariable(o, entry);
    w.PatchU32(at, count);
}

// The global list: slot, (version 2) the name once, value.
void WriteGlobals(DebugWriter& w, bool enabled)
{
    const int32_t at = w.Pos();
    w.U32(0);
    QXObjectBase* g = Variable_GlobalObject();
    if (!g || !enabled)
        return;
    uint32_t count = 0;
    auto entry = [&](int32_t slot, const RValue* v) {
        // Unset globals are left out before the name is marked as sent, so a name first travels
        // together with a value.
        if (!v || (v->kind & VALUE_KIND_MASK) == VALUE_UNSET)
            return;
        w.S32(slot);
        if (g_Version2Mode) {
            // The mark is set as the name goes out. Later lists carry a zero word in its place,
            // which keeps the entry's fields in the same order without repeating the text.
            if (Debug_MarkGlobalNameSent(slot)) {
                const char* name = GlobalName(slot);
                w.String(name);
                // A slot without a name gives null here, and printing null through %s is
                // undefined, hence the substitute text.
                g_DebugConsole->Output("Sending global name: varind:%d name:%s\n", slot, name ? name : "<null>");
            } else {
                w.U32(0);
            }
        }
        Debug_WriteValue(w, v);
        count++;
    };
    ForEachVariable(g, entry);
    w.PatchU32(at, count);
}

// The six handle-table sizes.
void WriteDsCounts(DebugWriter& w)
{
    // This order is list, stack, map, queue, priority, grid. It differs from the type numbers in
    // WriteDsWindow, where 1 is a map and 2 a stack, so neither can be derived from the other.
    w.U32(uint32_t(g_DsLists.count));
    w.U32(uint32_t(g_DsStacks.count));
    w.U32(uint32_t(g_DsMaps.count));
    w.U32(uint32_t(g_DsQueues.count));
    w.U32(uint32_t(g_DsPriorities.count));
    w.U32(uint32_t(g_DsGrids.count));
}

// id and object of every active instance of the room.
void WriteInstanceList(DebugWriter& w, bool enabled)
{
    // A placeholder patched after the walk, as in the slot list; with the section switched off or
    // no lists made it remains 0.
    const int32_t at = w.Pos();
    w.U32(0);
    InstanceLists* lists = ActiveList_Lists();
    if (!enabled || !lists)
        return;
    uint32_t count = 0;
    for (CInstance* i = lists->activeFirst; i; i = i->i_next) {
        w.U32(uint32_t(i->i_id));
        w.U32(uint32_t(i->i_objindex));
        count++;
    }
    w.PatchU32(at, count);
}

// 38 render-state words: the 35 values, the draw colour, the alpha byte and the 3D flag.
void WriteGPUState(DebugWriter& w, bool enabled)
{
    if (!enabled) {
        w.U32(0);
        return;
    }
    // 38 is 35 state words plus the three written below. A change to either part must change this
    // number, because the client gets no other length for the block.
    w.U32(38);
    const int32_t start = w.Pos();
    // The state writer takes a plain callback, so the reply writer travels through its void
    // pointer.
    GPUState_WriteToBuffer([](void* out, const void* bytes, int size) { static_cast<DebugWriter*>(out)->Raw(bytes, size); },
                           &w);
    // Cuts off surplus bytes or pads with zeros to 140 bytes after start, so the colour word
    // stands at a fixed place.
    w.bytes.resize(size_t(start + 35 * 4));  // exactly 35 words whatever the writer gave
    // Colour in the low 24 bits, alpha in the top byte: colour 0x00FF00 with alpha 0x80 goes out
    // as 0x8000FF00. The mask keeps stray high bits of the colour out of the alpha.
    w.U32((GR_GetColour() & 0xFFFFFFu) | GR_GetAlphaByte() << 24);
    w.U32(GR_GetAlphaByte());
    w.U32(GR_D3D_GetEnabled() ? 1 : 0);
}

// The surface block: the texture table's size, the application surface and every surface id.
void WriteSurfaces(DebugWriter& w, bool enabled)
{
    if (!enabled) {
        w.U32(0);
        return;
    }
    // The ids are gathered first because their number is written ahead of them.
    std::vector<int32_t> ids;
    for (int32_t id = 0; id < kSurfaceProbe; ++id)
        if (GR_Surface_Exists(id))
            ids.push_back(id);
    w.S32(kSurfaceProbe);
    w.S32(GR_Surface_Application());
    w.U32(uint32_t(ids.size()));
    for (int32_t id : ids)
        w.U32(uint32_t(id));
}

// The call stack: the running call's arguments, then one entry per outer record and saved
// frame (at most 100 frames a record).
void WriteCallStack(DebugWriter& w, VMExec* exec, bool enabled)
{
    if (!enabled) {
        // The first word of this block is otherwise an argument count, for which 0 is a valid
        // value; all ones is therefore used for a stack that was not asked for.
        w.U32(0xFFFFFFFFu);
        return;
    }
    // Without an argument block the count is taken as 0, whatever the count variable still holds.
    const int32_t argc = VM_CurrentArgs ? VM_CurrentArgCount : 0;
    w.U32(uint32_t(argc));
    for (int32_t k = 0; k < argc; ++k) {
        RValue v;
        // Arguments lie as 16-byte values in raw memory. The bytes are copied out and merely read;
        // no reference is taken, so no rvalue_free follows.
        std::memcpy(static_cast<void*>(&v), VM_CurrentArgs + 16 * k, sizeof v);
        Debug_WriteValue(w, &v);
    }
    const int32_t at = w.Pos();
    w.U32(0);
    uint32_t entries = 0;
    // Goes from the running record outwards through its parents, and within a record from the
    // latest saved frame back, so entries come innermost first.
    for (VMExec* e = exec; e; e = e->parent) {
        // The running record's own position, self, other and locals were already written by
        // WritePausedState, so just its saved frames are listed here.
        if (e != exec) {
            w.U64(Debug_CodeHandle(e->buffer));
            w.U32(uint32_t(e->codeOffset));
            w.U32(IdOf(e->self));
            w.U32(IdOf(e->other));
            w.U32(uint32_t(e->argumentCount));
            for (int32_t k = 0; k < e->argumentCount; ++k) {
                RValue v;
                std::memcpy(static_cast<void*>(&v), e->arguments + 16 * k, sizeof v);
                Debug_WriteValue(w, &v);
            }
            WriteSlotList(w, e->locals, true, 0, false);
            entries++;
        }
        const uint8_t* frame = e->frame;
        // Deep recursion would otherwise fill the reply: a record 250 calls deep gives its 100
        // innermost frames.
        const int32_t frames = e->callDepth < 100 ? e->callDepth : 100;
        for (int32_t n = 0; n < frames && frame; ++n) {
            // The frame must lie wholly inside this record's stack block before it is copied. A
            // position leading outside ends the list for this record, and the outer records still
            // follow.
            if (frame < e->stackBlock || frame + sizeof(VMCallFrame) > e->stackBlock + e->stackSize)
                break;
            VMCallFrame f;
            std::memcpy(static_cast<void*>(&f), frame, sizeof f);
            // A frame without a caller's code ends the chain, even if the depth promised more.
            if (!f.callerBuffer)
                break;
            w.U64(Debug_CodeHandle(f.callerBuffer));
            w.U32(uint32_t(f.callerCodeOffset));
            w.U32(IdOf(f.callerSelf));
            w.U32(IdOf(f.callerOther));
            const uint8_t* args = VM_StackAddress(e, f.callerArgsPosition);
            // The caller's whole argument block has to fit in the stack block. Three arguments
            // need 48 bytes; starting 40 bytes before the end they fail the test, and the entry is
            // sent with none.
            const bool argsInside = args && args >= e->stackBlock &&
                                    args + 16 * int64_t(f.callerArgCount) <= e->stackBlock + e->stackSize;
            // The count sent is the count of values that follow, so a block that failed the test
            // gives 0 and the client can still read on.
            const int32_t callerArgc = argsInside && f.callerArgCount > 0 ? f.callerArgCount : 0;
            w.U32(uint32_t(callerArgc));
            for (int32_t k = 0; k < callerArgc; ++k) {
                RValue v;
                std::memcpy(static_cast<void*>(&v), args + 16 * k, sizeof v);
                Debug_WriteValue(w, &v);
            }
            WriteSlotList(w, f.callerLocals, true, 0, false);
            entries++;
            // Frames are linked by stack positions, not addresses. The result is not trusted yet:
            // the range test at the top of the loop sees it before it is read.
            frame = VM_StackAddress(e, f.callerFramePosition);
        }
    }
    w.PatchU32(at, entries);
}

// The running-state body.
void WriteRunningState(DebugWriter& w, int32_t flags)
{
    // The flag bits are shared with the paused state: 1 instance list, 2 render state, 4 surfaces,
    // 8 globals, 16 locals, 32 the record of self, 64 call stack. A section switched off still
    // writes its empty form, so the ones after it keep their place.
    WriteGlobals(w, flags & 8);
    WriteDsCounts(w);
    WriteInstanceList(w, flags & 1);
}

// The paused-state body.
void WritePausedState(DebugWriter& w, int32_t flags)
{
    VMExec* e = VM_CurrentExec;
    if (!e) {
        // With no code running this stands where the code handle would, and the fields tied to
        // code are left out. It differs from handle 0, which means a buffer that belongs to no
        // listed code object.
        w.U64(0xFFFFFFFFFFFFFFFFull);
    } else {
        w.U64(Debug_CodeHandle(e->buffer));
        w.U32(uint32_t(e->codeOffset));
        // With the collector on, self and other go as object values with handles, so script
        // objects can be named as well. Otherwise plain ids are sent, and a script object shows as
        // 0.
        if (g_ObjectSettings.collectorSwitch) {
            RValue self{}, other{};
            // These two values merely borrow the pointers for writing. They take no reference and
            // must not be freed.
            self.kind = other.kind = VALUE_OBJECT;
            self.pObj = e->self;
            other.pObj = e->other;
            Debug_WriteValue(w, &self);
            Debug_WriteValue(w, &other);
        } else {
            w.U32(IdOf(e->self));
            w.U32(IdOf(e->other));
        }
        WriteSlotList(w, e->locals, flags & 16, 0, false);
        // Debug_WriteInstance reads CInstance fields, so a script object as self gets the 0 word
        // even when the record was asked for.
        if ((flags & 32) && e->self && e->self->kind == OBJKIND_INSTANCE) {
            w.U32(1);
            Debug_WriteInstance(w, static_cast<CInstance*>(e->self));
        } else {
            w.U32(0);
        }
        WriteCallStack(w, e, flags & 64);
    }
    WriteGlobals(w, flags & 8);
    WriteConsoleText(w);
    WriteDsCounts(w);
    WriteInstanceList(w, flags & 1);
    WriteGPUState(w, flags & 2);
    WriteSurfaces(w, flags & 4);
    w.String(s_pendingMessage.c_str());
    // Cleared once written; otherwise each later paused state would repeat the message.
    s_pendingMessage.clear();
}

// Sub-command 1.
void CmdUpdate(DebugWriter& w, DebugReader& r)
{
    const uint32_t echo = r.U32();
    const int32_t flags = r.S32();
    w.U32(g_MainLoop.paused ? 1 : 0);
    // Given back unchanged, so the client can pair this reply with its request.
    w.U32(echo);
    DebuggerState& d = g_Debugger;
    if (g_Version2Mode) {
        // Version 2 sends the raw samples since the last update and leaves averaging to the
        // client. Clearing them afterwards makes room below the sample limit.
        w.U32(uint32_t(d.samples.size()));
        for (float f : d.samples)
            w.F32(f);
        w.S32(g_MainLoop.fps);
        d.samples.clear();
    } else {
        // No sample since the last update has no average: the minimum says so, undivided.
        if (d.sampleCount > 0)
            w.S32(int32_t(std::trunc(d.sampleTotal / float(d.sampleCount))));
        else
            w.S32(INT32_MIN);
        d.sampleTotal = 0;
        d.sampleCount = 0;
    }
    w.U32(MemoryFigure(w));
    w.U64(0);
    if (g_Version2Mode) {
        const int32_t tags = Debug_EventTagCount();
        w.U16(uint16_t(tags));
        for (int32_t i = 0; i < tags; ++i) {
            const DebugEventTag* t = Debug_EventTag(i);
            w.U16(uint16_t(t ? t->kind : 0));
            w.String(t ? t->text : nullptr);
        }
        // Cleared after they are written, so a tag appears in one update. A missing tag still gets
        // its kind and text fields, to match the count above.
        Debug_ClearEventTags();
    }
    WriteConsoleText(w);
    // The flags may not have been read, so the profiler and the frame limit are left as they are.
    // What was written up to here is still sent, without the profile.
    if (r.bad)
        return;
    Profiler_SetActive(flags & 1);
    // Bit 2 lifts the frame limit and its absence puts it back, so the client must repeat the bit
    // in each update to keep the game unlimited.
    g_MainLoop.frameLimit = !(flags & 2);
    // A local buffer takes the profile because the profiler writes to an IBuffer; its used bytes
    // are then copied into the reply.
    IBuffer profile;
    Profiler_WriteToBuffer(&profile);
    w.Raw(profile.m_pAlignedData, profile.m_UsedSize);
}

// Sub-command 11.
void CmdState(DebugWriter& w, DebugReader& r)
{
    const int32_t flags = r.bad ? 0 : r.S32();
    // Read once, so the state word and the body chosen below agree.
    const bool paused = g_MainLoop.paused;
    w.U32(paused ? 1 : 0);
    if (!paused) {
        WriteRunningState(w, flags);
        return;
    }
    w.U32(MemoryFigure(w));
    w.U64(0);
    WritePausedState(w, flags);
}

// Sub-command 7.
void CmdInstances(DebugWriter& w, DebugReader& r)
{
    // The argument is the size of one item in the request, here a 4-byte id. The callers below
    // pass 8 for a handle or two words, and 12 for a handle and a start or three words.
    const int32_t n = r.Count(4);
    w.U32(uint32_t(n > 0 ? n : 0));
    for (int32_t k = 0; k < n; ++k) {
        const int32_t id = r.S32();
        // The id is sent back even when nothing is found, followed by 0, so the answers line up
        // with the requested ids.
        w.U32(uint32_t(id));
        CInstance* inst = id >= 0 ? InstanceIdMap_Find(id) : nullptr;
        if (!inst) {
            w.U32(0);
            continue;
        }
        w.U32(1);
        Debug_WriteInstance(w, inst);
    }
}

// Sub-command 8: the properties of objects named by handle; 0 for a handle that names none.
void CmdObjectProperties(DebugWriter& w, DebugReader& r)
{
    const int32_t n = r.Count(8);
    w.U32(uint32_t(n > 0 ? n : 0));
    for (int32_t k = 0; k < n; ++k) {
        const uint64_t handle = r.U64();
        w.U64(handle);
        // Looked up again for each request: an object that has left the table since its handle was
        // given out is answered as missing.
        QXObjectBase* o = Debug_ObjectOfHandle(handle);
        if (!o) {
            w.U32(0);
            continue;
        }
        w.U32(1);
        Debug_WriteObjectProperties(w, o, true);
    }
}

// Sub-command 12: rows of arrays named by handle.
void CmdArrays(DebugWriter& w, DebugReader& r)
{
    const int32_t n = r.Count(12);
    w.U32(uint32_t(n > 0 ? n : 0));
    for (int32_t k = 0; k < n; ++k) {
        const uint64_t handle = r.U64();
        int32_t start = r.S32();
        w.U64(handle);
        RefArray* a = Debug_ArrayOfHandle(handle);
        // An unknown handle is answered like an array with no rows, so both cases have the same
        // layout.
        const int32_t rows = a && a->rows ? a->row_count : 0;
        w.U32(uint32_t(rows));
        int32_t count;
        // A negative start asks for everything and succeeds up to 10 rows; with 11 the client gets
        // the size and no rows, and asks again with a start. From start 8 of 25 rows it gets rows
        // 8 to 17, from start 20 the last five.
        if (start < 0) {
            start = 0;
            count = rows <= kArrayWindow ? rows : 0;
        } else if (start >= rows) {
            count = 0;
        } else {
            count = rows - start <= kArrayWindow ? rows - start : kArrayWindow;
        }
        w.U32(uint32_t(start));
        w.U32(uint32_t(count));
        for (int32_t row = start; row < start + count; ++row) {
            const ArrayRow& ar = a->rows[row];
            w.U32(uint32_t(ar.length));
            // The window limits rows, not cells: a chosen row is sent at its full length.
            for (int32_t c = 0; c < ar.length; ++c)
                Debug_WriteValue(w, &ar.cells[c]);
        }
    }
}

// The size and window count of a sequence container; a negative start becomes 0.
int32_t WindowHeader(DebugWriter& w, int32_t size, int32_t* start)
{
    int32_t count;
    // Asks for the whole container, which is given up to 50 elements. At 51 the count is 0 and the
    // size tells the client to ask in windows: start 60 of 100 elements then gives the last 40.
    // The start is changed for the caller too, which indexes with it.
    if (*start < 0) {
        *start = 0;
        count = size <= kDsWindow ? size : 0;
    } else {
        const int64_t left = int64_t(size) - *start;
        count = left <= kDsWindow ? int32_t(left) : kDsWindow;
    }
    w.U32(uint32_t(size));
    w.U32(uint32_t(count));
    return count;
}

// One window of a container of a type (0 list .. 5 grid); u32 0xFFFFFFFF for a bad handle.
void WriteDsWindow(DebugWriter& w, int32_t type, int32_t handle, int32_t start)
{
    // A case that finds its container writes the window and returns. A handle that names none
    // leaves the switch and reaches the all-ones word at the end.
    switch (type) {
    case 0: {
        CDS_List* l = g_DsLists.Get(handle);
        if (!l)
            break;
        const int32_t count = WindowHeader(w, l->Size(), &start);
        for (int32_t i = 0; i < count; ++i)
            Debug_WriteValue(w, l->Get(start + i));
        return;
    }
    case 1: {
        // Taken before the look-up and held until the return, since the walk below keeps pointers
        // to the map's nodes.
        DsLockGuard lock;
        CDS_Map* m = g_DsMaps.Get(handle);
        if (!m)
            break;
        const int32_t count = WindowHeader(w, m->Size(), &start);
        // Map entries have no index, so a position means the number of steps from the first node.
        // SetDsElement counts the same way, which lets a position read here be written back while
        // the map stays unchanged.
        DsMapNode* node = m->FindFirst();
        for (int32_t i = 0; i < start && node; ++i)
            node = m->Next(node);
        for (int32_t i = 0; i < count; ++i) {
            if (!node) {
                g_DebugConsole->Output("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", m->Size(), start, count);
                continue;
            }
            Debug_WriteValue(w, &node->key);
            Debug_WriteValue(w, &node->value);
            node = m->Next(node);
        }
        return;
    }
    case 2: {
        CDS_Stack* s = g_DsStacks.Get(handle);
        if (!s)
            break;
        const int32_t n = s->Size();
        const int32_t count = WindowHeader(w, n, &start);
        // Position 0 is the top of the stack, the last stored element: with five elements, start 1
        // begins at storage index 3.
        for (int32_t i = 0; i < count; ++i)
            Debug_WriteValue(w, &s->m_storage[n - 1 - start - i]);
        return;
    }
    case 3: {
        CDS_Queue* q = g_DsQueues.Get(handle);
        if (!q)
            break;
        const int32_t count = WindowHeader(w, q->Size(), &start);
        // Live elements begin at m_head, so position 0 is the front: with a head of 3, start 2
        // begins at storage index 5.
        for (int32_t i = 0; i < count; ++i)
            Debug_WriteValue(w, &q->m_storage[q->m_head + start + i]);
        return;
    }
    case 4: {
        CDS_Priority* p = g_DsPriorities.Get(handle);
        if (!p)
            break;
        const int32_t count = WindowHeader(w, p->Size(), &start);
        for (int32_t i = 0; i < count; ++i) {
            // Elements come in storage order, value first and priority after it; they are not
            // sorted for the client.
            Debug_WriteValue(w, &p->m_values[start + i]);
            w.F64(p->m_priorities[start + i].val);  // the priority's payload read as a double
        }
        return;
    }
    case 5: {
        CDS_Grid* g = g_DsGrids.Get(handle);
        if (!g)
            break;
        // For a grid, start is a column and the window is one full column, so the common header
        // with size and count is not used.
        const int32_t width = g->m_width, height = g->m_height;
        w.U32(uint32_t(width));
        w.U32(uint32_t(height));
        int32_t columns;
        if (start < 0) {
            start = 0;
            // The product is taken in 64 bits because two large sides could overflow 32. A grid
            // that is too big gives its sides and 0 columns.
            columns = int64_t(width) * height <= kGridWindowCells ? width : 0;
        } else {
            // A column outside the grid has no cells to send.
            columns = start < width ? 1 : 0;
        }
        w.U32(uint32_t(columns));
        // Column by column, top to bottom. The client needs the height sent above to tell where
        // one column ends.
        for (int32_t x = start; x < start + columns; ++x)
            for (int32_t y = 0; y < height; ++y)
                Debug_WriteValue(w, g->Cell(x, y));
        return;
    }
    default: return;
    }
    w.U32(0xFFFFFFFFu);
}

// Sub-command 13.
void CmdReadDataStructures(DebugWriter& w, DebugReader& r)
{
    const int32_t n = r.Count(12);
    w.U32(uint32_t(n > 0 ? n : 0));
    for (int32_t k = 0; k < n; ++k) {
        // Declarators in one declaration are evaluated left to right, so the three reads take the
        // fields in request order. As arguments of a single call their order would not be fixed.
        const int32_t type = r.S32(), handle = r.S32(), start = r.S32();
        w.U32(uint32_t(type));
        w.U32(uint32_t(handle));
        w.U32(uint32_t(start > 0 ? start : 0));
        // An unknown type gets its three echoed words and nothing more.
        if (type >= 0 && type <= 5)
            WriteDsWindow(w, type, handle, start);
    }
}

// One element of a container replaced by a copy of value; true when written.
bool SetDsElement(int32_t type, int32_t handle, int32_t position, int32_t row, const RValue* value)
{
    RValue* cell = nullptr;
    // Held over the whole function, because cell points into the container and is used after the
    // switch.
    DsLockGuard lock;
    switch (type) {
    case 0: {
        CDS_List* l = g_DsLists.Get(handle);
        if (l && position >= 0 && position < l->Size())
            cell = l->Get(position);
        break;
    }
    case 1: {
        CDS_Map* m = g_DsMaps.Get(handle);
        if (!m || position < 0 || position >= m->Size())
            break;
        DsMapNode* node = m->FindFirst();
        for (int32_t i = 0; i < position && node; ++i)
            node = m->Next(node);
        // The value alone can be replaced. Changing a key in place would leave the node filed
        // under the old one.
        if (node)
            cell = &node->value;
        break;
    }
    case 2: {
        CDS_Stack* s = g_DsStacks.Get(handle);
        // Counted from the top, as WriteDsWindow sends it: position 0 of five elements is storage
        // index 4.
        if (s && position >= 0 && position < s->Size())
            cell = &s->m_storage[s->Size() - 1 - position];
        break;
    }
    case 3: {
        CDS_Queue* q = g_DsQueues.Get(handle);
        if (q && position >= 0 && position < q->Size())
            cell = &q->m_storage[q->m_head + position];
        break;
    }
    case 4: {
        CDS_Priority* p = g_DsPriorities.Get(handle);
        // Replaces the stored value and leaves its priority as it was.
        if (p && position >= 0 && position < p->Size())
            cell = &p->m_values[position];
        break;
    }
    case 5: {
        CDS_Grid* g = g_DsGrids.Get(handle);
        // Grids are the one type that uses row; position is the column. Both are checked here,
        // since the setter gets them as they are.
        if (!g || position < 0 || position >= g->m_width || row < 0 || row >= g->m_height)
            return false;
        DSGrid_SetValue(g, position, row, value);
        return true;
    }
    default: break;
    }
    if (!cell)
        return false;
    // The old value has to give up its string or array before the cell is overwritten, or that
    // reference would be lost. The container then gets its own copy, and the caller keeps value.
    rvalue_free(cell);
    rvalue_init_copy(cell, value);
    return true;
}

// Sub-command 17.
void CmdWriteDataStructure(DebugWriter& w, DebugReader& r)
{
    // Five words in this order, then the value: a text for form 1, a double for any other form.
    const int32_t type = r.S32(), handle = r.S32(), position = r.S32(), row = r.S32();
    const uint32_t form = r.U32();
    RValue value{};
    value.kind = VALUE_UNDEFINED;
    std::string text;
    if (form == 1) {
        if (r.Text(&text))
            RValue_SetString(&value, text.c_str());
    } else {
        value.kind = VALUE_NUMBER;
        value.val = r.F64();
    }
    // Nothing is written unless the whole request could be read, so a cut-off value cannot replace
    // a good element.
    const bool written = !r.bad && SetDsElement(type, handle, position, row, &value);
    // Freed whether or not it was written, since SetDsElement stores a copy.
    rvalue_free(&value);
    w.U32(written ? 1 : 0);
}

// Sub-command 16: 1024-byte pages of buffers.
void CmdBuffers(DebugWriter& w, DebugReader& r)
{
    const int32_t n = r.Count(8);
    w.U32(uint32_t(n > 0 ? n : 0));
    for (int32_t k = 0; k < n; ++k) {
        const int32_t index = r.S32();
        const uint32_t page = r.U32();
        w.U32(uint32_t(index));
        IBuffer* b = buffer_get(index);
        if (!b) {
            w.U32(0xFFFFFFFFu);
            continue;
        }
        const int32_t size = b->m_Size;
        w.U32(uint32_t(size));
        w.U32(uint32_t(b->m_Kind));
        w.U32(uint32_t(b->m_Alignment));
        w.U32(uint32_t(b->m_Position));
        // Computed in 64 bits: the page number comes from the client, and a large one times 1024
        // would wrap in 32 bits to an offset that looks valid.
        int64_t offset = int64_t(page) * kBufferPage;
        // A page past the end is answered with the last page. For 2500 bytes that is offset 2048
        // with 452 bytes; for 2048 bytes, page 2 gives offset 1024. An empty buffer gives offset 0
        // and count 0.
        if (offset >= size)
            offset = size > 0 ? int64_t((size - 1) / kBufferPage) * kBufferPage : 0;
        int64_t count = size > offset ? size - offset : 0;
        if (count > kBufferPage)
            count = kBufferPage;
        // The offset really used is sent, so the client can tell when it got a different page from
        // the one it asked for.
        w.U32(uint32_t(offset));
        w.U32(uint32_t(count));
        w.Raw(b->m_pAlignedData + offset, int32_t(count));
    }
}

// A surface's whole rectangle; its texture id and size.
uint8_t* ReadSurfacePixels(int32_t id, int32_t* texture, int32_t* width, int32_t* height)
{
    Surface* s = GR_Surface_Find(id);
    Texture* t = s ? GR_Texture_GetTexture(s->texture) : nullptr;
    // A missing surface leaves t null, so this first test also guards the reads through s after
    // it. The three outputs are set just when the size is usable.
    if (!t || s->width <= 0 || s->height <= 0)
        return nullptr;
    *texture = s->texture;
    *width = s->width;
    *height = s->height;
    // The pixels belong to the caller, who must release them with MemFree; null means that the
    // read failed.
    return GR_Surface_ReadPixels(t, 0, 0, s->width, s->height);
}

// A texture's whole rectangle and its size.
uint8_t* ReadTexturePixels(int32_t id, int32_t* width, int32_t* height)
{
    Texture* t = GR_Texture_GetTexture(id);
    if (!t || t->width <= 0 || t->height <= 0)
        return nullptr;
    *width = t->width;
    *height = t->height;
    return GR_Texture_ReadPixels(t, 0, 0, t->width, t->height);
}

// Sub-command 18: only surfaces and textures that exist and read back whole give pixels.
void CmdReadPixels(DebugWriter& w, DebugReader& r)
{
    const int32_t n = r.Count(8);
    w.U32(uint32_t(n > 0 ? n : 0));
    for (int32_t k = 0; k < n; ++k) {
        const int32_t id = r.S32();
        const uint32_t isTexture = r.U32();
        int32_t width = 0, height = 0, texture = -1;
        uint8_t* pixels = nullptr;
        // An id for neither an existing surface nor a texture leaves pixels null, and the item is
        // answered by a single -1.
        if (!isTexture && GR_Surface_Exists(id))
            pixels = ReadSurfacePixels(id, &texture, &width, &height);
        else if (isTexture)
            pixels = ReadTexturePixels(id, &width, &height);
        if (!pixels) {
            w.S32(-1);
            continue;
        }
        // The texture id comes first and the surface id second. For a texture request the second
        // is -1, which tells the two kinds of answer apart.
        w.S32(isTexture ? id : texture);
        w.S32(isTexture ? -1 : id);
        w.U32(uint32_t(width));
        w.U32(uint32_t(height));
        // Four bytes a pixel: 64 by 32 gives 8192.
        w.U32(uint32_t(width * height * 4));
        w.Raw(pixels, width * height * 4);
        // Raw has put the bytes into the reply by now, so the block can go before the next item.
        MemFree(pixels);
    }
}

// An expression item of an evaluate request, ready to run.
struct EvalItem {
    // Stays 0 for a breakpoint condition, which carries no id.
    uint32_t id = 0;
    // A copy of the request's bytes, because the fix-ups are written into it.
    std::vector<uint8_t> code;
    std::vector<std::string> strings;
};

// Reads one item and applies its fix-ups; false when the item is malformed (fix-ups outside
// the code, unknown names or fields past the request) and is then answered as a failure.
bool ReadEvalItem(DebugReader& r, bool withId, EvalItem* item)
{
    // Evaluate requests start an item with an id, conditions do not; the rest of the layout is the
    // same.
    if (withId)
        item->id = r.U32();
    std::string text;
    r.Text(&text);  // the expression's name, not used
    const uint32_t length = r.U32();
    const uint8_t* bytes = r.Bytes(int64_t(length));
    if (!bytes)
        return false;
    item->code.assign(bytes, bytes + length);
    const int64_t L = length;
    bool sound = true;
    // Writes four bytes, lowest first, so the offset needs no alignment. Neither this nor peek
    // checks a range: callers must have compared the offset with L.
    auto poke = [&](int64_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            item->code[size_t(at + i)] = uint8_t(v >> (8 * i));
    };
    auto peek = [&](int64_t at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(item->code[size_t(at + i)]) << (8 * i);
        return v;
    };
    // Groups of a name and its places in the code. One name may be used in several scopes, so the
    // scope is read with each place and the id is found anew.
    const int32_t variables = r.Count(8);
    for (int32_t g = 0; g < variables && !r.bad; ++g) {
        r.Text(&text);
        const int32_t k = r.Count(8);
        for (int32_t j = 0; j < k; ++j) {
            const int32_t scope = r.S32();
            const int64_t offset = r.U32();
            // An instruction word and its operand must both fit: in 16 bytes of code, 8 is the
            // last offset accepted. The loop goes on after a bad one, so the remaining fields are
            // consumed and the next item is read from its proper start.
            if (offset + 8 > L) {
                sound = false;
                continue;
            }
            const int32_t id = Variable_FindByScope(text.c_str(), scope);
            // The top four bits of the operand are kept and the id fills the other 28: operand
            // 0xA0000000 with id 0x123 becomes 0xA0000123.
            poke(offset + 4, (peek(offset + 4) & 0xF0000000u) | (uint32_t(id) & 0x0FFFFFFFu));
        }
    }
    const int32_t functions = r.Count(8);
    for (int32_t g = 0; g < functions && !r.bad; ++g) {
        r.Text(&text);
        int32_t index = -1;
        // Index -1 may still be written into the code below, which does no harm because an unsound
        // item is not run.
        if (!find_function(text.c_str(), &index))
            sound = false;
        const int32_t k = r.Count(4);
        for (int32_t j = 0; j < k; ++j) {
            const int64_t offset = r.U32();
            if (offset + 8 > L)
                sound = false;
            else
                poke(offset + 4, uint32_t(index));
        }
    }
    const int32_t strings = r.Count(4);
    for (int32_t s = 0; s < strings && !r.bad; ++s) {
        r.Text(&text);
        // The order matters: a string is later found by its position in this list.
        item->strings.push_back(text);
    }
    const int32_t stringFixups = r.Count(4);
    for (int32_t j = 0; j < stringFixups && !r.bad; ++j) {
        const int64_t offset = r.U32();
        // The offset names the operand, and the word before it is replaced: offset 12 rewrites
        // bytes 8 to 11. Hence at least 4 bytes must lie in front and 4 from the offset on. The
        // operand itself stays as sent.
        if (offset < 4 || offset > L - 4)
            sound = false;
        else
            poke(offset - 4, 0xC0070000u);
    }
    return sound && !r.bad;
}

// The evaluation string table for type-7 pushes.
bool EvalString(int32_t index, const char** text, int32_t* length)
{
    // The index comes from the expression's code, so it is checked here. The text handed out is
    // good until the list is cleared after the run.
    if (index < 0 || index >= int32_t(s_evalStrings.size()))
        return false;
    *text = s_evalStrings[size_t(index)].c_str();
    *length = int32_t(s_evalStrings[size_t(index)].size());
    return true;
}

// Why prepared expression code may not run, or null: a branch to itself or back (a loop, which
// would hold the game inside the debugger's request for ever) or a breakpoint stop (which would
// pause inside the request).
const char* WatchRefusal(const VMBuffer* b)
{
    for (int32_t at = 0; at + 4 <= b->size; at += 4) {
        // Skips operand words, whose bits could look like a branch or a stop. The code must
        // already be prepared for this test.
        if (!VM_IsInstructionStart(b, at))
            continue;
        uint32_t word;
        std::memcpy(&word, b->code + at, 4);
        const uint32_t op = VM_Opcode(word);
        if (VM_IsBreakWord(word) && (word & 0xFFFF) == kVMBreakStop)
            return "it holds a breakpoint stop";
        // A count of 0 branches to itself and a negative one goes back. With forward branches
        // alone, no instruction of the expression can be reached twice in one run.
        if (!VM_IsBreakWord(word) && (op == OP_BRANCH || op == OP_BRANCH_TRUE || op == OP_BRANCH_FALSE) &&
            VM_BranchCount(word) <= 0)
            return "it branches back, and an expression never loops";
    }
    return nullptr;
}

// Runs compiled expression code as the running code's self, other and locals (a plain object
// for both outside code), errors continued without windows; "Unable to evaluate" on failure.
void RunWatchCode(EvalItem* item, bool sound, RValue* result)
{
    rvalue_set_undefined(result);
    // Code shorter than one instruction word is treated like a malformed item, before any state is
    // changed.
    if (!sound || item->code.size() < 4) {
        RValue_SetString(result, "Unable to evaluate");
        return;
    }
    // Made on first need and kept for later expressions, so evaluating outside code does not
    // allocate an object each time.
    static QXObjectBase* s_dummy = nullptr;
    if (!s_dummy)
        s_dummy = QXObjectBase::Alloc(0, VALUE_UNSET, false);
    // Both settings are changed for the run and must be put back at the end; the path below has no
    // early return that would skip it.
    const bool continueMode = Error_GetContinueMode(), windows = Error_GetErrorWindows();
    Error_SetContinueMode(true);
    Error_SetErrorWindows(false);
    // Cleared so that afterwards it speaks for this expression alone. It is left as the run set
    // it, and the callers save or read it.
    Error_SetCodeErrorFlag(false);
    // Kept so that the game's own execution record is current again, however the expression ended.
    VMExec* running = VM_CurrentExec;
    CCode code;
    code.name = "watch";
    code.source = nullptr;
    code.vmBuffer = new VMBuffer(item->code.data(), int32_t(item->code.size()));
    s_evalStrings = item->strings;
    VM_SetEvalStringLookup(EvalString);
    // The step mode is set aside during the run and restored after it, so evaluating a watch does
    // not lose a step the user has asked for.
    const int32_t stepMode = g_VMStep.mode;
    g_VMStep.mode = -1;
    // Preparation comes first because WatchRefusal relies on its instruction starts. Both give a
    // reason as text or null, and a refusal raises the same flag as an error during the run.
    if (const char* refusal = VM_PrepareCode(static_cast<VMBuffer*>(code.vmBuffer), "watch")) {
        g_DebugConsole->Output("Debugger expression refused: %s\n", refusal);
        Error_SetCodeErrorFlag(true);
    } else if (const char* why = WatchRefusal(static_cast<const VMBuffer*>(code.vmBuffer))) {
        g_DebugConsole->Output("Debugger expression refused: %s\n", why);
        Error_SetCodeErrorFlag(true);
    } else {
        QXObjectBase* self = running ? running->self : s_dummy;
        QXObjectBase* other = running ? running->other : s_dummy;
        // Uses the running code's locals directly, not a copy, so an expression that assigns to
        // one changes it in the game.
        VM_ExecuteCode(&code, self, other, result, running ? running->locals : nullptr, 0, nullptr, 0, nullptr);
    }
    VM_CurrentExec = running;
    g_VMStep.mode = stepMode;
    VM_SetEvalStringLookup(nullptr);
    s_evalStrings.clear();
    // Covers refusals and runtime errors alike. Whatever the run left in result is freed before
    // the text takes its place.
    if (Error_GetCodeErrorFlag()) {
        rvalue_free(result);
        RValue_SetString(result, "Unable to evaluate");
    }
    Error_SetContinueMode(continueMode);
    Error_SetErrorWindows(windows);
}

// Sub-command 10.
void CmdEvaluate(DebugWriter& w, DebugReader& r)
{
    const int32_t n = r.Count(20);
    w.U32(uint32_t(n > 0 ? n : 0));
    for (int32_t k = 0; k < n; ++k) {
        EvalItem item;
        const bool sound = ReadEvalItem(r, true, &item);
        RValue result{};
        result.kind = VALUE_UNDEFINED;
        // Saved around the run because RunWatchCode clears and sets the flag; a failed watch must
        // not look like an error in the game's own code.
        const bool flag = Error_GetCodeErrorFlag();
        RunWatchCode(&item, sound, &result);
        Error_SetCodeErrorFlag(flag);
        // Sent for malformed items too, together with the failure text, so the client can match
        // each answer to its expression.
        w.U32(item.id);
        Debug_WriteValue(w, &result);
        rvalue_free(&result);
    }
}

// One sub-command's request read and its answer appended.
void ReadCommand(uint32_t command, DebugWriter& w, DebugReader& r)
{
    switch (command) {
    case 1: CmdUpdate(w, r); break;
    case 7: CmdInstances(w, r); break;
    case 8: CmdObjectProperties(w, r); break;
    case 10: CmdEvaluate(w, r); break;
    case 11: CmdState(w, r); break;
    case 12: CmdArrays(w, r); break;
    case 13: CmdReadDataStructures(w, r); break;
    // Has no data to give: the answer is the all-ones word.
    case 15: w.U32(0xFFFFFFFFu); break;
    case 16: CmdBuffers(w, r); break;
    case 17: CmdWriteDataStructure(w, r); break;
    case 18: CmdReadPixels(w, r); break;
    // Adds nothing to the reply and reads nothing from the request. A batch inside a batch ends up
    // here as well, since 19 is handled before this switch.
    default: g_OutputConsole->Output("Debug_ReadCommand: unknown command %d\n", int32_t(command)); break;
    }
}

// A phy_ builtin variable of an instance narrowed to single precision; 0 when it gives no number.
float PhysicsVariable(CInstance* i, const char* name)
{
    const BuiltinVarRecord* record = Variable_BuiltinRecord(BuiltinName_Find(name));
    RValue v{};
    v.kind = VALUE_UNDEFINED;
    // Uses the getter of the builtin variable itself, so any conversion it makes is included. A
    // missing record, a failed getter or a result that is no number ends as 0.
    if (!record || !record->getter || !record->getter(i, 0, &v) || !rvalue_is_real(&v))
        return 0.0f;
    return float(v.val);
}

// The eighteen physics fields from the instance's body; zero words without one.
void WritePhysicsBlock(DebugWriter& w, CInstance* i)
{
    // The body can be read just when the physics side has installed its hook, so both are
    // required.
    void* body = i->i_physics && g_PhysicsBodyHooks.get ? i->i_physics : nullptr;
    if (!body) {
        // The fields after this block have no offsets of their own, so a missing body must still
        // fill all eighteen places.
        for (int32_t n = 0; n < 18; ++n)
            w.U32(0);
        return;
    }
    // 180 divided by pi. An angular velocity of 1.5 is sent as about 85.94.
    constexpr float kDegrees = 57.29578f;
    auto field = [body](int32_t f) { return g_PhysicsBodyHooks.get(body, f); };
    auto flag = [&](int32_t f) { return field(f) != 0 ? 1u : 0u; };
    w.U32(flag(PHYB_ACTIVE));
    w.U32(flag(PHYB_FIXED_ROTATION));
    w.F32(float(field(PHYB_ANGULAR_VELOCITY) * double(kDegrees)));
    for (const char* name : {"phy_linear_velocity_x", "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y",
                             "phy_position_x", "phy_position_y"})
        w.F32(PhysicsVariable(i, name));
    w.F32(float(field(PHYB_ANGLE) * double(kDegrees)));
    w.U32(flag(PHYB_BULLET));
    w.F32(PhysicsVariable(i, "phy_com_x"));
    w.F32(PhysicsVariable(i, "phy_com_y"));
    w.U32(flag(PHYB_DYNAMIC));
    w.U32(flag(PHYB_KINEMATIC));
    w.F32(float(field(PHYB_INERTIA)));  // about the body's origin: centre inertia + mass * |centre|^2
    w.F32(float(field(PHYB_MASS)));
    // Inverted on purpose: the field sent is 1 for a body at rest, so an awake value of 0 becomes
    // 1.
    w.U32(field(PHYB_AWAKE) == 0 ? 1u : 0u);
}
}  // namespace

// The value encoding.
void Debug_WriteValue(DebugWriter& w, const RValue* v)
{
    if (!v) {
        w.U32(VALUE_UNDEFINED);
        return;
    }
    // The kind goes out whole, flag bits included, while the switch ignores the top four bits. The
    // client must mask them too before it decides how many bytes follow.
    w.U32(v->kind);
    switch (v->kind & 0x0FFFFFFFu) {
    case VALUE_NUMBER:
    case VALUE_BOOL: w.F64(v->val); break;
    case VALUE_STRING: w.String(v->pStr ? v->pStr->m_text : nullptr); break;
    // Arrays and objects go as handles without their contents. That keeps a value small and lets
    // data that refers to itself be sent without recursion.
    case VALUE_ARRAY: w.U64(Debug_ArrayHandle(v->pArr)); break;
    case VALUE_PTR: w.U64(0); break;  // pointers are never sent
    case VALUE_OBJECT: w.U64(Debug_ObjectHandle(v->pObj)); break;
    case VALUE_INT64: w.U64(uint64_t(v->v64)); break;
    // Four bytes, where numbers and 64-bit integers take eight. Kinds that fall to the default
    // have no bytes after the kind.
    case VALUE_INT32: w.S32(v->v32); break;
    default: break;
    }
}

// An array's handle, the array kept alive while named.
uint64_t Debug_ArrayHandle(RefArray* array)
{
    if (!array)
        return 0;
    // The same array gets the same handle again, so the client can recognise it and no second
    // reference is taken.
    for (size_t i = 0; i < s_arrays.size(); ++i)
        if (s_arrays[i] == array)
            return i + 1;
    if (s_arrays.size() >= kHandleLimit)
        return 0;
    // This reference is what lets Debug_ArrayOfHandle return the pointer without asking whether
    // the array still exists.
    array->refcount++;
    s_arrays.push_back(array);
    return s_arrays.size();
}

// The array of a handle this run gave out, or null.
RefArray* Debug_ArrayOfHandle(uint64_t handle)
{
    return handle >= 1 && handle <= s_arrays.size() ? s_arrays[size_t(handle - 1)] : nullptr;
}

// An object's handle: its place in the handle list, the object kept where the table holds it.
uint64_t Debug_ObjectHandle(QXObjectBase* object)
{
    // An object that the table does not hold at its own index could not be checked later, so it
    // gets no handle.
    if (!object || object->tableIndex < 0 || ObjectBase_TableEntry(object->tableIndex) != object)
        return 0;
    for (size_t i = 0; i < s_objects.size(); ++i)
        if (s_objects[i].object == object && s_objects[i].tableIndex == object->tableIndex)
            return i + 1;
    if (s_objects.size() >= kHandleLimit)
        return 0;
    s_objects.push_back({object, object->tableIndex});
    return s_objects.size();
}

// The object of a handle while the table still holds it where it was named, or null.
QXObjectBase* Debug_ObjectOfHandle(uint64_t handle)
{
    if (handle < 1 || handle > s_objects.size())
        return nullptr;
    const NamedObject& n = s_objects[size_t(handle - 1)];
    // Compares pointers without reading through the stored one, which may be stale. A freed or
    // moved entry gives null.
    return ObjectBase_TableEntry(n.tableIndex) == n.object ? n.object : nullptr;
}

// The property list.
void Debug_WriteObjectProperties(DebugWriter& w, QXObjectBase* o, bool enabled)
{
    const int32_t at = w.Pos();
    w.U32(0);
    if (!o || !enabled)
        return;
    uint32_t count = 0;
    // Global slots and instance slots are numbered separately, so the same key means different
    // names and the table must be chosen by object.
    const bool global = o == Variable_GlobalObject();
    auto entry = [&](int32_t key, const RValue* v) {
        if (!v || (v->kind & VALUE_KIND_MASK) == VALUE_UNSET)
            return;
        const char* name = global ? GlobalName(key)
                                  : Variable_InstanceSlotHasName(key) ? Variable_InstanceSlotName(key) : nullptr;
        if (name) {
            w.String(name);
        } else {
            char internal[32];
            // A slot without a name is still shown, for example as [[slot 7]]. The longest
            // possible text takes 21 bytes with its end, so 32 are enough.
            std::snprintf(internal, sizeof internal, "[[slot %d]]", key);
            w.String(internal);
        }
        Debug_WriteValue(w, v);
        count++;
    };
    ForEachVariable(o, entry);
    // An Array's elements by index, after its named properties.
    if (QXObjectBase* storage = JS_HasClass(o, "Array") ? JS_ArrayStorage(o) : nullptr) {
        for (uint32_t i = 0; storage->slots && i < storage->slotCount; ++i) {
            // Holes are skipped but the numbering goes on: with elements 0 and 2 set, the names
            // sent are 0 and 2.
            if ((storage->slots[i].kind & VALUE_KIND_MASK) == VALUE_UNSET)
                continue;
            w.String(std::to_string(i).c_str());
            Debug_WriteValue(w, &storage->slots[i]);
            count++;
        }
    }
    w.PatchU32(at, count);
}

// References given back, object handles forgotten.
void Debug_ReleaseHandles()
{
    // Objects were held without a reference, so forgetting them is enough. Handles count from 1
    // again after this, so the client must drop the ones it has.
    s_objects.clear();
    for (RefArray* a : s_arrays) {
        // Wrapping the array in a value lets rvalue_free drop the reference in the usual way,
        // including destruction when it was the last one.
        RValue holder{};
        holder.kind = VALUE_ARRAY;
        holder.pArr = a;
        rvalue_free(&holder);
    }
    s_arrays.clear();
}

// The instance record.
void Debug_WriteInstance(DebugWriter& w, CInstance* i)
{
    // The record has no field names or lengths: the client reads by order and size alone. A field
    // added, removed or moved here has to be matched on its side.
    w.U32(uint32_t(i->i_id));
    w.U32(uint32_t(i->i_objindex));
    for (float f : {i->i_x, i->i_y, i->i_direction, i->i_friction, i->i_gravity, i->i_gravitydir, i->i_hspeed,
                    i->i_vspeed, i->i_speed, i->i_xprevious, i->i_yprevious})
        w.F32(f);
    w.U32(uint32_t(i->i_spriteindex));
    w.F32(i->i_imagealpha);
    w.F32(i->i_imageangle);
    w.U32(i->i_imageblend);
    w.F32(i->i_imageindex);
    w.U32(uint32_t(CInstance::GetImageNumber(i)));
    w.F32(i->i_imagespeed);
    w.F32(i->i_imagescalex);
    w.F32(i->i_imagescaley);
    for (int32_t n = 0; n < 12; ++n)
        w.U32(uint32_t(CInstance::GetAlarm(i, n)));
    w.U32(uint32_t(i->i_pathindex));
    w.F32(i->i_pathposition);
    w.F32(i->i_pathpositionprevious);
    w.U32(uint32_t(i->i_pathend));
    w.F32(i->i_pathscale);
    w.F32(i->i_pathspeed);
    w.F32(i->i_pathorientation);
    w.F32(i->i_xstart);
    w.F32(i->i_ystart);
    w.U32(i->i_persistent ? 1 : 0);
    w.F32(i->i_depth);
    w.U32(i->i_visible ? 1 : 0);
    w.S32(i->i_maskindex);
    w.U32(i->i_solid ? 1 : 0);
    // The box is worked out on demand, so a moved instance may still hold an old one; it is
    // brought up to date before its four numbers are read.
    if (i->i_bboxdirty)
        CInstance::ComputeBoundingBox(i, false);
    w.S32(i->i_bbox[1]);
    w.S32(i->i_bbox[3]);
    w.S32(i->i_bbox[0]);
    w.S32(i->i_bbox[2]);
    // Size and origin are sent after scaling: a sprite 32 wide at scale 2 gives 64, and a negative
    // scale gives a negative width. Without a sprite four zeros hold the places.
    const CSprite* sprite = Sprite_Get(i->i_spriteindex);
    w.F32(sprite ? float(sprite->width) * i->i_imagescalex : 0.0f);
    w.F32(sprite ? float(sprite->height) * i->i_imagescaley : 0.0f);
    w.F32(sprite ? float(sprite->xOrigin) * i->i_imagescalex : 0.0f);
    w.F32(sprite ? float(sprite->yOrigin) * i->i_imagescaley : 0.0f);
    WritePhysicsBlock(w, i);
    w.U32(uint32_t(i->i_timelineindex));
    w.U32(i->i_timelinerunning ? 1 : 0);
    w.F32(i->i_timelinespeed);
    w.F32(i->i_timelineposition);
    w.U32(i->i_timelineloop ? 1 : 0);
    // Present in version 2 alone, so the variable list after it starts four bytes later there.
    if (g_Version2Mode)
        w.F32(float(i->i_layer));
    WriteSlotList(w, i, true, 100000, true);
}

// The reply head, one sub-command (or a batch of them), the reply sent.
void Debug_HandleCommandPacket(uint32_t command, qxSocket* client, DebugReader& r)
{
    DebugWriter w;
    w.U32(kDebugPacketMagic);
    w.U32(0);
    w.U32(command);
    // A batch is answered in one packet: the count, then for each part its command number and its
    // answer. The parts share one reader, so each begins where the one before it stopped reading.
    if (command == 19) {
        const int32_t n = r.S32();
        w.U32(uint32_t(n));
        // Ends as soon as the request runs short. The count already written is the one asked for,
        // so the reply may hold fewer parts.
        for (int32_t k = 0; k < n && !r.bad; ++k) {
            const uint32_t sub = r.U32();
            if (r.bad)
                break;
            w.U32(sub);
            ReadCommand(sub, w, r);
        }
    } else {
        ReadCommand(command, w, r);
    }
    // A short request is reported but still answered.
    if (r.bad)
        g_ErrorConsole->Output("Debugger request %u is shorter than its fields: answered as far as it went\n", command);
    Debug_SendBytes(client, w);
}

// A condition item without an id, run as a watch.
double Debug_EvaluateCondition(const uint8_t* condition, int32_t length)
{
    DebugReader r(condition, length);
    EvalItem item;
    const bool sound = ReadEvalItem(r, false, &item);
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    RunWatchCode(&item, sound, &result);
    // Taken before anything else can touch the flag, and it decides whether the result may be used
    // as a number.
    const bool failed = !sound || Error_GetCodeErrorFlag();
    double value = 0;
    if (!failed && rvalue_is_real(&result))
        value = result.val;
    else if (!failed && (result.kind & VALUE_KIND_MASK) == VALUE_INT32)
        value = result.v32;
    rvalue_free(&result);
    // Tells the caller why the value is 0: with the flag set the condition failed, with it clear
    // the condition gave 0 or something that is no number.
    Error_SetCodeErrorFlag(failed);
    return value;
}

// The message the next paused state carries.
void Debug_SetPendingMessage(const char* text) { s_pendingMessage = text ? text : ""; }

// The code handle of a buffer: its code object's entry index + 1 above the offset's 32 bits.
uint64_t Debug_CodeHandle(const void* vmBuffer)
{
    const CCode* c = vmBuffer ? CodeOfBuffer(vmBuffer) : nullptr;
    // Entry index 4 gives 0x500000000. The low half is free for a byte offset, and the added 1
    // keeps entry 0 apart from the value for no code.
    return c ? uint64_t(uint32_t(c->index) + 1) << 32 : 0;
}

// The live code object of the handle's high word, and an instruction at its offset.
bool Debug_ResolveCodeAddress(uint64_t address, VMBuffer** buffer, int32_t* offset)
{
    // Undoes Debug_CodeHandle: 0x500000010 names entry 4 at byte 16. The upper bound keeps the
    // index within a signed 32-bit number. Both outputs are set on success alone, so a caller must
    // not use them after false.
    const uint64_t high = address >> 32;
    if (high == 0 || high > 0x7FFFFFFF)
        return false;
    struct Find {
        int32_t index;
        VMBuffer* found;
    } f{int32_t(high - 1), nullptr};
    Code_ForEach(
        [](const CCode* c, void* user) {
            Find* f = static_cast<Find*>(user);
            if (!f->found && c->index == f->index && c->vmBuffer)
                f->found = static_cast<VMBuffer*>(c->vmBuffer);
        },
        &f);
    if (!f.found)
        return false;
    const uint32_t at = uint32_t(address);
    // A cheap test on the client's offset before any code is prepared; the unsigned compare also
    // turns away values that would be negative as int32.
    if (at > uint32_t(f.found->size) || at % 4)
        return false;
    // Instruction starts are known once the code is prepared, and code that has not run yet may
    // not be. A text returned by the preparation means that it was refused.
    if (!f.found->handlerIndex && VM_PrepareCode(f.found, "breakpoint"))
        return false;
    // An offset equal to the size passed the test above and is stopped here, as is one that falls
    // on an operand, where a breakpoint would overwrite data of an instruction.
    if (int32_t(at) >= f.found->size || !VM_IsInstructionStart(f.found, int32_t(at)))
        return false;
    *buffer = f.found;
    *offset = int32_t(at);
    return true;
}

// A frame-rate sample: up to 128 kept (version 2), or the running total.
void Debug_AddFrameSample(float fps)
{
    DebuggerState& d = g_Debugger;
    if (g_Version2Mode) {
        // Once the list is full, newer samples are dropped until the next update empties it, so a
        // client that stops asking cannot make it grow.
        if (int32_t(d.samples.size()) < kDebuggerSampleLimit)
            d.samples.push_back(fps);
    } else {
        d.sampleTotal += fps;
        d.sampleCount++;
    }
}

// The debug-information file's bytes, copied.
void Debug_SetDebugInfo(const uint8_t* bytes, int32_t length)
{
    // Null bytes or a length of 0 or less give an empty range, which clears whatever an earlier
    // game left.
    g_Debugger.debugInfo.assign(bytes, bytes + (bytes && length > 0 ? length : 0));
}
