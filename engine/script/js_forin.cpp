// script/js_forin.cpp: for-in iteration: the iterator over an object's property-map entries in
// bucket order, then its elements, then each prototype's names that are not shadowed, and the
// three builtins compiled for-in loops call.
#include "core/error.h"
#include "object/object_base.h"
#include "object/variable_names.h"
#include "script/js_builtins.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_object.h"

#include <cstdio>
#include <cstring>

namespace {
int32_t s_live = 0;

const char* kStackError =
    "For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point";

// A new iterator (counted) over an object.
ForInIterator* NewIterator(QXObjectBase* object, uint32_t filter, uint8_t walkChain, QXObjectBase* startingObject)
{
    auto* it = new ForInIterator{};
    ForInIterator_Init(it, object, filter);
    it->walkChain = walkChain;
    it->startingObject = startingObject;
    s_live++;
    return it;
}

// The iterator of an iterator value, else the stack report (null).
ForInIterator* IteratorOf(int argc, const RValue* args)
{
    if (argc < 1 || rvalue_kind(&args[0]) != VALUE_ITERATOR || !args[0].ptr) {
        Error_Formatted("%s", kStackError);
        return nullptr;
    }
    return static_cast<ForInIterator*>(args[0].ptr);
}
}  // namespace

// Own properties only (no chain), internal names left out.
void ForInIterator_Init(ForInIterator* it, QXObjectBase* object, uint32_t filter)
{
    *it = ForInIterator{};
    it->object = object;
    it->filter = filter;
    if (!object || object->slotCount == 0 || !object->map)
        it->state = 2;
}

// The next own entry: map entries in bucket order, then the elements of slot 1's object.
bool ForInIterator_NextRaw(ForInIterator* it, RValue* name, RValue* value)
{
    *value = JS_Unset();
    QXObjectBase* o = it->object;
    while (it->state == 0) {
        const PropertyMap* map = o->map;
        int32_t seen = 0;
        for (uint32_t b = 0; map && b < map->capacity; b++) {
            const PropertyBucket& bucket = map->buckets[b];
            if (bucket.hash == 0)
                continue;
            if (seen++ < it->position)
                continue;
            it->position++;
            RValue_InitString(name, Variable_InstanceSlotName(bucket.key));
            if (bucket.cell)
                std::memcpy(static_cast<void*>(value), bucket.cell, sizeof *value);
            return true;
        }
        it->state = o->slotCount < 2 ? 2 : 1;
        it->position = 0;
    }
    if (it->state == 1) {
        QXObjectBase* storage = JS_SlotObject(o, 1);
        if (!storage || storage->slotCount == 0) {
            it->state = 2;
            RValue_InitString(name, "");
            return true;
        }
        char text[16];
        std::snprintf(text, sizeof text, "%d", it->position);
        RValue_InitString(name, text);
        if (RValue* cell = uint32_t(it->position) < storage->slotCapacity && storage->slots
                               ? &storage->slots[it->position]
                               : storage->PeekSlot(it->position))
            std::memcpy(static_cast<void*>(value), cell, sizeof *value);
        if (uint32_t(++it->position) >= storage->slotCount)
            it->state = 2;
        return true;
    }
    return false;
}

// The next listed name, walking the chain when asked to.
bool ForInIterator_Next(ForInIterator* it, RValue* name)
{
    while (it->state != 2) {
        RValue entry = JS_Unset(), value;
        if (!ForInIterator_NextRaw(it, &entry, &value))
            break;
        const char* text = rvalue_kind(&entry) == VALUE_STRING && entry.pStr && entry.pStr->m_text ? entry.pStr->m_text : nullptr;
        bool skip = !text || JS_IsUnset(&value) || (it->filter && !(value.flags & it->filter)) ||
                    (!it->includeInternal && std::strlen(text) >= 3 && text[0] == '[' && text[1] == '[');
        if (!skip && it->startingObject) {  // a prototype's name shadowed nearer the start is left out
            RValue fromStart, fromHere;
            JS_GetProperty(it->startingObject, &fromStart, text);
            JS_GetProperty(it->object, &fromHere, text);
            skip = fromStart.kind != fromHere.kind || fromStart.v64 != fromHere.v64;
        }
        if (!skip) {
            *name = entry;
            return true;
        }
        rvalue_destroy(&entry);
    }
    if (!it->walkChain)
        return false;
    if (!it->chained) {
        if (!it->object || !it->object->prototype)
            return false;
        it->chained = NewIterator(it->object->prototype, it->filter, 1, it->startingObject ? it->startingObject : it->object);
    }
    if (ForInIterator_Next(it->chained, name))
        return true;
    ForInIterator_Free(it->chained);
    it->chained = nullptr;
    it->walkChain = 0;  // the chain is done: later calls end at once
    return false;
}

// Frees the chain from this iterator on.
void ForInIterator_Free(ForInIterator* it)
{
    while (it) {
        ForInIterator* next = it->chained;
        delete it;
        s_live--;
        it = next;
    }
}

int32_t ForInIterator_LiveCount() { return s_live; }

// @@ForInIterator@@(value): an iterator value over ToObject(value); undefined for undefined,
// null and unset.
void JS_ForInIteratorBuiltin(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    const uint32_t k = argc > 0 ? rvalue_kind(&args[0]) : VALUE_UNDEFINED;
    if (k == VALUE_UNDEFINED || k == VALUE_NULL || k == VALUE_UNSET)
        return;
    RValue object = JS_Unset();
    const int code = F_JS_ToObject(&object, &args[0]);
    if (code != 0 || rvalue_kind(&object) != VALUE_OBJECT || !object.pObj) {
        rvalue_destroy(&object);
        if (code != 2)
            JS_ThrowTypeError("Cannot convert argument of for-in loop to an object");
        return;
    }
    result->ptr = NewIterator(object.pObj, JS_ENUMERABLE, 1, nullptr);
    result->flags = 0;
    result->kind = VALUE_ITERATOR;
    rvalue_destroy(&object);
}

// @@ForInIteratorGetNext@@(iterator): the next name, undefined at the end.
void JS_ForInIteratorGetNext(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    ForInIterator* it = IteratorOf(argc, args);
    RValue name = JS_Unset();
    if (it && ForInIterator_Next(it, &name))
        *result = name;
}

// @@ForInIteratorDelete@@(iterator): frees the iterator chain; undefined does nothing.
void JS_ForInIteratorDelete(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_undefined(result);
    if (argc > 0 && rvalue_kind(&args[0]) == VALUE_UNDEFINED)
        return;
    if (ForInIterator* it = IteratorOf(argc, args))
        ForInIterator_Free(it);
}
