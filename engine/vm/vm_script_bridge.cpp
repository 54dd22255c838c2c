// vm/vm_script_bridge.cpp: the interpreter's calls into the script-object runtime. While the
// runtime runs (a game with script objects, JS_RuntimeInit) they go to it; otherwise they keep
// the behaviour of a program without script objects. Also the hooks the runtime needs of the
// interpreter: running code, the try-record lists of the calls and the hand-off of exceptions.
#include "vm/vm_script_bridge.h"

#include "core/dtoa.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "core/value_convert.h"
#include "object/object_base.h"
#include "object/variable_names.h"
#include "script/js_builtins.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_object.h"
#include "vm/vm_exec.h"
#include "vm/vm_stack.h"

#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t kAccessorKind = 2;

// A throw that no handler can take: the unhandled-exception report (the error object's text
// and its empty call stack); unless errors are continued the running code stops.
void Unhandled(const char* type, const char* text)
{
    Error_Formatted("Unable to find a handler for exception %s: %s\n%s\n", type, text ? text : "", "");
    if (!Error_GetContinueMode())
        VM_Stop(VM_CurrentExec);
}

// The own cell of a named property, or null.
RValue* OwnCell(QXObjectBase* o, const char* name)
{
    const int32_t slot = Variable_SlotOf(o, name);
    return slot < 0 ? nullptr : o->PeekSlot(slot);
}

// The first set cell of a name along the prototype chain, or null.
RValue* FindCell(QXObjectBase* o, const char* name)
{
    for (int32_t depth = 0; o && depth < 10000; o = o->prototype, depth++)
        if (RValue* cell = OwnCell(o, name); cell && rvalue_kind(cell) != VALUE_UNSET)
            return cell;
    return nullptr;
}

// Whether a kind is one of the number kinds.
bool IsNumberKind(uint32_t k) { return k == VALUE_NUMBER || k == VALUE_INT32 || k == VALUE_INT64; }

// A primitive's number (strings parsed, undefined NaN).
double NumberOf(const RValue* v)
{
    RValue n{};
    Value_ToNumber(&n, v);
    return n.val;
}

const char* TextOf(const RValue* v) { return v->pStr && v->pStr->m_text ? v->pStr->m_text : ""; }
}  // namespace

// The runtime's throw, or the unhandled report without it.
void VMScript_ThrowTypeError(const char* text)
{
    if (g_JS.running)
        JS_ThrowTypeError(text);
    else
        Unhandled("TypeError", text);
}

void VMScript_ThrowReferenceError(const char* text)
{
    if (g_JS.running)
        JS_ThrowReferenceError(text);
    else
        Unhandled("ReferenceError", text);
}

// Only object values are objects without the runtime's wrappers.
QXObjectBase* VMScript_ToObject(const RValue* value, RValue* made)
{
    made->v64 = 0;
    made->flags = 0;
    made->kind = VALUE_UNDEFINED;
    if (g_JS.running && rvalue_kind(value) != VALUE_OBJECT) {
        RValue object = JS_Unset();
        if (F_JS_ToObject(&object, value) != 0 || rvalue_kind(&object) != VALUE_OBJECT)
            return nullptr;
        *made = object;
        return object.pObj;
    }
    return rvalue_kind(value) == VALUE_OBJECT ? value->pObj : nullptr;
}

// ToString of primitives; objects give no primitive.
int VMScript_ToString(RValue* out, const RValue* value)
{
    if (g_JS.running)
        return F_JS_ToString(out, value);
    char text[64];
    switch (rvalue_kind(value)) {
    case VALUE_STRING: RValue_InitString(out, TextOf(value)); return 0;
    case VALUE_NUMBER: {
        const double d = value->val == 0.0 ? 0.0 : value->val;  // -0 reads "0"
        if (!Dtoa_Format(text, &d, 0, sizeof text))
            std::snprintf(text, sizeof text, "%g", d);
        break;
    }
    case VALUE_INT32: std::snprintf(text, sizeof text, "%d", value->v32); break;
    case VALUE_INT64: std::snprintf(text, sizeof text, "%" PRId64, value->v64); break;
    case VALUE_BOOL: std::snprintf(text, sizeof text, "%s", value->val != 0.0 ? "true" : "false"); break;
    case VALUE_UNDEFINED: std::snprintf(text, sizeof text, "undefined"); break;
    case VALUE_NULL: std::snprintf(text, sizeof text, "null"); break;
    default: return 1;
    }
    RValue_InitString(out, text);
    out->flags = 0;
    return 0;
}

// An object value whose object is an accessor.
bool VMScript_IsAccessor(const RValue* value)
{
    const uint32_t k = rvalue_kind(value);
    return (k == VALUE_OBJECT || k == VALUE_ACCESSOR) && value->pObj && value->pObj->kind == kAccessorKind;
}

