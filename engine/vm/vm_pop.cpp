// vm/vm_pop.cpp: the pop instructions: stores into variables through every target, the delete
// and clear-local forms, the swap form, the fast local store and DoPopNull.
#include "core/debug_tags.h"
#include "core/refarray.h"
#include "object/builtin_vars.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/object_base.h"
#include "object/variable_names.h"
#include "vm/vm_context.h"
#include "vm/vm_exec.h"
#include "vm/vm_handlers.h"
#include "vm/vm_script_bridge.h"
#include "vm/vm_stack.h"
#include "vm/vm_variables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Runs the pop instructions on a stack that grows downwards, so taking a value raises the stack
// pointer. VM_Pop takes the operands in stack order: the value if it comes first, then what
// VM_DecodeVarRef reads, then the container and key, and otherwise the value last. It then hands
// over to a store or delete helper chosen by target. The helpers return whether the variable was
// found, and true also covers stores that were dropped or already reported, so VM_Pop adds no
// second error. ArrayIndexError is shared with the array code: cleared before the work and read
// after it. VM_Pop owns what it took from the stack and releases it at the end.
const RValue kUnset{{0.0}, 0, VALUE_UNSET};
const RValue kUndefined{{0.0}, 0, VALUE_UNDEFINED};

// Reports a malformed value type and gives the unset value the store goes on with.
RValue EngineError(VMExec* e)
{
    VM_Error(e, "Pop :: Execution Engine");
    // VM_Error comes back here, so the store continues with unset; with collectorSwitch on, VM_Pop
    // then refuses that value with a reference error.
    return kUnset;
}

// Takes the value of the second type from the stack (first type 5: int64 stays int64; value
// first: int64 becomes a number); false when it is not there.
bool TakeValue(VMExec* e, uint8_t** sp, uint32_t type, bool valueFirst, RValue* out)
{
    const int32_t size = VM_TypeSlotSize(int32_t(type));
    // Checked before anything is read, so on false both the stack pointer and the output are
    // untouched and the caller can simply return.
    if (!VM_StackHolds(e, *sp, size, "Pop"))
        return false;
    switch (type) {
    case VMT_DOUBLE:
    case VMT_INT32:
    case VMT_BOOL:
    case VMT_VARIABLE:
    case VMT_STRING:
        *out = VMS_TypedValue(type, *sp);
        break;
    case VMT_INT64:
        *out = VMS_TypedValue(type, *sp);
        // The conversion to double is exact only up to 2^53 in magnitude: 9007199254740993 becomes
        // 9007199254740992.
        if (valueFirst) {
            out->val = double(out->v64);
            out->kind = VALUE_NUMBER;
        }
        break;
    case VMT_UNDEFINED:
        *out = valueFirst ? EngineError(e) : kUnset;
        break;
    default:
        *out = EngineError(e);
        break;
    }
    *sp += size;
    // Malformed types get here too: their slot bytes are consumed and the unset value takes their
    // place, which keeps the stack pointer in step with the instruction.
    return true;
}

// The "cannot be resolved" text of a stack-top or keyed store.
void CannotResolve(char* text, size_t size, const VMExec* e, const VMVarRef& r, bool keyed)
{
    std::snprintf(text, size, keyed ? "Variable %s[%s](%d, %d) cannot be resolved." : "Variable %s.%s(%d, %d) cannot be resolved.",
                  VM_TargetName(e, r.target), VM_VariableName(e, r.target, r.id), r.id, r.index);
}

