// tests/object/loader_test.cpp: the OBJT and SCPT readers on files made by the data-file
// writer, parent links, scripts by index and name.
#include "core/builtin_table.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "object/active_list.h"
#include "object/code.h"
#include "object/data_image.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/game_settings.h"
#include "object/instance.h"
#include "object/script.h"
#include "support/object_world.h"

#include <gtest/gtest.h>

#include <cstring>

// An empty slot leaves a gap; names, flags, parents and the object count follow the file.
TEST(ObjectLoader, SlotsNamesAndParents)
{
    ObjectWorld w;
    datafile::Object child = TestObject("child", {{EV_STEP, 0, 3}}, 0);
    child.solid = true;
    child.visible = false;
    ASSERT_TRUE(w.Load({TestObject("parent"), child, std::nullopt, TestObject("orphan", {}, 40)}));
    EXPECT_EQ(Object_Count(), 4);
    EXPECT_FALSE(Object_Exists(2));
    EXPECT_STREQ(Object_GetName(2), "<undefined>");
    EXPECT_EQ(Object_FindByName("orphan"), 3);
    CGameObject* c = Object_Get(1);
    EXPECT_EQ(c->flags, 0x12u - 2u + 1u);
    EXPECT_EQ(c->parent, Object_Get(0));
    EXPECT_TRUE(Object_IsChildOf(c, 0));
    EXPECT_EQ(Object_Get(3)->parent, nullptr);
    EXPECT_NE(c->GetEvent(EV_STEP, 0), nullptr);
    EXPECT_EQ(Object_Add(), 4);
    EXPECT_STREQ(Object_GetName(4), "__newobject4");
}

// Parent cycles in the data are cut when parents are linked, so lookups end.
TEST(ObjectLoader, ParentCycleIsRejected)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("a", {}, 2), TestObject("b", {}, 0), TestObject("c", {}, 1),
                        TestObject("self", {{EV_STEP, 0, 1}}, 3)}));
    EXPECT_EQ(Object_Get(3)->parentIndex, -1);
    int32_t cut = 0;
    for (int32_t i = 0; i < 3; i++)
        cut += Object_Get(i)->parentIndex == -1;
    EXPECT_EQ(cut, 1);
    EXPECT_FALSE(Object_IsChildOf(Object_Get(0), 99));
    EXPECT_EQ(Object_Get(0)->FindEvent(EV_DRAW, 0), nullptr);
    CInstance* i = Instance_Create(0, 0, 0);  // joins the all-instances lists of the chain
    EXPECT_EQ(Object_Get(0)->allInstances.count, 1);
    EXPECT_TRUE(Object_WouldCycle(3, 3));
    EXPECT_FALSE(Object_WouldCycle(3, 0));
    (void)i;
}

// Physics fields by format version: below 9 friction is 0.2 and the body awake.
TEST(ObjectLoader, PhysicsByFormatVersion)
{
    for (uint8_t version : {uint8_t(8), uint8_t(15)}) {
        ObjectWorld w;
        w.writer.header.format_version = version;
        datafile::Object o = TestObject("body");
        o.physics.enabled = true;
        o.physics.friction = 0.7f;
        o.physics.awake = false;
        o.physics.points = {{1, 2}, {3, 4}};
        ASSERT_TRUE(w.Load({o}));
        CGameObject* g = Object_Get(0);
        EXPECT_TRUE(g->usesPhysics);
        EXPECT_EQ(g->pointCount, 2);
        EXPECT_EQ(g->points[1].y, 4);
        EXPECT_EQ(g->friction, version < 9 ? 0.2f : 0.7f);
        EXPECT_EQ(g->awake, version < 9);
    }
}

