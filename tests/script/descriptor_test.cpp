// tests/script/descriptor_test.cpp: script descriptor objects to internal descriptors and back.
#include "js_fixture.h"

namespace {
// Converts descriptor objects to the engine's internal descriptors and back, and checks both
// directions. An internal descriptor is a single value whose flags hold the attributes: a data
// descriptor carries the property's value itself, an accessor descriptor is an object with the
// getter's part in slot 0. One table covers the way in with its status codes, another test adds an
// inherited member, and the last reads back the members of the objects made on the way out.
void Nothing(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_undefined(r); }
}  // namespace

// One table of descriptor objects: the members set, then what ToPropertyDescriptor gives.
TEST_F(JSGlobalTest, ToPropertyDescriptorTable)
{
    const RValue getter = Fn(Nothing);
    const RValue undefined = JS_Undefined();
    const RValue yes{{1.0}, 0, VALUE_BOOL};
    const struct {
        const char* what;
        std::vector<std::pair<const char*, RValue>> members;
        // For rows with code 1 the columns after this one are not looked at.
        int code;
        bool accessor;
        bool hasGetter;
        double value;
        uint32_t attributes;
    } rows[] = {
        {"value 1, writable", {{"value", N(1)}, {"writable", yes}}, 0, false, false, 1, JS_WRITABLE},
        {"get and value", {{"get", getter}, {"value", N(1)}}, 1, false, false, 0, 0},
        {"get 5", {{"get", N(5)}}, 1, false, false, 0, 0},
        {"get undefined", {{"get", undefined}}, 0, true, false, 0, 0},
        {"get function, configurable", {{"get", getter}, {"configurable", yes}}, 0, true, true, 0, JS_CONFIGURABLE},
        {"enumerable 0", {{"enumerable", N(0)}, {"value", N(2)}}, 0, false, false, 2, 0},
    };
    for (const auto& row : rows) {
        QXObjectBase* d = Plain();
        for (const auto& m : row.members)
            JS_SetValue(d, m.first, &m.second, 7);
        // Starts unset in each row, so nothing from the row before can pass for a result, and the
        // destroy at the end has a defined value to work on even if the conversion failed.
        RValue internal = JS_Unset();
        const RValue dv = Obj(d);
        ASSERT_EQ(JS_ToPropertyDescriptor(&internal, &dv), row.code) << row.what;
        if (row.code == 0) {
            EXPECT_EQ(JS_IsAccessorDescriptor(&internal), row.accessor) << row.what;
            // An attribute that the object does not name is off: value and writable give
            // JS_WRITABLE alone. "enumerable" with the number 0 is present but false, so it adds
            // nothing.
            EXPECT_EQ(internal.flags, row.attributes) << row.what;
            if (row.accessor) {
                // The part in slot 0 exists even for "get" set to undefined: naming the member is
                // enough to make an accessor, and its pointer is then null.
                const RValue* part = internal.pObj->PeekSlot(0);
                ASSERT_NE(part, nullptr) << row.what;
                EXPECT_EQ(rvalue_kind(part), VALUE_ACCESSOR) << row.what;
                EXPECT_EQ(part->pObj != nullptr, row.hasGetter) << row.what;
            } else {
                EXPECT_EQ(internal.val, row.value) << row.what;
            }
        }
        rvalue_destroy(&internal);
    }
    Val five(5.0);
    RValue internal = JS_Unset();
    EXPECT_EQ(JS_ToPropertyDescriptor(&internal, &five.v), 1);  // not an object
}

// An inherited "enumerable" counts.
TEST_F(JSGlobalTest, InheritedDescriptorMember)
{
    QXObjectBase* base = Plain();
    const RValue yes{{1.0}, 0, VALUE_BOOL};
    JS_SetValue(base, "enumerable", &yes, 7);
    QXObjectBase* d = Plain();
    // Replaces the default prototype, so "enumerable" can be found only by walking up to base.
    d->prototype = base;
    const RValue value = N(3);
    JS_SetValue(d, "value", &value, 7);
    RValue internal = JS_Unset();
    const RValue dv = Obj(d);
    ASSERT_EQ(JS_ToPropertyDescriptor(&internal, &dv), 0);
    EXPECT_EQ(internal.flags, uint32_t(JS_ENUMERABLE));
    EXPECT_EQ(internal.val, 3);
}

// From internal descriptors: an accessor gives get, set, enumerable, configurable only; a data
// property value and writable too; an undefined value gives undefined.
TEST_F(JSGlobalTest, FromPropertyDescriptor)
{
    RValue accessor;
    // Only a getter is given. The resulting object must still have a "set" member, holding
    // undefined, which the loop and the kind check below tell apart from a missing one.
    JS_CreateNativeAccessor(&accessor, Nothing, nullptr);
    // Set after the accessor is created, because creation fills in the whole value.
    accessor.flags = JS_ENUMERABLE;
    RValue d = JS_Undefined();
    JS_FromPropertyDescriptor(&d, &accessor);
    ASSERT_EQ(rvalue_kind(&d), VALUE_OBJECT);
    for (const char* present : {"get", "set", "enumerable", "configurable"})
        EXPECT_TRUE(JS_HasProperty(d.pObj, present)) << present;
    for (const char* absent : {"value", "writable"})
        EXPECT_FALSE(JS_HasProperty(d.pObj, absent)) << absent;
    RValue get, set, enumerable;
    JS_GetPropertyValue(d.pObj, &get, "get");
    JS_GetPropertyValue(d.pObj, &set, "set");
    JS_GetPropertyValue(d.pObj, &enumerable, "enumerable");
    EXPECT_TRUE(JS_IsCallable(&get));
    EXPECT_EQ(rvalue_kind(&set), VALUE_UNDEFINED);
    EXPECT_EQ(rvalue_kind(&enumerable), VALUE_BOOL);
    EXPECT_EQ(enumerable.val, 1);

    // JS_ENUMERABLE is left out on purpose, so writable has to come back as 1 and enumerable as 0.
    const RValue data{{4.0}, JS_WRITABLE | JS_CONFIGURABLE, VALUE_NUMBER};
    RValue dd = JS_Undefined();
    JS_FromPropertyDescriptor(&dd, &data);
    ASSERT_EQ(rvalue_kind(&dd), VALUE_OBJECT);
    EXPECT_EQ(Number(dd.pObj, "value"), 4);
    RValue writable, enumerableData;
    JS_GetPropertyValue(dd.pObj, &writable, "writable");
    JS_GetPropertyValue(dd.pObj, &enumerableData, "enumerable");
    EXPECT_EQ(writable.val, 1);
    EXPECT_EQ(enumerableData.val, 0);

    const RValue undefinedValue{{0.0}, 7, VALUE_UNDEFINED};
    // Starts as a number, so the undefined found afterwards must have been written by the call.
    // The flags of 7 on the input do not lead to an object.
    RValue du = N(1);
    JS_FromPropertyDescriptor(&du, &undefinedValue);
    EXPECT_EQ(rvalue_kind(&du), VALUE_UNDEFINED);
}
