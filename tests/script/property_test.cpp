// tests/script/property_test.cpp: the object model's define, put and delete over attribute
// words, [[Get]] and [[CanPut]] along prototype chains and through accessors, Array elements
// by name, and the Arguments object's element writes.
#include "js_fixture.h"

#include <cmath>

namespace {
RValue Num(double d, uint32_t attributes) { return RValue{{d}, attributes, VALUE_NUMBER}; }

// Getter: this object's "base" plus one; setter: stores its argument as "seen".
void GetBasePlusOne(RValue* r, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    RValue base;
    JS_GetPropertyValue(self, &base, "base");
    rvalue_set_real(r, base.val + 1);
}
void SetSeen(RValue*, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    if (argc > 0)
        JS_SetValue(self, "seen", &args[0], 7);
}
}  // namespace

// One table over define, put and delete: the property's attribute word decides.
TEST_F(JSTest, AttributeTable)
{
    const struct {
        uint32_t attributes;
        bool sameDefine, otherDefine, put, deleted;
    } rows[] = {
        // attributes  define same  define other  put takes  delete gives true
        {0, true, false, false, false},
        {JS_WRITABLE, true, true, true, false},
        {JS_CONFIGURABLE, true, true, false, true},
        {JS_CONFIGURABLE | JS_WRITABLE, true, true, true, true},
        {JS_ENUMERABLE, true, false, false, false},
    };
    for (const auto& row : rows) {
        QXObjectBase* o = Plain();
        RValue first = Num(1, row.attributes);
        ASSERT_EQ(JS_DefineOwnProperty(o, "p", &first, false), 1);
        RValue same = Num(1, row.attributes);
        EXPECT_EQ(JS_DefineOwnProperty(o, "p", &same, false), row.sameDefine ? 1 : 0) << row.attributes;
        RValue other = Num(2, row.attributes);
        EXPECT_EQ(JS_DefineOwnProperty(o, "p", &other, true), row.otherDefine ? 1 : 2) << row.attributes;
        QXObjectBase* q = Plain();
        JS_DefineOwnProperty(q, "p", &first, false);
        RValue three = Num(3, 0);
        JS_Put(q, &three, "p", false);
        EXPECT_EQ(Number(q, "p"), row.put ? 3 : 1) << row.attributes;
        RValue out;
        JS_DeleteProperty(q, &out, "p", false);
        EXPECT_EQ(out.val != 0, row.deleted) << row.attributes;
    }
}

// A non-configurable property refuses a change of its enumerable bit or to configurable; an
// undefined own value is replaced whatever its attributes.
TEST_F(JSTest, DefineEdges)
{
    QXObjectBase* o = Plain();
    RValue fixed = Num(1, 0);
    JS_DefineOwnProperty(o, "p", &fixed, false);
    RValue enumerable = Num(1, JS_ENUMERABLE);
    EXPECT_EQ(JS_DefineOwnProperty(o, "p", &enumerable, false), 0);
    RValue undefinedFixed{{0.0}, 0, VALUE_UNDEFINED};
    JS_DefineOwnProperty(o, "u", &undefinedFixed, false);
    RValue two = Num(2, 0);
    EXPECT_EQ(JS_DefineOwnProperty(o, "u", &two, false), 1);
    EXPECT_EQ(Number(o, "u"), 2);
    o->flags &= ~1u;  // not extensible
    EXPECT_EQ(JS_DefineOwnProperty(o, "new", &two, false), 0);
}

