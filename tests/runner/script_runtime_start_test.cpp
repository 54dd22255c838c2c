// tests/runner/script_runtime_start_test.cpp: a game whose header asks for script objects
// starts the script-object runtime with its global object and built-ins, and gives instances
// their builtin-variable accessors; the runtime's internal builtins are registered last by the
// platform services.
#include "game_support.h"
#include "core/builtin_table.h"
#include "core/error.h"
#include "object/game_settings.h"
#include "object/object_base.h"
#include "script/js_builtins.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_object.h"
#include "support/builtin_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {
QXObjectBase* s_created = nullptr;
}  // namespace

TEST_F(GameTest, ScriptObjectFlagStartsTheRuntime)
{
    w.header.info_flags = 1u << 15;
    const int32_t create = Code("create");
    w.AddObject(GameObject("obj_a", {{datafile::kEvCreate, 0, create}}));
    w.AddRoom(RoomWith({{0, 10, 20}}));
    s_created = nullptr;
    TestCode_On(create, [](QXObjectBase* self, QXObjectBase*) { s_created = self; });
    ASSERT_TRUE(StartGame());
    ASSERT_TRUE(g_JS.running);
    RValue array;
    JS_GetPropertyValue(g_JS.global, &array, "Array");
    EXPECT_TRUE(rvalue_kind(&array) == VALUE_OBJECT && JS_IsFunctionObject(array.pObj));
    // The engine object holds the builtins, the constants and the global builtin variables.
    RValue f, room, colour;
    JS_GetOwnProperty(g_JS.engine, &f, "instance_create");
    EXPECT_TRUE(JS_IsCallable(&f));
    JS_GetOwnProperty(g_JS.engine, &room, "room");
    EXPECT_TRUE(JS_IsAccessorDescriptor(&room));
    JS_GetPropertyValue(g_JS.engine, &colour, "c_white");
    EXPECT_EQ(colour.val, 16777215);
    // The instance reads its builtin variables through accessors; global ones are not there.
    ASSERT_NE(s_created, nullptr);
    RValue x, own;
    JS_GetPropertyValue(s_created, &x, "x");
    EXPECT_EQ(x.val, 10);
    JS_GetOwnProperty(s_created, &own, "room");
    EXPECT_TRUE(JS_IsUnset(&own));
    // Every asset is named on the "resource" object.
    RValue resources, objectIndex, roomIndex;
    JS_GetPropertyValue(g_JS.global, &resources, "resource");
    ASSERT_EQ(rvalue_kind(&resources), VALUE_OBJECT);
    JS_GetPropertyValue(resources.pObj, &objectIndex, "obj_a");
    EXPECT_EQ(rvalue_kind(&objectIndex), VALUE_NUMBER);
    EXPECT_EQ(objectIndex.val, 0);
    JS_GetPropertyValue(resources.pObj, &roomIndex, "rm");
    EXPECT_EQ(roomIndex.val, 0);
}

TEST_F(GameTest, WithoutTheFlagTheRuntimeStaysOff)
{
    w.AddRoom(RoomWith({}));
    ASSERT_TRUE(StartGame());
    EXPECT_FALSE(g_JS.running);
    // Its builtins exist but report that it is not running, without ending the game.
    Builtin_Call("@@NewObject@@", {});
    EXPECT_NE(std::string(Error_GetLastError()).find("the script-object runtime is not running"), std::string::npos);
}

// The 26 internal builtins, in their order and with flag 1, follow the platform services' own
// and precede the next area's.
TEST_F(GameTest, InternalBuiltinsAreThePlatformServicesLastStep)
{
    w.AddRoom(RoomWith({}));
    ASSERT_TRUE(StartGame());
    const std::pair<const char*, int> entries[] = {
        {"$PRINT", 1}, {"$FAIL", 1}, {"$ERROR", 1}, {"ERROR", 1}, {"testFailed", 1}, {"@@typeof@@", 1},
        {"@@new@@", 1}, {"@@delete@@", 1}, {"@@try_hook@@", 2}, {"@@try_unhook@@", 0}, {"@@throw@@", 1},
        {"@@finish_catch@@", 0}, {"@@finish_finally@@", 0}, {"@@script_ref@@", 0}, {"@@instanceof@@", 2},
        {"@@This@@", 0}, {"@@Null@@", 0}, {"@@Other@@", 0}, {"@@GlobalScope@@", 0}, {"@@NewCLLArray@@", 0},
        {"@@NewArray@@", 0}, {"@@NewObject@@", 0}, {"@@NewProperty@@", 0}, {"@@ForInIterator@@", 0},
        {"@@ForInIteratorGetNext@@", 0}, {"@@ForInIteratorDelete@@", 0}};
    const int32_t first = Builtin_ExpectRegisteredInOrder(entries);
    ASSERT_GE(first, 0);
    for (int32_t k = 0; k < 26; k++) {
        uint8_t flags = 0;
        ASSERT_TRUE(builtin_get_info(first + k, nullptr, nullptr, nullptr, &flags));
        EXPECT_EQ(flags, 1) << entries[k].first;
    }
    const char* next = nullptr;
    ASSERT_TRUE(builtin_get_info(first + 26, &next, nullptr, nullptr));
    EXPECT_STREQ(next, "win8_livetile_tile_notification");
}
