// object/globals.cpp: global variables, declared-global flags, scoped access and the variable
// save block.
#include "object/globals.h"

#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "io/rvalue_serial.h"
#include "object/context_stack.h"
#include "object/game_settings.h"
#include "object/object_base.h"
#include "object/save_io.h"
#include "object/variable_names.h"

#include <algorithm>

namespace {
QXObjectBase* g_Global = nullptr;
QXObjectBase* g_ScopeHead = nullptr;
uint8_t* g_Declared = nullptr;
int32_t g_DeclaredLength = 0;

// Resizes the declared flags to n zero bytes.
void ResizeDeclared(int32_t n)
{
    MemFree(g_Declared);
    g_Declared = n > 0 ? static_cast<uint8_t*>(MEM_CALLOC(size_t(n))) : nullptr;
    g_DeclaredLength = n > 0 ? n : 0;
}

// When the variable's global name is a builtin function's, result becomes a method reference
// holding that builtin (its index in the reference's callee value); true when it did.
bool MethodForBuiltinName(int32_t id, RValue* result)
{
    const char* name = Variable_GetName(nullptr, VARKIND_GLOBAL, id);
    int32_t index;
    if (!name || !find_function(name, &index) || index < 0 || index >= FUNCTION_SCRIPT_BASE)
        return false;
    RValue_InitMethod(result);
    result->flags = 0;
    rvalue_set_real(&static_cast<CScriptRef*>(result->pObj)->callee, double(index));
    return true;
}

// Sets a written cell's flags word: 7 when it was unset, else the remembered one.
void RestoreFlags(RValue* cell, uint32_t oldKind, uint32_t oldFlags)
{
    cell->flags = (oldKind & VALUE_KIND_MASK) == VALUE_UNSET ? 7u : oldFlags;
}
}  // namespace

// Makes the global object.
QXObjectBase* Variable_CreateGlobalObject()
{
    Variable_FreeGlobalObject();
    const int32_t count = std::max(g_ObjectSettings.globalVarCount, g_ObjectSettings.instanceVarCount);
    g_Global = QXObjectBase::Alloc(uint32_t(std::max(count, 0)), VALUE_UNSET, false);
    g_Global->collectorGeneration = 3;
    g_Global->secondLink = nullptr;
    g_ScopeHead = g_Global;
    return g_Global;
}

// The global object.
QXObjectBase* Variable_GlobalObject() { return g_Global; }

// Disposes of the global object.
void Variable_FreeGlobalObject()
{
    if (!g_Global)
        return;
    if (g_ScopeHead == g_Global)
        g_ScopeHead = nullptr;
    QXObjectBase::FreeSlots(g_Global);
    ObjectBase_Unregister(g_Global);
    delete g_Global;
    g_Global = nullptr;
}

// Forgets the global object without freeing it (the collector disposed of it).
void Variable_ClearGlobalObject()
{
    if (g_ScopeHead == g_Global)
        g_ScopeHead = nullptr;
    g_Global = nullptr;
}

// Scope chain head.
QXObjectBase* Variable_ScopeHead() { return g_ScopeHead; }

// Sets the scope chain head.
void Variable_SetScopeHead(QXObjectBase* head) { g_ScopeHead = head; }

// Reads a global.
bool Variable_GetGlobalSlot(int32_t id, int32_t index, RValue* result)
{
    if (!g_Global || g_Global->slotCount == 0 || id < 100000)
        return false;
    const bool ok = Array_GetElement(result, g_Global->SlotCell(id - 100000), index);
    if (rvalue_kind(result) == VALUE_UNSET && MethodForBuiltinName(id, result))
        return true;
    return ok;
}

// A set global slot.
bool Variable_GlobalSlotExists(int32_t id)
{
    if (!g_Global || g_Global->slotCount == 0 || id < 100000)
        return false;
    const RValue* cell = g_Global->PeekSlot(id - 100000);
    return cell && rvalue_kind(cell) != VALUE_UNSET;
}

