// vm/vm_push.cpp: the push instructions: constants of every type, and variable reads through
// every target (self, other, objects, instances, globals, locals, scopes, arguments, the
// stack-top object and the keyed container).
#include "core/debug_tags.h"
#include "core/refarray.h"
#include "object/builtin_vars.h"
#include "object/game_object.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/object_base.h"
#include "vm/vm_context.h"
#include "vm/vm_exec.h"
#include "vm/vm_handlers.h"
#include "vm/vm_script_bridge.h"
#include "vm/vm_stack.h"
#include "vm/vm_variables.h"

#include <cstdio>
#include <cstring>

namespace {
VMStringLookup s_strings = nullptr;
VMStringLookup s_evalStrings = nullptr;

const RValue kUnset{{0.0}, 0, VALUE_UNSET};

// The "cannot be resolved" text of a target and id.
void CannotResolve(char* text, size_t size, const VMExec* e, const VMVarRef& r)
{
    std::snprintf(text, size, "Variable %s.%s(%d, %d) cannot be resolved.", VM_TargetName(e, r.target),
                  VM_VariableName(e, r.target, r.id), r.id, r.index);
}

// Keyed read: the container on top, the key beneath; the result replaces both. False when an
// error was raised (the stack left as it was).
bool ReadKeyed(VMExec* e, uint8_t** at, const VMVarRef& r)
{
    uint8_t* sp = *at;
    if (!VM_StackHolds(e, sp, 32, "Push"))
        return false;
    const RValue container = VMS_Value(sp);
    const RValue key = VMS_Value(sp + 16);
    RValue result = kUnset;
    char text[600];
    switch (rvalue_kind(&container)) {
    case VALUE_ARRAY:
        VM_ReadSlotElement(&result, sp, VM_KeyIndex(&key));
        break;
    case VALUE_UNDEFINED:
        CannotResolve(text, sizeof text, e, r);
        VMScript_ThrowTypeError(text);
        return false;
    case VALUE_UNSET:
        CannotResolve(text, sizeof text, e, r);
        VMScript_ThrowReferenceError(text);
        result = RValue{{0.0}, 0, VALUE_UNDEFINED};
        break;
    default: {
        RValue made;
        QXObjectBase* object = VMScript_ToObject(&container, &made);
        if (!object) {
            VMScript_ThrowTypeError("unable to convert to object");
            return false;
        }
        if (object->classText && std::strcmp(object->classText, "Array") == 0) {
            VMScript_GetIndexed(&container, &key, &result);
        } else {
            RValue name{{0.0}, 0, VALUE_UNDEFINED};
            if (VMScript_ToString(&name, &key) == 0)
                VMScript_GetPropertyValue(object, &result, name.pStr && name.pStr->m_text ? name.pStr->m_text : "");
            rvalue_destroy(&name);
        }
        rvalue_destroy(&made);
        break;
    }
    }
    if (rvalue_kind(&result) == VALUE_UNSET)
        result = RValue{{0.0}, 0, VALUE_UNDEFINED};
    VMS_Release(sp);
    VMS_Release(sp + 16);
    *at = sp + 16;
    VMS_SetValue(*at, &result);
    return true;
}

// Stack-top read: the object on top; the property's value replaces it. False when an error
// was raised (the stack left as it was).
bool ReadStackTop(VMExec* e, uint8_t* sp, const VMVarRef& r)
{
    if (!VM_StackHolds(e, sp, 16, "Push"))
        return false;
    const RValue container = VMS_Value(sp);
    RValue result = kUnset;
    RValue made{{0.0}, 0, VALUE_UNDEFINED};
    QXObjectBase* object = nullptr;
    const uint32_t kind = rvalue_kind(&container);
    char text[600];
    if (kind == VALUE_UNDEFINED || kind == VALUE_UNSET) {
        if (!g_DebugSwitches.badRefsIgnore) {
            CannotResolve(text, sizeof text, e, r);
            if (kind == VALUE_UNDEFINED)
                VMScript_ThrowTypeError(text);
            else
                VMScript_ThrowReferenceError(text);
            return false;
        }
    } else if (kind == VALUE_OBJECT) {
        object = container.pObj;
    } else if (!(object = VMScript_ToObject(&container, &made))) {
        VMScript_ThrowTypeError("unable to convert to object");
        return false;
    }
    // The own property, else the first prototype that has it.
    const int32_t slot = r.id - 100000;
    for (QXObjectBase* o = object; o && rvalue_kind(&result) == VALUE_UNSET; o = o->prototype)
        if (RValue* cell = VM_PeekCell(o, slot))
            Array_GetElement(&result, cell, r.index);
    if (object && VMScript_IsAccessor(&result)) {
        const RValue accessor = result;
        result = kUnset;
        VMScript_CallGetter(object, &result, &accessor);
    }
    if (rvalue_kind(&result) == VALUE_UNSET)
        result = RValue{{0.0}, 0, VALUE_UNDEFINED};
    rvalue_destroy(&made);
    VMS_Release(sp);
    VMS_SetValue(sp, &result);
    return true;
}

// Replaces an unset value in a stack slot by the unset-variable marker.
void SetUnsetMarker(uint8_t* slot)
{
    RValue marker{{kUnsetVariableMarker}, 0, VALUE_NUMBER};
    VMS_SetValue(slot, &marker);
}

// Reads a variable of any other target into result; whether the read found it.
bool ReadTarget(VMExec* e, const VMVarRef& r, RValue* result, bool* noInstance)
{
    const int32_t slot = r.id - 100000;
    switch (r.target) {
    case TARGET_SELF: return Variable_GetSelf(e->self, r.id, r.index, result);
    case TARGET_OTHER: return Variable_GetSelf(e->other, r.id, r.index, result);
    case TARGET_NOONE: *noInstance = true; return false;
    case TARGET_GLOBAL: return Variable_GetGlobalSlot(r.id, r.index, result);
    case TARGET_SELF_ALT:
        return Variable_GlobalSlotExists(r.id) ? Variable_GetGlobalSlot(r.id, r.index, result)
                                               : Variable_GetSelf(e->self, r.id, r.index, result);
    case TARGET_LOCAL: {
        RValue* cell = e->locals && e->locals->slotCount > 0 ? VM_ObjectCell(e->locals, slot) : nullptr;
        return cell && Array_GetElement(result, cell, r.index);
    }
    case VMTARGET_LOCAL_OR_SELF: {
        // A local slot that holds a value, else the variable of self.
        if (r.id >= 100000 && e->locals && uint32_t(slot) < e->locals->slotCount)
            if (RValue* cell = VM_PeekCell(e->locals, slot); cell && rvalue_kind(cell) != VALUE_UNSET)
                return Array_GetElement(result, cell, r.index);
        return e->self && Variable_GetSelf(e->self, r.id, r.index, result);
    }
    case VMTARGET_STATIC: return Variable_GetScoped(r.id, r.index, result);
    case VMTARGET_SCOPES: {
        bool found = false;
        for (QXObjectBase* scope = e->locals; scope; scope = scope->secondLink) {
            if (slot < 0 || scope->slotCount <= uint32_t(slot))
                continue;
            RValue* cell = VM_ObjectCell(scope, slot);
            found = cell && Array_GetElement(result, cell, r.index);
            if (rvalue_kind(result) != VALUE_UNSET)
                break;
        }
        return found;
    }
    case VMTARGET_ARGUMENT: {
        const int32_t n = r.id & 0xFF, depth = (r.id >> 8) & 0xFF;
        if (depth == 0) {
            if (n >= VM_CurrentArgCount || !VM_CurrentArgs)
                return false;
            const RValue argument = VMS_Value(VM_CurrentArgs + 16 * n);
            rvalue_assign(result, &argument);
            return true;
        }
        const RValue* cell = VM_PeekCell(VM_ArgumentStorage(VM_ScopeAt(e->locals, depth)), n);
        if (!cell)
            return false;
        rvalue_assign(result, cell);
        return true;
    }
    case VMTARGET_UNSET: return true;
    default: {
        const bool found = Variable_GetOther(r.target, r.id, r.index, result);
        if (!found && !Variable_TargetHasInstance(r.target))
            *noInstance = true;
        return found;
    }
    }
}

// A type-5 push: decode, read by form, then the unset and not-found reports.
uint8_t* PushVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* e)
{
    VMVarRef r;
    if (!VM_DecodeVarRef(word, operand, &sp, e, &r, "Push"))
        return sp;
    if (g_ObjectSettings.collectorSwitch)
        VM_ContextPush(nullptr);
    RValue result = kUnset;
    bool found = true, noInstance = false, read = true;
    uint8_t* out = sp;
    if (r.target == VMTARGET_KEYED) {
        read = ReadKeyed(e, &out, r);
    } else if (r.target == VMTARGET_STACK_TOP) {
        read = ReadStackTop(e, out, r);
    } else {
        ArrayIndexError.raised = 0;
        found = ReadTarget(e, r, &result, &noInstance);
        out = sp - 16;
        VMS_SetValue(out, &result);
    }
    if (g_ObjectSettings.collectorSwitch)
        VM_ContextPop();
    if (!read)
        return out;  // a raised error left the stack as it was
    // One report: why the read failed, else that the value read is unset (under the game's
    // unset-marker option the read gives the marker instead).
    if (found && VMS_Kind(out) == VALUE_UNSET && !g_ObjectSettings.collectorSwitch) {
        if (g_ObjectSettings.unsetMarker)
            SetUnsetMarker(out);
        else
            VM_Error(e, "Variable %s.%s(%d, %d) not set before reading it.", VM_TargetName(e, r.target),
                     VM_VariableName(e, r.target, r.id), r.id, r.index);
    }
    if (!found) {
        const ArrayIndexErrorRecord& x = ArrayIndexError;
        if (x.raised)
            VM_Error(e, "Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)", x.row,
                     x.column, x.row_count, x.row_length, r.target, VM_VariableName(e, r.target, r.id), r.id, r.index);
        else if (noInstance)
            VM_Error(e, "Unable to find any instance for object index '%d' name '%s'", r.target,
                     Object_GetName(r.target));
        else
            VM_Error(e, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", VM_TargetNumber(e, r.target),
                     VM_VariableName(e, r.target, r.id), r.id, r.index);
    }
    return out;
}