// Stack-top property store into the container's object (its own slot, an accessor found along
// the prototypes, or a new own property); found.
bool StoreStackTop(VMExec* e, const RValue& container, const VMVarRef& r, const RValue* value)
{
    QXObjectBase* object = rvalue_kind(&container) == VALUE_OBJECT ? container.pObj : nullptr;
    if (rvalue_kind(&container) != VALUE_OBJECT) {
        // With badRefsIgnore on, the store is dropped silently; either way the result is true, so
        // VM_Pop does not report a failed set as well.
        if (!g_DebugSwitches.badRefsIgnore) {
            char text[600];
            CannotResolve(text, sizeof text, e, r, false);
            VMScript_ThrowTypeError(text);
        }
        return true;
    }
    if (!object)
        return true;
    // Must be balanced by the VM_ContextPop below, so nothing between the two may return.
    VM_ContextPush(object);
    // Variable ids start at 100000 for slot 0, so id 100003 is slot 3.
    const int32_t slot = r.id - 100000;
    RValue* own = VM_PeekCell(object, slot);
    const RValue* accessor = nullptr;
    if (!own || rvalue_kind(own) == VALUE_UNSET) {
        // Only searched when the object has no set value of its own. The first prototype with a
        // set cell ends the walk even if that cell is a plain value, so a plain value hides an
        // accessor further up.
        for (QXObjectBase* o = object->prototype; o; o = o->prototype) {
            const RValue* cell = VM_PeekCell(o, slot);
            if (!cell || rvalue_kind(cell) == VALUE_UNSET)
                continue;
            if (VMScript_IsAccessor(cell))
                accessor = cell;
            break;
        }
    } else if (VMScript_IsAccessor(own)) {
        accessor = own;
    }
    if (accessor) {
        // The setter runs on the object the script named, not on the prototype where the accessor
        // was found.
        VMScript_CallSetter(object, value, accessor);
    } else if (RValue* cell = own ? own : VM_ObjectCell(object, slot)) {
        const char* name = VM_VariableName(e, r.target, r.id);
        const bool unset = rvalue_kind(cell) == VALUE_UNSET;
        // An existing property is written only if its flag bit 4 is set, while an unset cell
        // counts as new and skips that test. A refused write is silent, because the function still
        // returns true.
        if (VMScript_CanPut(object, name) && (unset || (cell->flags & 4u))) {
            if (unset && !object->IsExtensible()) {
                *cell = kUndefined;
            } else {
                // Assigning the copy overwrites the whole cell, flags included, so the flags are
                // worked out first and put back afterwards: 7 for a new property, the old ones for
                // an existing one.
                const uint32_t flags = unset ? 7u : cell->flags;
                RValue copy;
                // Copied before the old contents are destroyed, so a value that shares data with
                // the cell keeps its own reference.
                rvalue_init_copy(&copy, value);
                rvalue_destroy(cell);
                *cell = copy;
                cell->flags = flags;
            }
        }
    }
    VM_ContextPop();
    return true;
}

// Keyed store: a property of an object container, an element of an array container.
bool StoreKeyed(VMExec* e, RValue& container, const RValue& key, const VMVarRef& r, const RValue* value)
{
    switch (rvalue_kind(&container)) {
    case VALUE_OBJECT: {
        QXObjectBase* object = container.pObj;
        if (!object)
            return true;
        RValue name{{0.0}, 0, VALUE_UNDEFINED};
        const int code = VMScript_ToString(&name, &key);
        // Code 1 raises an error here; any other nonzero code stores nothing and adds no report.
        if (code == 1)
            VMScript_ThrowTypeError("could not convert array-style access key to a string");
        if (code == 0) {
            const char* text = name.pStr && name.pStr->m_text ? name.pStr->m_text : "";
            // Only the object's own cell is tested for an accessor; everything else is left to
            // VMScript_Put.
            const RValue* cell = VM_PeekCell(object, Variable_SlotOf(object, text));
            if (cell && VMScript_IsAccessor(cell))
                VMScript_CallSetter(object, value, cell);
            else
                VMScript_Put(object, value, text);
        }
        rvalue_destroy(&name);
        return true;
    }
    case VALUE_ARRAY: {
        // The popped container's reference goes first, so that an array its variable still
        // holds is written in place; a temporary (sole) array is written, then released.
        RefArray* a = container.pArr;
        const int32_t index = VM_KeyIndex(&key);
        // A count of 2 is read as one reference from the variable and one from the popped
        // container. Lowering it to 1 by hand gives up the popped one, so this branch must not
        // free the container as the other does.
        if (a && a->refcount == 2) {
            a->refcount = 1;
            Array_SetElement(&container, value, index);
        } else {
            Array_SetElement(&container, value, index);
            rvalue_free(&container);
        }
        // The reference is already gone on both paths; without this reset, VM_Pop's final
        // rvalue_destroy would release the array a second time.
        container = kUndefined;
        return true;
    }
    default:
        if (!g_DebugSwitches.badRefsIgnore) {
            char text[600];
            CannotResolve(text, sizeof text, e, r, true);
            VMScript_ThrowTypeError(text);
        }
        return true;
    }
}