// Writes a global.
void Variable_SetGlobalSlot(int32_t id, int32_t index, RValue* value)
{
    if (!g_Global || g_Global->slotCount == 0 || id < 100000)
        return;
    ContextStackScope receiving(g_Global);
    RValue* cell = g_Global->SlotCell(id - 100000);
    const uint32_t kind = cell->kind, flags = cell->flags;
    Array_SetElement(cell, value, index);
    RestoreFlags(cell, kind, flags);
}

// 10000 zero flags.
void Variable_InitGlobalSlots() { ResizeDeclared(10000); }

// Whether a variable is declared global.
bool Variable_IsDeclaredGlobal(int32_t id)
{
    return id >= 100000 && id - 100000 < g_DeclaredLength && g_Declared[id - 100000] != 0;
}

// Frees the flags.
void Variable_FreeDeclaredGlobals() { ResizeDeclared(0); }

// Length of the flags.
int32_t Variable_DeclaredGlobalCount() { return g_DeclaredLength; }

// Deletes a scoped variable when its cell allows it.
bool Variable_DeleteScoped(int32_t id, int32_t index)
{
    for (QXObjectBase* o = g_ScopeHead; o; o = o->secondLink) {
        if (o->slotCount == 0)
            continue;
        RValue* cell = o->SlotCell(id - 100000);
        RValue t{};
        t.kind = VALUE_UNDEFINED;
        Array_GetElement(&t, cell, index);
        const uint32_t kind = rvalue_kind(&t), flags = t.flags;
        rvalue_destroy(&t);
        if (kind == VALUE_UNSET)
            continue;
        if (!(flags & 2u))
            return false;
        RValue unset{};
        unset.kind = VALUE_UNSET;
        ContextStackScope receiving(o);
        Array_SetElement(cell, &unset, index);
        return true;
    }
    return true;
}

// Writes a scoped variable in the first scope holding it, else in the head.
void Variable_SetScoped(int32_t id, int32_t index, RValue* value)
{
    QXObjectBase* target = nullptr;
    for (QXObjectBase* o = g_ScopeHead; o && !target; o = o->secondLink) {
        if (o->slotCount == 0)
            continue;
        const RValue* cell = o->PeekSlot(id - 100000);
        if (cell && rvalue_kind(cell) != VALUE_UNSET)
            target = o;
    }
    if (!target)
        target = g_ScopeHead;
    if (!target || target->slotCount == 0)
        return;
    ContextStackScope receiving(target);
    RValue* cell = target->SlotCell(id - 100000);
    const uint32_t kind = cell->kind, flags = cell->flags;
    Array_SetElement(cell, value, index);
    RestoreFlags(cell, kind, flags);
}

// Reads a scoped variable from the first scope holding it.
bool Variable_GetScoped(int32_t id, int32_t index, RValue* result)
{
    rvalue_set_undefined(result);
    result->kind = VALUE_UNSET;
    bool last = false;
    for (QXObjectBase* o = g_ScopeHead; o; o = o->secondLink) {
        if (o->slotCount == 0)
            continue;
        last = Array_GetElement(result, o->SlotCell(id - 100000), index);
        if (rvalue_kind(result) != VALUE_UNSET)
            return true;
    }
    if (MethodForBuiltinName(id, result))
        return true;
    return last;
}

// Writes G, the globals, L and the flags.
void Variable_SaveGlobals(IBuffer* buffer)
{
    const int32_t g = g_ObjectSettings.globalVarCount;
    SaveIO_WriteS32(buffer, g);
    for (int32_t s = 0; s < g; s++) {
        RValue undefinedValue{};
        undefinedValue.kind = VALUE_UNSET;
        const RValue* cell = g_Global ? g_Global->SlotCell(s) : &undefinedValue;
        rvalue_write_to_buffer(cell, buffer);
    }
    SaveIO_WriteS32(buffer, g_DeclaredLength);
    for (int32_t k = 0; k < g_DeclaredLength; k++)
        SaveIO_WriteS32(buffer, g_Declared[k] ? 1 : 0);
}