// DoPushLocal and DoPushGlobal: a copy of the slot, reported when unset.
uint8_t* PushSlot(QXObjectBase* object, uint8_t* sp, const uint8_t* operand, VMExec* e, bool local)
{
    const int32_t id = int32_t(VMS_Word(operand) & 0x0FFFFFFFu);
    const RValue* cell = VM_ObjectCell(object, id - 100000);
    sp -= 16;
    VMS_SetCopy(sp, cell ? cell : &kUnset);
    if (!cell || cell->kind == VALUE_UNSET) {
        if (g_ObjectSettings.unsetMarker)
            SetUnsetMarker(sp);
        else if (local)
            VM_Error(e, "local variable %s(%d, %d) not set before reading it.",
                     VM_VariableName(e, TARGET_LOCAL, id), id, ARRAY_INDEX_WHOLE);
        else
            VM_Error(e, "global variable name '%s' index (%d) not set before reading it.",
                     VM_VariableName(e, TARGET_GLOBAL, id), id);
    }
    return sp;
}
}  // namespace

// The game data's string list and the debugger's evaluation strings.
void VM_SetStringLookup(VMStringLookup lookup) { s_strings = lookup; }
void VM_SetEvalStringLookup(VMStringLookup lookup) { s_evalStrings = lookup; }