TEST_F(JSTest, GetAndPutAlongTheChain)
{
    QXObjectBase* proto = Plain();
    QXObjectBase* o = Plain();
    o->prototype = proto;
    // A getter found on the prototype runs with the receiving object as this.
    RValue accessor;
    JS_CreateNativeAccessor(&accessor, GetBasePlusOne, SetSeen);
    JS_SetValue(proto, "derived", &accessor, 6);
    JS_SetNumber(o, "base", 41, 7);
    EXPECT_EQ(Number(o, "derived"), 42);
    RValue five = Num(5, 0);
    JS_Put(o, &five, "derived", false);
    EXPECT_EQ(Number(o, "seen"), 5);
    RValue own;
    JS_GetOwnProperty(o, &own, "derived");
    EXPECT_TRUE(JS_IsUnset(&own));  // the setter ran; no own copy was made

    // A prototype's non-writable property refuses the write; a writable one gets an own copy
    // with attribute word 7 and keeps its own value.
    JS_SetNumber(proto, "fixed", 1, 0);
    JS_SetNumber(proto, "open", 1, JS_WRITABLE);
    EXPECT_FALSE(JS_CanPut(o, "fixed"));
    JS_Put(o, &five, "fixed", false);
    EXPECT_EQ(Number(o, "fixed"), 1);
    JS_Put(o, &five, "fixed", true);
    EXPECT_EQ(PendingErrorName(), "TypeError");
    JS_Put(o, &five, "open", false);
    JS_GetOwnProperty(o, &own, "open");
    EXPECT_EQ(own.val, 5);
    EXPECT_EQ(own.flags, 7u);
    EXPECT_EQ(Number(proto, "open"), 1);

    // An own undefined value counts as absent for [[CanPut]].
    RValue undefinedFixed{{0.0}, 0, VALUE_UNDEFINED};
    JS_DefineOwnProperty(o, "u", &undefinedFixed, false);
    EXPECT_TRUE(JS_CanPut(o, "u"));
    JS_Put(o, &five, "u", false);
    EXPECT_EQ(Number(o, "u"), 5);

    // A non-extensible object refuses new names.
    o->flags &= ~1u;
    EXPECT_FALSE(JS_CanPut(o, "brand_new"));
    JS_Put(o, &five, "brand_new", false);
    EXPECT_FALSE(JS_HasProperty(o, "brand_new"));
}

TEST_F(JSTest, AccessorsWithoutParts)
{
    QXObjectBase* o = Plain();
    RValue setterOnly, getterOnly;
    JS_CreateNativeAccessor(&setterOnly, nullptr, SetSeen);
    JS_CreateNativeAccessor(&getterOnly, GetBasePlusOne, nullptr);
    JS_SetValue(o, "w", &setterOnly, 6);
    JS_SetValue(o, "r", &getterOnly, 6);
    RValue v;
    JS_GetPropertyValue(o, &v, "w");
    EXPECT_EQ(rvalue_kind(&v), VALUE_UNDEFINED);
    RValue five = Num(5, 0);
    EXPECT_FALSE(JS_CanPut(o, "r"));
    JS_Put(o, &five, "r", false);
    EXPECT_FALSE(JS_HasProperty(o, "seen"));
    JS_GetPropertyDirect(o, &v, "r");
    EXPECT_TRUE(JS_IsAccessorDescriptor(&v));
}