// Reads the block written by Variable_SaveGlobals.
bool Variable_LoadGlobals(IBuffer* buffer)
{
    const int32_t g = g_ObjectSettings.globalVarCount;
    if (SaveIO_ReadS32(buffer) != g)
        Error_Formatted("%s", "Save game format has changed");
    for (int32_t s = 0; s < g; s++) {
        RValue scratch{};
        scratch.kind = VALUE_UNDEFINED;
        RValue* cell = g_Global && g_Global->slotCount != 0 ? g_Global->SlotCell(s) : &scratch;
        rvalue_set_undefined(cell);
        rvalue_read_from_buffer(cell, buffer);
        rvalue_destroy(&scratch);
    }
    // Each flag takes four bytes: a length the block cannot hold is a corrupt save.
    const int32_t length = SaveIO_ReadS32(buffer);
    if (length < 0 || int64_t(length) * 4 > SaveIO_Remaining(buffer)) {
        g_OutputConsole->Output("Save game is corrupt: %d global flags stated, %lld bytes left\n", length,
                                static_cast<long long>(SaveIO_Remaining(buffer)));
        return false;
    }
    ResizeDeclared(length);
    for (int32_t k = 0; k < g_DeclaredLength; k++)
        g_Declared[k] = SaveIO_ReadBool(buffer) ? 1 : 0;
    return true;
}

// Reads a save block into staging.
bool Variable_ReadGlobalsBlock(IBuffer* buffer, GlobalsBlock* block)
{
    const int32_t g = g_ObjectSettings.globalVarCount;
    const int32_t stated = SaveIO_ReadS32(buffer);
    if (stated != g) {
        g_OutputConsole->Output("Save game format has changed: %d global variables saved, the game has %d\n", stated, g);
        return false;
    }
    block->count = g;
    block->values = g > 0 ? static_cast<RValue*>(MEM_CALLOC(sizeof(RValue) * size_t(g))) : nullptr;
    for (int32_t s = 0; s < g; s++) {
        rvalue_set_undefined(&block->values[s]);
        if (!rvalue_read_from_buffer(&block->values[s], buffer)) {
            g_OutputConsole->Output("Save game is corrupt: global variable %d is cut short\n", s);
            return false;
        }
    }
    const int32_t length = SaveIO_ReadS32(buffer);
    if (length < 0 || int64_t(length) * 4 > SaveIO_Remaining(buffer)) {
        g_OutputConsole->Output("Save game is corrupt: %d global flags stated, %lld bytes left\n", length,
                                static_cast<long long>(SaveIO_Remaining(buffer)));
        return false;
    }
    block->flagCount = length;
    block->flags = length > 0 ? static_cast<uint8_t*>(MEM_CALLOC(size_t(length))) : nullptr;
    for (int32_t k = 0; k < length; k++)
        block->flags[k] = SaveIO_ReadBool(buffer) ? 1 : 0;
    return true;
}

// Applies a staged block.
void Variable_ApplyGlobalsBlock(GlobalsBlock* block)
{
    for (int32_t s = 0; s < block->count; s++) {
        RValue* staged = &block->values[s];
        if (g_Global && g_Global->slotCount != 0) {
            RValue* cell = g_Global->SlotCell(s);
            rvalue_destroy(cell);
            rvalue_adopt(cell, staged);  // the staged reference moves over: the cell owns it now
            *staged = RValue{{0.0}, 0, VALUE_UNDEFINED};  // emptied, not freed
        } else {
            rvalue_set_undefined(staged);
        }
    }
    ResizeDeclared(block->flagCount);
    for (int32_t k = 0; k < block->flagCount; k++)
        g_Declared[k] = block->flags[k];
    Variable_FreeGlobalsBlock(block);
}

// Frees a staged block.
void Variable_FreeGlobalsBlock(GlobalsBlock* block)
{
    for (int32_t s = 0; s < block->count; s++)
        rvalue_free(&block->values[s]);
    MemFree(block->values);
    MemFree(block->flags);
    *block = GlobalsBlock{};
}
