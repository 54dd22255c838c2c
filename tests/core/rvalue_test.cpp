// tests/core/rvalue_test.cpp: ownership of strings, arrays and owned pointers through copy,
// assign and free; string values; kind names.
#include "core/refarray.h"
#include "core/rvalue.h"
#include "core/script_hooks.h"
#include "support/test_values.h"

#include <gtest/gtest.h>

namespace {

TEST(RValue, KindNamesCoverEveryKindAndTheUnsetMarker)
{
    const char* expected[] = {"number", "string", "array", "ptr",   "vec3",     "undefined", "object", "int32",
                              "vec4",   "vec44",  "int64", "accessor", "null", "bool",      "iterator"};
    for (uint32_t k = 0; k < 15; ++k) {
        RValue v = {{0.0}, 0, k};
        EXPECT_STREQ(rvalue_kind_name(&v), expected[k]) << k;
    }
    RValue unset = {{0.0}, 0, VALUE_UNSET};
    RValue other = {{0.0}, 0, 15};
    RValue upper = {{0.0}, 0, 0x01000001};  // kind tests use the low 24 bits
    EXPECT_STREQ(rvalue_kind_name(&unset), "unknown");
    EXPECT_STREQ(rvalue_kind_name(&other), "unknown");
    EXPECT_STREQ(rvalue_kind_name(&upper), "string");
}

TEST(RValue, ObjectIsNamedMethodWhenTheScriptRuntimeSaysItIsAFunction)
{
    ScriptObjectHooks saved = g_ScriptObjectHooks;
    g_ScriptObjectHooks.is_function_object = [](QXObjectBase* o) { return o == reinterpret_cast<QXObjectBase*>(0x10); };
    RValue fn = {{0.0}, 0, VALUE_OBJECT};
    fn.pObj = reinterpret_cast<QXObjectBase*>(0x10);
    RValue obj = {{0.0}, 0, VALUE_OBJECT};
    obj.pObj = reinterpret_cast<QXObjectBase*>(0x20);
    EXPECT_STREQ(rvalue_kind_name(&fn), "method");
    EXPECT_STREQ(rvalue_kind_name(&obj), "object");
    g_ScriptObjectHooks = saved;
}

TEST(RValue, SelfAssignmentChangesNothing)
{
    Val s("text");
    RefString* record = s->pStr;
    rvalue_assign(&s.v, &s.v);
    EXPECT_EQ(s->pStr, record);
    EXPECT_EQ(record->m_refcount, 1);
    EXPECT_EQ(StringOf(&s.v), "text");
}

TEST(RValue, SharedStringSurvivesOneHolderAndDiesWithTheLast)
{
    Val a("shared");
    Val b;
    rvalue_assign(&b.v, &a.v);
    ASSERT_EQ(a->pStr, b->pStr);
    EXPECT_EQ(a->pStr->m_refcount, 2);
    rvalue_set_undefined(&a.v);
    EXPECT_EQ(b->pStr->m_refcount, 1);
    EXPECT_EQ(StringOf(&b.v), "shared");
    rvalue_free(&b.v);  // the last holder frees the text (ASan would see a use after this)
    EXPECT_EQ(b->pStr, nullptr);
    EXPECT_EQ(b->kind, VALUE_STRING);  // free leaves the kind word alone
}

TEST(RValue, AssigningAnElementOfTheHeldArrayToItsVariable)
{
    Val arr;
    Val elem("first");
    array_lvalue(&arr.v, 1);  // [0, 0]
    Array_SetElement(&arr.v, &elem.v, 0);
    rvalue_set_undefined(&elem.v);
    // arr = arr[0]: the array dies while its cell is being copied out.
    rvalue_assign(&arr.v, &arr->pArr->rows[0].cells[0]);
    EXPECT_EQ(arr->kind, VALUE_STRING);
    EXPECT_EQ(StringOf(&arr.v), "first");
    EXPECT_EQ(arr->pStr->m_refcount, 1);
}

TEST(RValue, AssignReleasesTheOldStringAndSharesTheNew)
{
    Val target("old");
    Val keeper;
    rvalue_assign(&keeper.v, &target.v);
    Val source("new");
    rvalue_assign(&target.v, &source.v);
    EXPECT_EQ(keeper->pStr->m_refcount, 1);
    EXPECT_EQ(source->pStr->m_refcount, 2);
    EXPECT_EQ(StringOf(&target.v), "new");
}

// Counts deletions of owned pointer payloads.
struct Counted : RValueOwnedObject {
    explicit Counted(int* deaths) : deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }
    int* deaths_;
};

