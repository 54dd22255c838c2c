// tests/script/array_methods_test.cpp: the Array constructor and Array.prototype's methods.
#include "js_fixture.h"

#include "object/variable_names.h"

#include <cmath>

namespace {
void Add(RValue* r, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_real(r, (argc > 0 ? args[0].val : 0) + (argc > 1 ? args[1].val : 0));
}
// A comparison that answers 0.5 (equal once truncated).
void Half(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 0.5); }
// Descending numbers.
void Descending(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args) { rvalue_set_real(r, args[1].val - args[0].val); }
bool IsOdd(double d) { return int64_t(d) % 2 != 0; }
void Odd(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args) { rvalue_set_bool(r, IsOdd(args[0].val)); }
void Twice(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args) { rvalue_set_real(r, args[0].val * 2); }
}  // namespace

// The constructor: a length with holes, RangeError for a length no Array has, elements else.
TEST_F(JSGlobalTest, ArrayConstructor)
{
    RValue three = N(3), a = JS_Undefined();
    JS_ArrayConstruct(&a, nullptr, nullptr, 1, &three);
    ASSERT_EQ(rvalue_kind(&a), VALUE_OBJECT);
    EXPECT_EQ(Number(a.pObj, "length"), 3);
    RValue hole;
    JS_GetOwnProperty(a.pObj, &hole, "1");
    EXPECT_TRUE(JS_IsUnset(&hole));
    RValue read;
    JS_GetPropertyValue(a.pObj, &read, "1");
    EXPECT_TRUE(JS_IsUnset(&read) || rvalue_kind(&read) == VALUE_UNDEFINED);
    for (double bad : {3.5, -1.0, 4294967296.0, JS_NaN()}) {
        RValue arg = N(bad), r = JS_Undefined();
        g_JSException.pending = JS_Undefined();
        JS_ArrayConstruct(&r, nullptr, nullptr, 1, &arg);
        EXPECT_EQ(PendingErrorName(), "RangeError") << bad;
        EXPECT_EQ(Text(g_JSException.pending.pObj, "message"), "NoMessage") << bad;
        EXPECT_EQ(rvalue_kind(&r), VALUE_UNDEFINED) << bad;
    }
    Val x("x");
    RValue one = JS_Undefined();
    JS_ArrayConstruct(&one, nullptr, nullptr, 1, &x.v);
    EXPECT_EQ(Number(one.pObj, "length"), 1);
    EXPECT_EQ(Text(one.pObj, "0"), "x");
    RValue replaced = N(2);
    JS_Put(one.pObj, &replaced, "0", false);  // the element is writable
    EXPECT_EQ(Number(one.pObj, "0"), 2);
    RValue pair[2] = {N(1), N(2)}, two = JS_Undefined();
    JS_ArrayConstruct(&two, nullptr, nullptr, 2, pair);
    EXPECT_EQ(Join(two.pObj), "1,2");
    RValue none = JS_Undefined();
    JS_ArrayConstruct(&none, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(Number(none.pObj, "length"), 0);
    RValue isArray[1] = {two}, yes = JS_Undefined();
    JS_ArrayIsArray(&yes, nullptr, nullptr, 1, isArray);
    EXPECT_EQ(yes.val, 1);
}

// join, concat and push: holes drop the following separator, undefined joins empty, concat
// appends texts for non-Arrays, push returns the new length.
TEST_F(JSGlobalTest, ArrayJoinConcatPush)
{
    QXObjectBase* holes = Array({});
    RValue length = N(3);
    JS_Put(holes, &length, "length", false);
    RValue one = N(1), three = N(3);
    JS_Put(holes, &one, "0", false);
    JS_Put(holes, &three, "2", false);
    EXPECT_EQ(Join(holes), "1,3");
    RValue closed = Method(holes, "concat");
    EXPECT_EQ(Number(closed.pObj, "length"), 2);
    EXPECT_EQ(Join(Array({N(1), JS_Undefined(), N(3)})), "1,,3");
    EXPECT_EQ(Join(Array({})), "");
    RValue undefinedSeparator = Method(Array({N(1), N(2)}), "join", {JS_Undefined()});
    EXPECT_EQ(StringOf(&undefinedSeparator), "1undefined2");
    rvalue_destroy(&undefinedSeparator);
    RValue appended = Method(Array({N(1)}), "concat", {N(2)});
    RValue second;
    JS_GetPropertyValue(appended.pObj, &second, "1");
    EXPECT_EQ(rvalue_kind(&second), VALUE_STRING);
    EXPECT_EQ(StringOf(&second), "2");
    QXObjectBase* a = Array({N(1)});
    EXPECT_EQ(Method(a, "push", {N(2)}).val, 2);
    EXPECT_EQ(Method(a, "push", {N(3), N(4)}).val, 4);
    EXPECT_EQ(Join(a), "1,2,3,4");
    RValue last = Method(a, "pop");
    EXPECT_EQ(last.val, 4);
    EXPECT_EQ(Number(a, "length"), 3);
    RValue first = Method(a, "shift");
    EXPECT_EQ(first.val, 1);
    EXPECT_EQ(Join(a), "2,3");
    EXPECT_EQ(Method(a, "unshift", {N(0), N(1)}).val, 4);
    EXPECT_EQ(Join(a), "0,1,2,3");  // reverse below writes the unshifted elements too
    Method(a, "reverse");
    EXPECT_EQ(Join(a), "3,2,1,0");
    RValue sliced = Method(a, "slice", {N(1), N(-1)});
    EXPECT_EQ(Join(sliced.pObj), "2,1");
    RValue removed = Method(a, "splice", {N(1), N(2), N(9)});
    EXPECT_EQ(Join(removed.pObj), "2,1");
    EXPECT_EQ(Join(a), "3,9,0");
}

// "length" pads with undefined and cuts; writing element 5 of an empty Array gives length 6
// with undefined (present) elements below; "4294967296" is an ordinary property.
TEST_F(JSGlobalTest, ArrayLengthAndElementWrites)
{
    QXObjectBase* a = Array({});
    RValue ten = N(10);
    JS_Put(a, &ten, "length", false);
    EXPECT_EQ(Number(a, "length"), 10);
    QXObjectBase* storage = JS_ArrayStorage(a);
    EXPECT_EQ(rvalue_kind(&storage->slots[9]), VALUE_UNDEFINED);
    Val text("kept");
    JS_Put(a, &text.v, "7", false);
    EXPECT_EQ(text->pStr->m_refcount, 2);
    RValue two = N(2);
    JS_Put(a, &two, "length", false);
    EXPECT_EQ(Number(a, "length"), 2);
    EXPECT_EQ(storage->slotCapacity, 2u);
    EXPECT_EQ(text->pStr->m_refcount, 1);  // the cut element was released
    QXObjectBase* b = Array({});
    RValue five = N(5);
    JS_Put(b, &five, "5", false);
    EXPECT_EQ(Number(b, "length"), 6);
    RValue below;
    JS_GetOwnProperty(b, &below, "3");
    EXPECT_EQ(rvalue_kind(&below), VALUE_UNDEFINED);
    JS_Put(b, &five, "4294967296", false);
    EXPECT_EQ(Number(b, "length"), 6);
    RValue big;
    JS_GetOwnProperty(b, &big, "4294967296");
    EXPECT_EQ(big.val, 5);
}

// A length or element index beyond the most an Array holds throws RangeError "NoMessage" and
// leaves the Array as it was, instead of allocating a cell for every element up to it.
TEST_F(JSGlobalTest, ArrayBeyondItsMostElementsThrows)
{
    for (double length : {4e9, 4294967295.0, double(JS_ARRAY_MAX_LENGTH) + 1}) {
        RValue arg = N(length), r = JS_Undefined();
        JS_ArrayConstruct(&r, nullptr, nullptr, 1, &arg);
        EXPECT_EQ(Thrown(), "RangeError: NoMessage") << length;
        EXPECT_EQ(rvalue_kind(&r), VALUE_UNDEFINED) << length;
    }
    const struct {
        const char* name;
        double value;
    } kWrites[] = {{"length", 4e9}, {"length", -1}, {"2000000000", 1}, {"16777216", 1}};
    for (const auto& write : kWrites) {
        QXObjectBase* a = Array({N(1), N(2)});
        const RValue v = N(write.value);
        JS_Put(a, &v, write.name, false);
        EXPECT_EQ(Thrown(), "RangeError: NoMessage") << write.name << " = " << write.value;
        EXPECT_EQ(Join(a), "1,2") << write.name << " = " << write.value;
    }
}

// sort: text order by default, undefined last, a comparator's 0.5 means equal.
TEST_F(JSGlobalTest, ArraySort)
{
    QXObjectBase* a = Array({N(10), N(9), N(1)});
    Method(a, "sort");
    EXPECT_EQ(Join(a), "1,10,9");
    QXObjectBase* b = Array({JS_Undefined(), N(3), N(1), N(2)});
    Method(b, "sort");
    EXPECT_EQ(Join(b), "1,2,3,");
    RValue undefinedLast;
    JS_GetPropertyValue(b, &undefinedLast, "3");
    EXPECT_EQ(rvalue_kind(&undefinedLast), VALUE_UNDEFINED);
    QXObjectBase* c = Array({N(2), N(1)});
    Method(c, "sort", {Fn(Half)});
    EXPECT_EQ(Join(c), "2,1");  // all equal: nothing moves
    QXObjectBase* d = Array({N(1), N(3), N(2)});
    Method(d, "sort", {Fn(Descending)});
    EXPECT_EQ(Join(d), "3,2,1");
    Method(d, "sort", {N(1)});
    EXPECT_EQ(Text(g_JSException.pending.pObj, "message"), "Could not call comparison function from Array.prototype.sort");
}

TEST_F(JSGlobalTest, ArraySearch)
{
    QXObjectBase* a = Array({N(5), N(6), N(5)});
    EXPECT_EQ(Method(a, "indexOf", {N(5)}).val, 0);
    EXPECT_EQ(Method(a, "indexOf", {N(5), N(1)}).val, 2);
    EXPECT_EQ(Method(a, "indexOf", {N(5), N(-1)}).val, -1);
    EXPECT_EQ(Method(a, "lastIndexOf", {N(5), N(-1)}).val, -1);
    EXPECT_EQ(Method(a, "lastIndexOf", {N(5), N(100)}).val, 2);
    EXPECT_EQ(Method(a, "lastIndexOf", {N(6)}).val, 1);
    Val five("5");
    EXPECT_EQ(Method(a, "indexOf", {five.v}).val, -1);  // strict equality
}

// The callback methods, and reduce with and without an initial value; [].reduce(f) throws.
TEST_F(JSGlobalTest, ArrayCallbacks)
{
    QXObjectBase* a = Array({N(1), N(2), N(3)});
    EXPECT_EQ(Method(a, "reduce", {Fn(Add)}).val, 6);
    EXPECT_EQ(Method(a, "reduce", {Fn(Add), N(10)}).val, 16);
    EXPECT_EQ(Method(a, "reduceRight", {Fn(Add)}).val, 6);
    int code = 0;
    RValue empty = Method(Array({}), "reduce", {Fn(Add)}, &code);
    EXPECT_EQ(PendingErrorName(), "TypeError");
    EXPECT_EQ(rvalue_kind(&empty), VALUE_UNDEFINED);
    EXPECT_EQ(Method(Array({}), "reduce", {Fn(Add), N(4)}).val, 4);
    RValue mapped = Method(a, "map", {Fn(Twice)});
    EXPECT_EQ(Join(mapped.pObj), "2,4,6");
    RValue filtered = Method(a, "filter", {Fn(Odd)});
    EXPECT_EQ(Join(filtered.pObj), "1,3");
    EXPECT_EQ(Method(a, "some", {Fn(Odd)}).val, 1);
    EXPECT_EQ(Method(a, "every", {Fn(Odd)}).val, 0);
    Method(a, "forEach", {N(3)});
    EXPECT_EQ(Text(g_JSException.pending.pObj, "message"), "Could not call comparison function from Array.prototype.forEach");
    // A method given as a callback runs without a this object: TypeError, nothing written.
    RValue push;
    JS_GetPropertyValue(g_JS.arrayPrototype, &push, "push");
    Method(a, "forEach", {push});
    EXPECT_EQ(Text(g_JSException.pending.pObj, "message"), "Array.prototype method called on null or undefined");
    EXPECT_EQ(Join(a), "1,2,3");
}

// The storage methods on an object that is not an Array touch nothing: they see an empty array.
TEST_F(JSGlobalTest, StorageMethodsOnOtherObjects)
{
    QXObjectBase* o = Plain();
    QXObjectBase* fake = Array({N(1), N(2)});
    JS_SetSlotObject(o, 1, JS_ArrayStorage(fake), 0);  // slot 1 holds an element storage
    EXPECT_EQ(Call(g_JS.arrayPrototype, "indexOf", o, {N(1)}).val, -1);
    Call(g_JS.arrayPrototype, "sort", o);
    EXPECT_EQ(Call(g_JS.arrayPrototype, "unshift", o, {N(7)}).val, 1);
    EXPECT_EQ(Join(fake), "1,2");
    EXPECT_EQ(Call(g_JS.arrayPrototype, "reduce", o, {Fn(Add), N(3)}).val, 3);
    // Generic methods do work on any object through its properties.
    JS_SetNumber(o, "length", 0, 7);
    EXPECT_EQ(Call(g_JS.arrayPrototype, "push", o, {N(4), N(5)}).val, 2);
    EXPECT_EQ(Number(o, "1"), 5);
    EXPECT_EQ(Join(o), "4,5");
}

// An Array that holds itself, directly or through another Array, turns into text without end
// of the stack: its inner occurrence gives the empty string, in join, toString,
// toLocaleString and ToString alike, and the outer text goes on after it.
TEST_F(JSGlobalTest, ArrayThatHoldsItselfTurnsIntoText)
{
    QXObjectBase* a = Array({N(1)});
    const RValue self = Obj(a);
    JS_Put(a, &self, "1", false);
    RValue two = N(2);
    JS_Put(a, &two, "2", false);
    QXObjectBase* outer = Array({N(7)});
    QXObjectBase* inner = Array({Obj(outer)});
    const RValue innerValue = Obj(inner);
    JS_Put(outer, &innerValue, "1", false);  // outer = [7, [outer]]
    struct Case {
        QXObjectBase* array;
        const char* method;
        const char* text;
    };
    for (const Case& c : {Case{a, "join", "1,,2"}, Case{a, "toString", "1,,2"}, Case{a, "toLocaleString", "1,,2"},
                          Case{outer, "join", "7,"}, Case{inner, "toString", "7,"}}) {
        RValue r = Method(c.array, c.method);
        EXPECT_EQ(StringOf(&r), c.text) << c.method;
        EXPECT_EQ(Thrown(), "") << c.method;
        rvalue_destroy(&r);
    }
    RValue text = JS_Unset();
    ASSERT_EQ(F_JS_ToString(&text, &self), 0);
    EXPECT_EQ(StringOf(&text), "1,,2");
    rvalue_destroy(&text);
    RValue number = JS_Unset();
    ASSERT_EQ(F_JS_ToNumber(&number, &innerValue), 0);
    EXPECT_TRUE(std::isnan(number.val));
    // The guard ends with the join: the same Array joins whole again afterwards.
    EXPECT_EQ(Join(a), "1,,2");
}

// Reading the holes of a large Array (its text, its number) adds no names to the variable
// name tables: a name is made when something is stored under it, never by a read that finds
// nothing.
TEST_F(JSGlobalTest, ReadingHolesAddsNoNames)
{
    RValue length = N(5000), holes = JS_Undefined();
    JS_ArrayConstruct(&holes, nullptr, nullptr, 1, &length);
    ASSERT_EQ(rvalue_kind(&holes), VALUE_OBJECT);
    const int32_t instanceNames = Variable_InstanceNames()->count, globalNames = Variable_GlobalNames()->count;
    EXPECT_EQ(Join(holes.pObj), "");
    RValue number = JS_Unset();
    ASSERT_EQ(F_JS_ToNumber(&number, &holes), 0);
    EXPECT_EQ(number.val, 0);  // the empty text
    RValue absent;
    JS_GetPropertyValue(Plain(), &absent, "never stored anywhere");
    EXPECT_TRUE(JS_IsUnset(&absent));
    EXPECT_EQ(Variable_InstanceNames()->count, instanceNames);
    EXPECT_EQ(Variable_GlobalNames()->count, globalNames);
    // A write still names its property, and the name reads back.
    RValue seven = N(7);
    QXObjectBase* o = Plain();
    JS_Put(o, &seven, "stored", false);
    EXPECT_EQ(Number(o, "stored"), 7);
}