// Element storage in slot 1, element i in its slot i.
void VMScript_GetIndexed(const RValue* container, const RValue* key, RValue* result)
{
    if (g_JS.running) {
        JS_GetIndexedProperty(container, key, result);
        return;
    }
    QXObjectBase* array = rvalue_kind(container) == VALUE_OBJECT ? container->pObj : nullptr;
    const RValue* storage = array ? array->PeekSlot(1) : nullptr;
    const double d = NumberOf(key);
    if (!storage || rvalue_kind(storage) != VALUE_OBJECT || !storage->pObj || !(d >= 0 && d < 2147483647.0))
        return;
    if (const RValue* cell = storage->pObj->PeekSlot(int32_t(d)))
        rvalue_init_copy(result, cell);
}

void VMScript_GetPropertyValue(QXObjectBase* object, RValue* result, const char* name)
{
    if (g_JS.running) {
        // A getter's result is the caller's; a property found is copied with a count.
        RValue found;
        JS_GetProperty(object, &found, name);
        if (JS_IsAccessorDescriptor(&found))
            JS_GetPropertyValue(object, result, name);
        else if (!JS_IsUnset(&found))
            rvalue_init_copy(result, &found);
        return;
    }
    RValue* cell = FindCell(object, name);
    if (!cell)
        return;
    if (VMScript_IsAccessor(cell))
        VMScript_CallGetter(object, result, cell);
    else
        rvalue_init_copy(result, cell);
}

void VMScript_GetProperty(QXObjectBase* object, RValue* result, const char* name)
{
    if (g_JS.running) {
        RValue found;
        JS_GetProperty(object, &found, name);
        if (!JS_IsUnset(&found))
            rvalue_init_copy(result, &found);
        return;
    }
    if (RValue* cell = FindCell(object, name))
        rvalue_init_copy(result, cell);
}

// Accessor functions run in the runtime: without it a getter reads undefined.
void VMScript_CallGetter(QXObjectBase* object, RValue* result, const RValue* accessor)
{
    rvalue_set_undefined(result);
    if (g_JS.running)
        JS_CallGetter(object, result, accessor);
}

// Without the runtime a setter ignores the write.
void VMScript_CallSetter(QXObjectBase* object, const RValue* value, const RValue* accessor)
{
    if (g_JS.running)
        JS_CallSetter(object, value, accessor);
}

// A plain object takes any name while it is extensible or has the name.
bool VMScript_CanPut(QXObjectBase* object, const char* name)
{
    if (g_JS.running)
        return JS_CanPut(object, name);
    return object->IsExtensible() || OwnCell(object, name);
}

// Stores a copy under the name (a new property gets the attribute word 7).
void VMScript_Put(QXObjectBase* object, const RValue* value, const char* name)
{
    if (g_JS.running) {
        JS_Put(object, value, name, false);
        return;
    }
    if (!VMScript_CanPut(object, name))
        return;
    RValue* cell = object->FindOrAddProperty(name);
    if (!cell)
        return;
    const bool fresh = rvalue_kind(cell) == VALUE_UNSET;
    const uint32_t flags = cell->flags;
    rvalue_assign(cell, value);
    cell->flags = fresh ? 7u : flags;
}

// The default delete: an absent name gives true, a property without the configurable bit
// false, any other is made unset and gives true.
void VMScript_DeleteProperty(QXObjectBase* object, RValue* result, const char* name)
{
    if (g_JS.running) {
        JS_DeleteProperty(object, result, name, false);
        return;
    }
    RValue* cell = OwnCell(object, name);
    bool deleted = true;
    if (cell && rvalue_kind(cell) != VALUE_UNSET) {
        if (!(cell->flags & 2u)) {
            deleted = false;
        } else {
            rvalue_set_undefined(cell);
            cell->kind = VALUE_UNSET;
        }
    }
    rvalue_set_bool(result, deleted);
}

// The runtime's Arguments object (none without the runtime).
QXObjectBase* VMScript_CreateArgumentsObject(QXObjectBase* function, int32_t argc, const RValue* args)
{
    if (!g_JS.running)
        return nullptr;
    RValue made;
    return JS_CreateArgumentsObject(&made, function, argc, args, false);
}

// The abstract relational comparison: the runtime's while it runs (a bool, or undefined when a
// NaN took part); without it, two strings by their bytes and anything else by number.
int VMScript_CompareRelational(RValue* result, const RValue* x, const RValue* y, bool leftFirst)
{
    if (g_JS.running) {
        RValue answer = JS_Undefined();
        const int status = JS_CompareRelational(&answer, x, y, leftFirst);
        if (status == 0 && rvalue_kind(&answer) == VALUE_NUMBER)
            rvalue_set_bool(result, answer.val != 0.0);
        else
            rvalue_set_undefined(result);
        return status;
    }
    if (rvalue_kind(x) == VALUE_STRING && rvalue_kind(y) == VALUE_STRING) {
        rvalue_set_bool(result, std::strcmp(TextOf(x), TextOf(y)) < 0);
        return 0;
    }
    const double a = NumberOf(x), b = NumberOf(y);
    if (std::isnan(a) || std::isnan(b))
        rvalue_set_undefined(result);
    else
        rvalue_set_bool(result, a < b);
    return 0;
}