TEST(RValue, OwnedPointerIsDeletedWithTheValueAndUnownedIsLeftAlone)
{
    int deaths = 0;
    Counted keep(&deaths);
    Val unowned;
    rvalue_set_ptr(&unowned.v, &keep, false);
    rvalue_set_undefined(&unowned.v);
    EXPECT_EQ(deaths, 0);

    Val owned;
    rvalue_set_ptr(&owned.v, new Counted(&deaths), true);
    rvalue_set_undefined(&owned.v);
    EXPECT_EQ(deaths, 1);
}

TEST(RValue, StringFromNullTextHasNullTextAndLengthZero)
{
    RValue v = {{0.0}, 7, VALUE_UNDEFINED};
    RValue_InitString(&v, nullptr);
    EXPECT_EQ(v.kind, VALUE_STRING);
    EXPECT_EQ(v.flags, 7u);  // InitString leaves the flags alone
    ASSERT_NE(v.pStr, nullptr);
    EXPECT_EQ(v.pStr->m_text, nullptr);
    EXPECT_EQ(v.pStr->m_length, 0);
    rvalue_destroy(&v);
}

TEST(RValue, SetStringFromItsOwnTextAndFromARecord)
{
    Val v("abc");
    v->flags = 3;
    RValue_SetString(&v.v, v->pStr->m_text + 1);  // the text lives in the string being released
    EXPECT_EQ(StringOf(&v.v), "bc");
    EXPECT_EQ(v->flags, 0u);

    Val other("record");
    RValue_SetStringRecord(&v.v, other->pStr);
    EXPECT_NE(v->pStr, other->pStr);  // its own copy
    EXPECT_EQ(StringOf(&v.v), "record");
    RValue_SetStringRecord(&v.v, v->pStr);  // a record the value itself holds
    EXPECT_EQ(StringOf(&v.v), "record");
}

// Over an array one reference is released; over an object the reference is only overwritten;
// the empty text is a one-byte zero, unlike the null text.
TEST(RValue, SetStringOverArraysObjectsAndEmptyText)
{
    Val array;
    array->kind = VALUE_ARRAY;
    array->pArr = RefArray_Create(&array.v);
    Val holder;
    rvalue_init_copy(&holder.v, &array.v);
    ASSERT_EQ(array->pArr->refcount, 2);
    RValue_SetString(&holder.v, "x");
    EXPECT_EQ(array->pArr->refcount, 1);

    int notes = 0;
    auto* object = reinterpret_cast<QXObjectBase*>(&notes);  // never dereferenced
    Val obj;
    obj->kind = VALUE_OBJECT;
    obj->pObj = object;
    RValue_SetString(&obj.v, "");
    EXPECT_EQ(StringOf(&obj.v), "");
    ASSERT_NE(obj->pStr->m_text, nullptr);
    EXPECT_EQ(obj->pStr->m_text[0], '\0');
    EXPECT_EQ(obj->pStr->m_length, 0);
    RValue_SetString(&obj.v, nullptr);
    EXPECT_EQ(obj->pStr->m_text, nullptr);
    EXPECT_EQ(obj->kind, VALUE_STRING);
}

TEST(RValue, CopyOfAnUnownedArrayMakesTheCopyItsOwner)
{
    Val a;
    array_lvalue(&a.v, 0);
    a->pArr->owner = nullptr;
    Val b;
    rvalue_init_copy(&b.v, &a.v);
    EXPECT_EQ(a->pArr->refcount, 2);
    EXPECT_EQ(a->pArr->owner, &b.v);
    rvalue_set_undefined(&b.v);
    EXPECT_EQ(a->pArr->owner, nullptr);  // freeing the owner clears the claim
    EXPECT_EQ(a->pArr->refcount, 1);
}

TEST(RValue, CopyConstructKeepsIntegerPayloadsAndFlags)
{
    RValue src = {{0.0}, 5, VALUE_INT64};
    src.v64 = -1234567890123LL;
    RValue dst;
    rvalue_init_copy(&dst, &src);
    EXPECT_EQ(dst.kind, VALUE_INT64);
    EXPECT_EQ(dst.flags, 5u);
    EXPECT_EQ(dst.v64, src.v64);
}

}  // namespace