// Stores into argument n of the running call (depth 0) or of an enclosing scope's call.
bool StoreArgument(VMExec* e, const VMVarRef& r, const RValue* value)
{
    // The id packs two bytes, the argument number in the low one and the scope depth in the next:
    // 0x0203 means argument 3 at depth 2.
    const int32_t n = r.id & 0xFF, depth = (r.id >> 8) & 0xFF;
    if (depth == 0) {
        if (n >= VM_CurrentArgCount || !VM_CurrentArgs) {
            VM_Error(e, "Pop :: Execution Error - argument %d is beyond the call's %d arguments", n, VM_CurrentArgCount);
            return true;
        }
        // Argument slots are 16 bytes apart, so argument 2 lies 32 bytes from the start.
        uint8_t* slot = VM_CurrentArgs + 16 * n;
        RValue copy;
        // The copy is made before the old slot is released, and the slot then takes it over, so it
        // is not destroyed here.
        rvalue_init_copy(&copy, value);
        VMS_Release(slot);
        VMS_SetValue(slot, &copy);
        return true;
    }
    QXObjectBase* scope = VM_ScopeAt(e->locals, depth);
    if (!scope) {
        VM_Error(e, "Unable to find any instance for argument scope '%d / %d'", n, depth);
        return true;
    }
    // Argument cells are numbered from 0, so n is used directly, without the 100000 offset of
    // variable ids.
    if (RValue* cell = VM_ObjectCell(VM_ArgumentStorage(scope), n))
        rvalue_assign(cell, value);
    return true;
}

// Stores by target; whether the store found its variable.
bool StoreTarget(VMExec* e, const VMVarRef& r, RValue* value)
{
    const int32_t slot = r.id - 100000;
    switch (r.target) {
    case TARGET_SELF: return Variable_SetSelf(e->self, r.id, r.index, value);
    case TARGET_OTHER: return Variable_SetSelf(e->other, r.id, r.index, value);
    case TARGET_GLOBAL: Variable_SetGlobalSlot(r.id, r.index, value); return true;
    case TARGET_SELF_ALT:
    case VMTARGET_LOCAL_OR_SELF:
        // An existing global slot wins over self; the variable of self is the fallback.
        if (Variable_GlobalSlotExists(r.id)) {
            Variable_SetGlobalSlot(r.id, r.index, value);
            return true;
        }
        return Variable_SetSelf(e->self, r.id, r.index, value);
    case TARGET_LOCAL:
        // Without a locals object that has slots, the value is dropped and the store still counts
        // as found.
        if (e->locals && e->locals->slotCount > 0) {
            VM_ContextPush(e->locals);
            if (RValue* cell = VM_ObjectCell(e->locals, slot))
                Array_SetElement(cell, value, r.index);
            VM_ContextPop();
        }
        return true;
    case VMTARGET_STATIC: Variable_SetScoped(r.id, r.index, value); return true;
    case VMTARGET_SCOPES: {
        if (!e->locals)
            return true;
        // Walks outwards from the current scope and writes to the first one whose cell is set. No
        // variable is created: if no scope has it, the false result makes VM_Pop report a failed
        // set.
        for (QXObjectBase* scope = e->locals; scope; scope = scope->secondLink) {
            // A scope with fewer slots cannot hold the variable: slot 3 needs a slotCount of at
            // least 4.
            if (slot < 0 || scope->slotCount <= uint32_t(slot))
                continue;
            RValue* cell = VM_PeekCell(scope, slot);
            if (!cell || rvalue_kind(cell) == VALUE_UNSET)
                continue;
            VM_ContextPush(scope);
            Array_SetElement(cell, value, r.index);
            VM_ContextPop();
            return true;
        }
        return false;
    }
    case VMTARGET_ARGUMENT: return StoreArgument(e, r, value);
    default:
        // Non-negative targets go to Variable_SetOther; negative ones not handled above are
        // malformed.
        if (r.target >= 0)
            return Variable_SetOther(r.target, r.id, r.index, value);
        VM_Error(e, "Pop :: Execution Error - Variable references invalid object (%d).%s", r.target,
                 VM_VariableName(e, r.target, r.id));
        return true;
    }
}