// Offsets and counts beyond the data are refused with a message, never read.
TEST(ObjectLoader, CorruptDataIsRefused)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("a", {{EV_STEP, 0, 1}}), TestObject("b")}));
    std::vector<uint8_t> bytes = w.image();
    const uint32_t payload = w.PayloadOffset("OBJT");
    auto patch = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> copy = bytes;
        for (int k = 0; k < 4; k++)
            copy[at + size_t(k)] = uint8_t(v >> (8 * k));
        return copy;
    };
    uint32_t entry = 0;
    std::memcpy(&entry, &bytes[payload + 4], 4);
    // Object a's entry: 32 fixed bytes, the physics block (format 15: 80 bytes in all), then
    // the event table's type count and the offset of the list of type 0.
    const std::vector<std::vector<uint8_t>> corrupt = {
        patch(payload, 0x40000000u),        // object count past the end
        patch(payload + 4, 0xFFFFFFF0u),    // entry offset past the end
        patch(entry + 64, 0x7FFFFFFFu),     // physics point count past the end
        patch(entry + 80, 0x40000000u),     // event type count past the end
        patch(entry + 84, 0xFFFFFFF0u),     // list of type 0 past the end
    };
    for (size_t k = 0; k < corrupt.size(); k++) {
        Object_Init();
        std::vector<uint8_t> image = corrupt[k];
        DataImage d{image.data(), image.size(), nullptr};
        EXPECT_FALSE(Object_LoadChunk(&d, payload)) << k;
    }
    // A truncated image: the payload itself runs past the end.
    Object_Init();
    DataImage cut{bytes.data(), payload + 6, nullptr};
    EXPECT_FALSE(Object_LoadChunk(&cut, payload));
}

// Scripts: gaps, names, the higher index of a repeated name, arguments freed after a call.
TEST(Scripts, TableAndExecution)
{
    ObjectWorld w;
    static int32_t seenArgs = -1;
    static double firstArg = 0;
    static const CompiledCodeEntry kTable[] = {
        {"gml_Script_add", nullptr,
         [](QXObjectBase*, QXObjectBase*, RValue* result, int32_t argc, RValue** args) -> RValue* {
             seenArgs = argc;
             firstArg = args[0]->val;
             rvalue_set_real(result, args[0]->val + args[1]->val);
             return result;
         }},
    };
    Code_SetCompiledTable(kTable, 1);
    ASSERT_TRUE(w.Load({TestObject("o")}, {datafile::Script{"scr_add", 0}, std::nullopt, datafile::Script{"scr_add", 0}}));
    EXPECT_FALSE(Script_Exists(1));
    EXPECT_STREQ(Script_GetName(1), "<undefined>");
    EXPECT_EQ(Script_FindByName("scr_add"), 2);
    EXPECT_EQ(Script_FindByName("nothing"), -1);
    RValue args[2];
    rvalue_set_undefined(&args[0]);
    rvalue_set_undefined(&args[1]);
    rvalue_set_real(&args[0], 2);
    rvalue_set_real(&args[1], 3);
    ScriptArguments record{2, args};
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    EXPECT_TRUE(Script_Execute(0, nullptr, nullptr, 2, &result, &record));
    EXPECT_EQ(seenArgs, 2);
    EXPECT_EQ(firstArg, 2);
    EXPECT_EQ(result.val, 5);
    EXPECT_EQ(rvalue_kind(&args[0]), VALUE_UNDEFINED);
    EXPECT_EQ(rvalue_kind(&args[1]), VALUE_UNDEFINED);
    // A count above what the record holds: the script is told the record's count.
    rvalue_set_real(&args[0], 4);
    rvalue_set_real(&args[1], 1);
    EXPECT_TRUE(Script_Execute(0, nullptr, nullptr, 5, &result, &record));
    EXPECT_EQ(seenArgs, 2);
    EXPECT_EQ(result.val, 5);
    EXPECT_FALSE(Script_Execute(1, nullptr, nullptr, 0, &result, nullptr));
    int32_t index = -1;
    EXPECT_TRUE(find_function("scr_add", &index));
    EXPECT_EQ(index, 100002);
}

// Without compiled code and without a CODE chunk scripts cannot be bound.
TEST(Scripts, PrepareFailsWithoutCode)
{
    ObjectWorld w;
    g_ObjectSettings.compiledCode = false;
    g_ObjectSettings.hasCodeChunk = false;
    EXPECT_FALSE(w.Load({TestObject("o")}, {datafile::Script{"scr_a", 0}}));
    EXPECT_NE(std::string(Error_GetLastError()).find("COMPILATION ERROR in Script: scr_a"), std::string::npos);
}