TEST_F(JSTest, ArrayElementsByName)
{
    RValue holder;
    QXObjectBase* a = JS_CreateArray(&holder, 0);
    RValue one = Num(1, 0);
    JS_Put(a, &one, "0", false);
    EXPECT_EQ(Number(a, "length"), 1);
    RValue three = Num(3, 0);
    JS_Put(a, &three, "3", false);
    EXPECT_EQ(Number(a, "length"), 4);
    RValue hole;
    JS_GetPropertyValue(a, &hole, "2");
    EXPECT_EQ(rvalue_kind(&hole), VALUE_UNDEFINED);
    JS_Put(a, &three, "x", false);
    JS_Put(a, &three, "4294967296", false);
    JS_Put(a, &three, "", false);
    EXPECT_EQ(Number(a, "length"), 4);
    EXPECT_EQ(Number(a, "x"), 3);
    EXPECT_EQ(Number(a, "4294967296"), 3);
    EXPECT_EQ(Number(a, ""), 3);

    RValue holder2;
    QXObjectBase* b = JS_CreateArray(&holder2, 2);
    JS_Put(b, &one, "0", false);
    JS_Put(b, &one, "1", false);
    RValue out;
    JS_DeleteProperty(b, &out, "3", false);
    EXPECT_EQ(out.val, 0.0);
    JS_DeleteProperty(b, &out, "1", false);
    EXPECT_EQ(out.val, 1.0);
    JS_GetPropertyValue(b, &hole, "1");
    EXPECT_EQ(rvalue_kind(&hole), VALUE_UNDEFINED);
    EXPECT_EQ(Number(b, "length"), 2);
    // An ordinary name deleted twice gives true twice.
    JS_Put(b, &one, "name", false);
    JS_DeleteProperty(b, &out, "name", false);
    EXPECT_EQ(out.val, 1.0);
    JS_DeleteProperty(b, &out, "name", false);
    EXPECT_EQ(out.val, 1.0);
    EXPECT_FALSE(JS_HasProperty(b, "name"));

    // The "length" setter pads and cuts; the member read of a computed key.
    RValue ten = Num(10, 0);
    JS_Put(b, &ten, "length", false);
    EXPECT_EQ(Number(b, "length"), 10);
    RValue key = Num(-1, 0), got = JS_Unset();
    EXPECT_TRUE(JS_GetIndexedProperty(&holder2, &key, &got));
    EXPECT_EQ(rvalue_kind(&got), VALUE_UNDEFINED);
    key = Num(0, 0);
    EXPECT_TRUE(JS_GetIndexedProperty(&holder2, &key, &got));
    EXPECT_EQ(got.val, 1.0);
    RValue oneLength = Num(1, 0);
    JS_Put(b, &oneLength, "length", false);
    EXPECT_EQ(JS_ArrayStorage(b)->slotCapacity, 1u);
}

// Strict deletion of a non-configurable property throws TypeError.
TEST_F(JSTest, StrictDeleteThrows)
{
    QXObjectBase* o = Plain();
    JS_SetNumber(o, "fixed", 1, 0);
    RValue out;
    JS_DeleteProperty(o, &out, "fixed", true);
    EXPECT_EQ(out.val, 0.0);
    EXPECT_EQ(PendingErrorName(), "TypeError");
    EXPECT_TRUE(errors->Contains("Trying to delete a non-configurable variable in a strict mode script."));
}

TEST_F(JSTest, ArgumentsObject)
{
    RValue f;
    QXObjectBase* callee = JS_CreateBuiltinFunction(&f, GetBasePlusOne, 4, false);
    RValue args[2] = {Num(10, 0), Num(20, 0)};
    RValue holder;
    QXObjectBase* a = JS_CreateArgumentsObject(&holder, callee, 2, args, false);
    EXPECT_TRUE(JS_HasClass(a, "Arguments"));
    EXPECT_EQ(Number(a, "length"), 2);
    EXPECT_EQ(JS_ArrayStorage(a)->slotCount, 4u);
    EXPECT_EQ(Number(a, "1"), 20);
    RValue callee2;
    JS_GetPropertyValue(a, &callee2, "callee");
    EXPECT_EQ(callee2.pObj, callee);
    RValue two = Num(2, 0);
    JS_Put(a, &two, "2", false);
    EXPECT_EQ(Number(a, "2"), 2);
    EXPECT_EQ(Number(a, "length"), 2);
    RValue strictHolder;
    QXObjectBase* s = JS_CreateArgumentsObject(&strictHolder, callee, 0, nullptr, true);
    EXPECT_FALSE(JS_HasProperty(s, "callee"));
}

TEST_F(JSTest, SameValue)
{
    RValue nan = Num(NAN, 0), one = Num(1, 0), i1{{.v32 = 1}, 0, VALUE_INT32};
    EXPECT_TRUE(JS_SameValue(&nan, &one));  // NaN counts as the same
    EXPECT_FALSE(JS_SameValue(&one, &i1));  // kinds differ
    Val a("x"), b("x"), c("y");
    EXPECT_TRUE(JS_SameValue(&a.v, &b.v));
    EXPECT_FALSE(JS_SameValue(&a.v, &c.v));
}