// The delete form's result for a target; false when the variable was not found (scopes).
bool DeleteTarget(VMExec* e, const VMVarRef& r, const RValue* container, const RValue* key, RValue* result)
{
    const int32_t slot = r.id - 100000;
    switch (r.target) {
    case TARGET_LOCAL: {
        const RValue* cell = VM_PeekCell(e->locals, slot);
        // Nothing is removed for a local; the answer is true only if its slot already holds
        // undefined.
        rvalue_set_bool(result, e->locals && cell && rvalue_kind(cell) == VALUE_UNDEFINED);
        return true;
    }
    case VMTARGET_STACK_TOP: {
        QXObjectBase* object = rvalue_kind(container) == VALUE_OBJECT ? container->pObj : nullptr;
        // With badRefsIgnore on, a container that is not an object falls through to the null test
        // below and the delete yields 0. Otherwise the error is raised and the result stays
        // undefined.
        if (rvalue_kind(container) != VALUE_OBJECT && !g_DebugSwitches.badRefsIgnore) {
            char text[600];
            CannotResolve(text, sizeof text, e, r, false);
            VMScript_ThrowTypeError(text);
            return true;
        }
        if (!object) {
            rvalue_set_real(result, 0.0);
            return true;
        }
        const char* name = VM_VariableName(e, r.target, r.id);
        object->FindOrAddProperty(name);
        VMScript_DeleteProperty(object, result, name);
        return true;
    }
    case VMTARGET_KEYED: {
        QXObjectBase* object = rvalue_kind(container) == VALUE_OBJECT ? container->pObj : nullptr;
        RValue name{{0.0}, 0, VALUE_UNDEFINED};
        // A missing object or a key that does not convert to a string gives false instead of an
        // error.
        if (object && VMScript_ToString(&name, key) == 0)
            VMScript_DeleteProperty(object, result, name.pStr && name.pStr->m_text ? name.pStr->m_text : "");
        else
            rvalue_set_bool(result, false);
        rvalue_destroy(&name);
        return true;
    }
    case VMTARGET_STATIC: rvalue_set_bool(result, Variable_DeleteScoped(r.id, r.index)); return true;
    case VMTARGET_SCOPES:
        for (QXObjectBase* scope = e->locals; scope; scope = scope->secondLink) {
            RValue* cell = VM_PeekCell(scope, slot);
            if (!cell || rvalue_kind(cell) == VALUE_UNSET)
                continue;
            // Flag bit 2 marks a variable that may be deleted. Without it the cell keeps its
            // value, the result is false, and the search still stops at this scope.
            const bool deletable = (cell->flags & 2u) != 0;
            if (deletable)
                rvalue_set_undefined(cell);
            rvalue_set_bool(result, deletable);
            return true;
        }
        // No scope has the variable, so VM_Pop pushes no result and reports the failure.
        return false;
    default: rvalue_set_bool(result, false); return true;
    }
}

// The swap form: the top s bytes (s the second type's slot size) are saved, the n bytes that
// begin n bytes above the stack pointer move s bytes towards it, and the saved bytes go n bytes
// above it; then the stack pointer moves by the second byte's words.
uint8_t* Swap(uint32_t word, uint8_t* sp, VMExec* e)
{
    const int32_t s = VM_TypeSlotSize(int32_t(VM_Type2(word)));
    // Both count bytes are signed numbers of 4-byte words: 4 gives 16 bytes, while 0xFF gives -4,
    // which is refused for n but is a valid downward step for the move.
    const int32_t n = 4 * int32_t(int8_t(word & 0xFF));
    const int32_t move = 4 * int32_t(int8_t((word >> 8) & 0xFF));
    // The final pointer must stay within the stack: at most up to the frame, at most down to the
    // start of the block.
    if (n < 0 || move > e->frame - sp || -move > sp - e->stackBlock) {
        VM_Error(e, "Pop :: Execution Error - Instruction malformed");
        return sp;
    }
    // Covers the furthest byte touched, 2n for the moved block or n + s for the saved one, in 64
    // bits so that the sums cannot overflow.
    if (!VM_StackHolds(e, sp, std::max({int64_t(2) * n, int64_t(n) + s, int64_t(s)}), "Pop"))
        return sp;
    uint8_t saved[16];
    std::memcpy(saved, sp, size_t(s));
    // Source and destination can overlap, hence memmove. With s and n both 16, bytes 16 to 31 move
    // to 0 to 15 and the saved bytes land at 16 to 31, which exchanges two variable slots.
    std::memmove(sp + n - s, sp + n, size_t(n));
    std::memcpy(sp + n, saved, size_t(s));
    return sp + move;
}
}  // namespace