// Pushes a constant of the operand type, or reads a variable (type 5).
uint8_t* VM_Push(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* e)
{
    switch (VM_Type1(word)) {
    case VMT_DOUBLE:
    case VMT_INT64:
        sp -= 8;
        std::memcpy(sp, operand, 8);
        return sp;
    case VMT_FLOAT:
    case VMT_INT32:
    case VMT_BOOL:
        sp -= 4;
        std::memcpy(sp, operand, 4);
        return sp;
    case VMT_INT16:
        sp -= 4;
        VMS_SetInt32(sp, VM_Immediate(word));
        return sp;
    case VMT_VARIABLE:
        return PushVariable(word, sp, operand, e);
    case VMT_STRING:
    case VMT_EVAL_STRING: {
        const int32_t index = VMS_Int32(operand);
        const VMStringLookup lookup = VM_Type1(word) == VMT_STRING ? s_strings : s_evalStrings;
        int32_t length = 0;
        const char* text = nullptr;
        if (!(lookup && lookup(index, &text, &length)) && VM_Type1(word) == VMT_STRING) {
            VM_Error(e, "Push :: string %d is not in the game's string list", index);
            return sp;
        }
        sp -= 8;
        VMS_SetString(sp, text ? RefString::CreateN(text, length) : nullptr);
        return sp;
    }
    default:
        return sp;
    }
}

// A local variable by slot.
uint8_t* VM_DoPushLocal(uint32_t, uint8_t* sp, const uint8_t* operand, VMExec* e)
{
    return PushSlot(e->locals, sp, operand, e, true);
}

// A global variable by slot.
uint8_t* VM_DoPushGlobal(uint32_t, uint8_t* sp, const uint8_t* operand, VMExec* e)
{
    return PushSlot(Variable_GlobalObject(), sp, operand, e, false);
}

// A builtin variable through its getter, with no instance and no array index.
uint8_t* VM_DoPushBuiltin(uint32_t, uint8_t* sp, const uint8_t* operand, VMExec* e)
{
    const int32_t index = int32_t(VMS_Word(operand) & 0x0FFFFFFFu);
    RValue value{{0.0}, 0, VALUE_NUMBER};
    const int32_t count = Variable_BuiltinCount();
    if (index >= count)
        VM_Error(e, "DoPushBuiltin :: variable index is out of range %d max is %d", index, count);
    else if (const BuiltinVarRecord* record = Variable_BuiltinRecord(index))
        record->getter(nullptr, ARRAY_INDEX_WHOLE, &value);
    sp -= 16;
    VMS_SetValue(sp, &value);
    return sp;
}

// The immediate as an int32.
uint8_t* VM_DoPushImmediate(uint32_t word, uint8_t* sp, const uint8_t*, VMExec*)
{
    sp -= 4;
    VMS_SetInt32(sp, VM_Immediate(word));
    return sp;
}
