// tests/object/context_stack_test.cpp: the context stack under the collector switch, the object
// it hands to the reference hook, and the with list's appends and hand-over.
#include "object/context_stack.h"
#include "core/refarray.h"
#include "core/script_hooks.h"
#include "object/active_list.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "object/with_list.h"
#include "support/console_capture.h"
#include "support/object_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
auto* Fake(intptr_t n) { return reinterpret_cast<QXObjectBase*>(n); }
}  // namespace

TEST(ContextStack, PushesOnlyWithTheCollectorSwitch)
{
    g_ObjectSettings.collectorSwitch = false;
    ContextStack_Push(Fake(8));
    EXPECT_EQ(g_ContextStack.count, 0);
    EXPECT_EQ(ContextStack_Top(), nullptr);
    ContextStack_Pop();
    EXPECT_EQ(g_ContextStack.count, 0);

    g_ObjectSettings.collectorSwitch = true;
    ContextStack_Push(nullptr);
    EXPECT_EQ(ContextStack_Top(), nullptr);
    EXPECT_EQ(g_ContextStack.count, 1);
    for (intptr_t k = 1; g_ContextStack.count < g_ContextStack.capacity || g_ContextStack.capacity < 4; k++)
        ContextStack_Push(Fake(16 * k));
    ASSERT_EQ(g_ContextStack.capacity, 4);
    ContextStack_Push(Fake(1000));  // the fifth push onto a full stack of 4
    EXPECT_EQ(g_ContextStack.capacity, 8);
    EXPECT_EQ(ContextStack_Top(), Fake(1000));
    EXPECT_EQ(g_ContextStack.entries[0], nullptr);
    EXPECT_EQ(g_ContextStack.entries[3], Fake(48));
    while (g_ContextStack.count > 0)
        ContextStack_Pop();
    ContextStack_Pop();  // empty: stays empty
    EXPECT_EQ(g_ContextStack.count, 0);
    EXPECT_EQ(ContextStack_Top(), nullptr);
    {
        ContextStackScope scope(Fake(24));
        EXPECT_EQ(ContextStack_Top(), Fake(24));
    }
    EXPECT_EQ(g_ContextStack.count, 0);
    g_ObjectSettings.collectorSwitch = false;
}

// A copy of an object reference reports the receiving object: the global object for a global
// slot, the object whose property is set; null with the switch clear.
TEST(ContextStack, CopiesReportTheReceivingObject)
{
    static std::vector<QXObjectBase*> s_holders;
    s_holders.clear();
    const auto saved = g_ScriptObjectHooks.note_reference;
    {
        ObjectWorld w;
        g_ObjectSettings.collectorSwitch = true;
        QXObjectBase* global = Variable_CreateGlobalObject();
        QXObjectBase* target = QXObjectBase::Alloc(0, VALUE_UNSET, false);
        QXObjectBase* held = QXObjectBase::Alloc(0, VALUE_UNSET, false);
        g_ScriptObjectHooks.note_reference = [](QXObjectBase*) { s_holders.push_back(ContextStack_Top()); };
        RValue v{};
        v.kind = VALUE_OBJECT;
        v.pObj = held;
        Variable_SetGlobalSlot(100000, ARRAY_INDEX_WHOLE, &v);
        target->SetPropertyValue("field", &v, 0);
        g_ObjectSettings.collectorSwitch = false;
        Variable_SetGlobalSlot(100001, ARRAY_INDEX_WHOLE, &v);
        g_ScriptObjectHooks.note_reference = saved;
        EXPECT_EQ(s_holders, (std::vector<QXObjectBase*>{global, target, nullptr}));
        EXPECT_EQ(g_ContextStack.count, 0);
        g_ObjectSettings.collectorSwitch = true;  // the shut-down frees every object
    }
    g_ObjectSettings.collectorSwitch = false;
}

// Appending moves a listed instance to the end (true) or adds a new one (false); the hand-over
// of A, B, C writes null, A, B and leaves C current, emptying the list.
TEST(WithList, AppendMovesAndTakeAllHandsOver)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("o")}));
    CInstance* a = Instance_Create(0, 0, 0);
    CInstance* b = Instance_Create(0, 0, 0);
    CInstance* c = Instance_Create(0, 0, 0);
    WithList_Reset();
    EXPECT_FALSE(WithList_AppendChecked(b));
    EXPECT_FALSE(WithList_AppendChecked(a));
    EXPECT_FALSE(WithList_AppendChecked(c));
    EXPECT_TRUE(WithList_AppendChecked(b));  // b moves to the end: a, c, b
    EXPECT_TRUE(WithList_AppendChecked(b));  // already last
    EXPECT_EQ(WithList_Count(), 3);
    WithList_Reset();
    EXPECT_EQ(WithList_Count(), 0);
    EXPECT_EQ(b->i_withlink.owner, nullptr);
    EXPECT_EQ(c->i_withlink.owner, nullptr);  // a middle instance is unlinked too

    for (CInstance* i : {c, a, b, c})  // c moves to the end: a, b, c
        WithList_Append(i);
    CInstance* array[4] = {a, a, a, a};
    CInstance* current = nullptr;
    CInstance** end = WithList_TakeAll(array, &current);
    EXPECT_EQ(end, array + 3);
    EXPECT_EQ(array[0], nullptr);
    EXPECT_EQ(array[1], a);
    EXPECT_EQ(array[2], b);
    EXPECT_EQ(current, c);
    EXPECT_EQ(WithList_Count(), 0);
    EXPECT_EQ(a->i_withlink.next, &a->i_withlink);
    EXPECT_FALSE(WithList_AppendChecked(a));
    {
        OutputCapture out;
        CheckInstances(1);
        EXPECT_TRUE(out.Contains("CheckInstances 1 is okay"));
    }
    EXPECT_DEATH(CheckInstances(2), "");
    WithList_Reset();
}