// Stores the value into a variable (first type 5, or 2 for value first), deletes or clears
// (second type 8, or 9 with target -12), or swaps (first type 15).
uint8_t* VM_Pop(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* e)
{
    const uint32_t form = VM_Type1(word), type = VM_Type2(word);
    if (form == VMT_INT16)
        return Swap(word, sp, e);
    if (form != VMT_VARIABLE && form != VMT_INT32) {
        VM_Error(e, "Pop :: Execution Error - Instruction malformed");
        return sp;
    }
    const bool valueFirst = form == VMT_INT32;
    RValue value = kUnset;
    bool hasValue = false;
    if (valueFirst) {
        if (!TakeValue(e, &sp, type, true, &value))
            return sp;
        hasValue = true;
        // The operand is read only if the word has one. Its bit 0x10000000 clears the same flag
        // bit that DeleteTarget tests before it deletes a scope variable.
        if (VM_HasOperand(word) && (VMS_Word(operand) & 0x10000000u))
            value.flags &= ~2u;
    }
    VMVarRef r;
    // Decoding may itself move the stack pointer. On failure, a value taken first has already left
    // the stack and must be released here.
    if (!VM_DecodeVarRef(word, operand, &sp, e, &r, "Pop")) {
        rvalue_destroy(&value);
        return sp;
    }
    RValue container = kUndefined, key = kUndefined;
    const int32_t containers = r.target == VMTARGET_STACK_TOP ? 1 : r.target == VMTARGET_KEYED ? 2 : 0;
    if (containers && !VM_StackHolds(e, sp, 16 * containers, "Pop")) {
        rvalue_destroy(&value);
        return sp;
    }
    if (containers) {
        // The container is on top with the key 16 bytes above it. Their slots are not released, so
        // the references now belong to these locals and each later exit must destroy them.
        container = VMS_Value(sp);
        if (containers == 2)
            key = VMS_Value(sp + 16);
        sp += 16 * containers;
    }
    // Cleared so that an index error left by an earlier instruction is not reported against this
    // one.
    ArrayIndexError.raised = 0;
    const bool deleting = !valueFirst && type == VMT_DELETE;
    const bool clearing = !valueFirst && type == VMT_UNDEFINED && r.target == VMTARGET_SCOPES;
    bool found = true;
    if (deleting) {
        // No result is pushed in this case, and found stays true so that only the reference error
        // is raised.
        if (containers && rvalue_kind(&container) == VALUE_UNSET) {
            VMScript_ThrowReferenceError("Cannot find variable to delete");
        } else {
            RValue result = kUndefined;
            found = DeleteTarget(e, r, &container, &key, &result);
            if (found) {
                // The result takes a new 16-byte slot below the operands already consumed.
                sp -= 16;
                VMS_SetValue(sp, &result);
            }
        }
    } else if (clearing) {
        // Slot 0 (id 100000) is left alone. Only the current locals are cleared, not the enclosing
        // scopes, and no value is taken from the stack.
        if (r.id != 100000 && e->locals) {
            VM_ContextPush(e->locals);
            if (RValue* cell = VM_ObjectCell(e->locals, r.id - 100000))
                Array_SetElement(cell, &kUndefined, r.index);
            VM_ContextPop();
        }
    } else {
        if (!valueFirst) {
            // In this form the value lies beneath the index, container and key, so it can only be
            // taken now. On failure it is still unset, and just the container and key need
            // releasing.
            if (!TakeValue(e, &sp, type, false, &value)) {
                rvalue_destroy(&container);
                rvalue_destroy(&key);
                return sp;
            }
            hasValue = true;
        }
        if (hasValue && g_ObjectSettings.collectorSwitch && rvalue_kind(&value) == VALUE_UNSET) {
            char text[600];
            std::snprintf(text, sizeof text, "Attempting to set variable %s to an invalid value",
                          VM_VariableName(e, r.target, r.id));
            VMScript_ThrowReferenceError(text);
        } else {
            if (r.target == VMTARGET_STACK_TOP)
                found = StoreStackTop(e, container, r, &value);
            else if (r.target == VMTARGET_KEYED)
                found = StoreKeyed(e, container, key, r, &value);
            else
                found = StoreTarget(e, r, &value);
            const ArrayIndexErrorRecord& x = ArrayIndexError;
            // Tested whatever found says, since some stores return true regardless of how the
            // array write went.
            if (x.raised)
                VM_Error(e, "Pop :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)", x.row,
                         x.column, x.row_count, x.row_length, r.target, VM_VariableName(e, r.target, r.id), r.id,
                         r.index);
        }
    }
    // Skipped after an index error, which has been reported already.
    if (!found && !ArrayIndexError.raised)
        VM_Error(e, "Pop :: Execution Error - Variable set failed %s - read only variable?",
                 VM_VariableName(e, r.target, r.id));
    // The stores do not take over this value, so its reference is dropped here on success and
    // failure alike.
    rvalue_destroy(&value);
    rvalue_destroy(&container);
    rvalue_destroy(&key);
    return sp;
}