// The abstract equality: the runtime's while it runs; without it, primitives by value and
// objects equal only themselves.
int VMScript_LooseEquals(RValue* result, const RValue* x, const RValue* y)
{
    if (g_JS.running) {
        rvalue_set_bool(result, false);
        return JS_LooseEquals(result, x, y);
    }
    const uint32_t a = rvalue_kind(x), b = rvalue_kind(y);
    bool equal;
    if (a == b || (IsNumberKind(a) && IsNumberKind(b)))
        equal = VMScript_StrictEquals(x, y);
    else if ((a == VALUE_UNDEFINED || a == VALUE_NULL) && (b == VALUE_UNDEFINED || b == VALUE_NULL))
        equal = true;
    else if (a == VALUE_OBJECT || b == VALUE_OBJECT || a == VALUE_UNDEFINED || b == VALUE_UNDEFINED ||
             a == VALUE_NULL || b == VALUE_NULL)
        equal = false;
    else
        equal = NumberOf(x) == NumberOf(y);
    rvalue_set_bool(result, equal);
    return 0;
}

// Same kind (the number kinds counting as one) and same value.
bool VMScript_StrictEquals(const RValue* x, const RValue* y)
{
    if (g_JS.running)
        return JS_StrictEquals(x, y);
    const uint32_t a = rvalue_kind(x), b = rvalue_kind(y);
    if (IsNumberKind(a) && IsNumberKind(b))
        return NumberOf(x) == NumberOf(y);
    if (a != b)
        return false;
    switch (a) {
    case VALUE_STRING: return std::strcmp(TextOf(x), TextOf(y)) == 0;
    case VALUE_BOOL: return (x->val != 0.0) == (y->val != 0.0);
    case VALUE_UNDEFINED:
    case VALUE_NULL: return true;
    default: return x->ptr == y->ptr;
    }
}

// Without the runtime: reported, nothing popped.
uint8_t* VMScript_OperatorMode(const char* handler, uint32_t word, uint8_t* sp, VMExec* e)
{
    if (g_JS.running)
        return VM_ScriptOperator(handler, word, sp, e);
    VM_Error(e, "%s :: Execution Error - operator mode %u needs the script-object runtime, which is not running",
             handler, (word >> 8) & 15);
    return sp;
}

// A call's whole try-record list.
void VMScript_ReleaseTryRecord(void* record) { JS_FreeTryRecords(static_cast<JSTryRecord*>(record)); }

namespace {
// The running call's frame record.
VMCallFrame FrameOf(const VMExec* e)
{
    VMCallFrame f;
    std::memcpy(static_cast<void*>(&f), e->frame, sizeof f);
    return f;
}

// The running call's try-record list (false without a running call), and its replacement.
bool GetTryList(JSTryRecord** head)
{
    VMExec* e = VM_CurrentExec;
    if (!e || !e->frame)
        return false;
    *head = static_cast<JSTryRecord*>(FrameOf(e).tryRecord);
    return true;
}

void SetTryList(JSTryRecord* head)
{
    VMExec* e = VM_CurrentExec;
    if (!e || !e->frame)
        return;
    void* p = head;
    std::memcpy(e->frame + offsetof(VMCallFrame, tryRecord), &p, sizeof p);
}

// Searches the records of the running runs, innermost call first, leaving the calls that
// have none; the first record with a catch or finally offset takes the value.
bool Raise(const RValue* value)
{
    for (VMExec* e = VM_CurrentExec; e; e = e->parent) {
        if (!e->frame || e->stopped)
            continue;
        uint8_t* resume = nullptr;
        JSTryRecord* record = static_cast<JSTryRecord*>(FrameOf(e).tryRecord);
        while (!record && e->callDepth > 0) {
            resume = VM_ReturnFromCall(e);
            record = static_cast<JSTryRecord*>(FrameOf(e).tryRecord);
        }
        if (!record)
            continue;
        const int32_t offset = record->catchOffset != -1 ? record->catchOffset : record->finallyOffset;
        if (offset == -1)
            continue;
        VM_RaiseException(e, resume, offset, value);
        return true;
    }
    return false;
}

bool Unwinding() { return g_VMException.pending; }

void StopRunning() { VM_Stop(VM_CurrentExec); }

// The running locals object, counted as captured (its code keeps it after the call).
QXObjectBase* CaptureLocals()
{
    VMExec* e = VM_CurrentExec;
    if (!e || !e->locals)
        return nullptr;
    e->localsSupplied = 1;
    return e->locals;
}

void Execute(CCode* code, QXObjectBase* self, QXObjectBase* other, RValue* result, QXObjectBase* locals, int32_t argc,
             const RValue* args, QXObjectBase* argumentsObject)
{
    VM_ExecuteCode(code, self, other, result, locals, argc, args, 0, argumentsObject);
}
}  // namespace

// Gives the runtime its view of the interpreter.
void VMScript_InstallHooks()
{
    g_JSInterpreter.execute = Execute;
    g_JSInterpreter.get_try_list = GetTryList;
    g_JSInterpreter.set_try_list = SetTryList;
    g_JSInterpreter.raise = Raise;
    g_JSInterpreter.unwinding = Unwinding;
    g_JSInterpreter.stop = StopRunning;
    g_JSInterpreter.capture_locals = CaptureLocals;
}