// The fast store of a variable value into a local (index and target as the operand says).
uint8_t* VM_DoPopLocalVariable(uint32_t, uint8_t* sp, const uint8_t* operand, VMExec* e)
{
    // Choose selects this handler only for words that have an operand, so the operand is read
    // without a test.
    const uint32_t ref = VMS_Word(operand);
    // Each clear bit means one more word above the stack pointer: bit 0x80000000 for the index,
    // bit 0x20000000 for the target. With both clear, the value starts 8 bytes up.
    const int32_t skip = ((ref & 0x80000000u) ? 0 : 4) + ((ref & 0x20000000u) ? 0 : 4);
    if (!VM_StackHolds(e, sp, skip + 16, "Pop"))
        return sp;
    // The index word, when present, is on top. The target word is skipped unread, because this
    // handler writes only to the locals.
    const int32_t index = (ref & 0x80000000u) ? ARRAY_INDEX_WHOLE : VMS_Int32(sp);
    sp += skip;
    RValue value = VMS_Value(sp);
    QXObjectBase* locals = e->locals;
    if (locals && locals->slotCount > 0) {
        VM_ContextPush(locals);
        // The low 28 bits of the operand are the variable id.
        if (RValue* cell = VM_ObjectCell(locals, int32_t(ref & 0x0FFFFFFFu) - 100000))
            Array_SetElement(cell, &value, index);
        VM_ContextPop();
    }
    // Released even when there are no locals, so the stack comes out the same whether or not
    // anything was stored.
    rvalue_destroy(&value);
    return sp + 16;
}

// Discards the top slot of the word's first type; break words go to the break instruction.
uint8_t* VM_DoPopNull(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* e)
{
    // Tested before the type is read, since a break word is not a pop; with no break handler
    // installed, the stack stays as it is.
    if (VM_IsBreakWord(word))
        return g_VMBreak ? g_VMBreak(word, sp, operand, e) : sp;
    const uint32_t type = VM_Type1(word);
    const int32_t size = VM_TypeSlotSize(int32_t(type));
    if (!VM_StackHolds(e, sp, size, "DoPopNull"))
        return sp;
    // Only strings and variables can hold references; slots of other types are dropped by moving
    // the pointer alone.
    if (type == VMT_STRING) {
        if (RefString* s = VMS_String(sp))
            RefString::Release(s);
    } else if (type == VMT_VARIABLE) {
        // The error does not stop the pop: the slot is still released and the pointer still moves
        // past it.
        if (VMS_Kind(sp) == VALUE_UNSET)
            VMScript_ThrowReferenceError("DoPopNull : Could not find variable");
        VMS_Release(sp);
    }
    return sp + size;
}
