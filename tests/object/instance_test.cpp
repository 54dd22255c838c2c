// tests/object/instance_test.cpp: instance defaults, binding, sprites, copying and the
// game-save record.
#include "core/rvalue.h"
#include "io/buffer.h"
#include "object/active_list.h"
#include "object/game_object.h"
#include "object/game_settings.h"
#include "object/instance.h"
#include "assets/sprite.h"
#include "object/variable_names.h"
#include "support/console_capture.h"
#include "support/object_world.h"

#include <gtest/gtest.h>

// Defaults after construction and binding; object -1 reads as 0 with no object.
TEST(Instance, DefaultsAndBinding)
{
    ObjectWorld w;
    datafile::Object o = TestObject("solid_thing");
    o.solid = true;
    o.depth = -5;
    o.persistent = true;
    ASSERT_TRUE(w.Load({o}));
    CInstance* i = Instance_Create(0, 4, 5);
    EXPECT_EQ(i->i_solid, 1);
    EXPECT_EQ(i->i_visible, 1);
    EXPECT_EQ(i->i_persistent, 1);
    EXPECT_EQ(i->i_depth, -5);
    EXPECT_EQ(i->i_xstart, 4);
    EXPECT_EQ(i->i_yprevious, 5);
    EXPECT_EQ(i->i_gravitydir, 270);
    EXPECT_EQ(i->i_timer[11], -1);
    EXPECT_EQ(i->i_imageblend, 0xFFFFFFu);
    EXPECT_EQ(i->kind, OBJKIND_INSTANCE);
    EXPECT_GE(i->tableIndex, 0);
    EXPECT_EQ(CInstance::GetAlarm(i, 12), -1);
    CInstance::SetAlarm(i, 12, 3);
    CInstance* none = Instance_Create(-1, 0, 0);
    EXPECT_EQ(none->i_objindex, 0);
    EXPECT_EQ(none->i_object, nullptr);
    EXPECT_EQ(Object_Get(0)->ownInstances.count, 1);
}

// Changing the sprite keeps the image index only while it is below the frame count; equal
// scales leave the box clean.
TEST(Instance, SpriteAndScaleSetters)
{
    ObjectWorld w;
    Sprite_Free();
    Sprite_Get(Sprite_AddEmpty())->numFrames = 3;
    Sprite_Get(Sprite_AddEmpty())->numFrames = 4;
    ASSERT_TRUE(w.Load({TestObject("o")}));
    CInstance* i = Instance_Create(0, 0, 0);
    i->i_imageindex = 3.7f;
    CInstance::SetSprite(i, 1);
    EXPECT_EQ(i->i_imageindex, 3.7f);
    CInstance::SetSprite(i, 0);
    EXPECT_EQ(i->i_imageindex, 0);
    i->i_bboxdirty = 0;
    CInstance::SetImageXScale(i, 1);
    EXPECT_EQ(i->i_bboxdirty, 0);
    Sprite_Free();
}

// A copy takes the variables, path position and alarms but keeps its path anchor.
TEST(Instance, Copy)
{
    ObjectWorld w(4);
    ASSERT_TRUE(w.Load({TestObject("o")}));
    CInstance* src = Instance_Create(0, 1, 2);
    src->i_pathposition = 0.5f;
    src->i_pathxstart = 9;
    src->i_timer[3] = 8;
    rvalue_set_real(src->SlotCell(2), 42);
    CInstance* dst = Instance_Create(0, 0, 0);
    CInstance::Copy(dst, src, true);
    EXPECT_EQ(dst->i_pathposition, 0.5f);
    EXPECT_EQ(dst->i_pathxstart, 0);
    EXPECT_EQ(dst->i_timer[3], 8);
    EXPECT_EQ(dst->SlotCell(2)->val, 42);
    EXPECT_EQ(Object_Get(0)->ownInstances.count, 2);
}

// The game-save record round-trips; a different variable count warns and still restores.
TEST(Instance, SaveStateRoundTrip)
{
    ObjectWorld w(3);
    ASSERT_TRUE(w.Load({TestObject("a"), TestObject("b")}));
    CInstance* src = Instance_Create(1, 12.5f, -3);
    src->i_timer[5] = 17;
    src->i_pathscale = 2;
    src->i_timelinerunning = 1;
    rvalue_set_real(src->SlotCell(1), 6);
    Buffer_Standard buffer(16, buffer_grow, 1);
    CInstance::SaveState(src, &buffer);
    // 64 fixed items of 4 bytes, the slot count, and three values (unset, number, unset).
    EXPECT_EQ(buffer.m_UsedSize, 64 * 4 + 4 + 4 + 12 + 4);

    g_ObjectSettings.instanceVarCount = 2;  // the running game has another count now
    CInstance* dst = Instance_Create(0, 0, 0);
    buffer.Seek(buffer_seek_start, 0);
    OutputCapture out;
    CInstance::LoadState(dst, &buffer, true);
    EXPECT_TRUE(out.Contains("WARNING! game_load variable mismatch - unpredictable results!"));
    EXPECT_EQ(dst->i_id, src->i_id);
    EXPECT_EQ(dst->i_objindex, 1);
    EXPECT_EQ(dst->i_x, 12.5f);
    EXPECT_EQ(dst->i_timer[5], 17);
    EXPECT_EQ(dst->i_pathscale, 2);
    EXPECT_EQ(dst->i_timelinerunning, 1);
    EXPECT_EQ(dst->SlotCell(1)->val, 6);
    EXPECT_EQ(Object_Get(1)->ownInstances.count, 2);
}

// Variables added by name at run time, in slots past the game's instance variables, are saved
// and loaded back; the count only warns when the save holds fewer slots than the game, or
// slots that no name of this run reaches.
TEST(Instance, SaveKeepsVariablesAddedByName)
{
    ObjectWorld w(2);
    ASSERT_TRUE(w.Load({TestObject("a")}));
    Variable_InitTables(0, 2, 0);
    Variable_SetName("hp", VARKIND_INSTANCE, 0);
    Variable_SetName("speed_max", VARKIND_INSTANCE, 1);
    CInstance* src = Instance_Create(0, 0, 0);
    const int32_t added = Variable_SlotOfOrAdd(src, "added_later");
    ASSERT_EQ(added, 2);
    rvalue_set_real(src->SlotCell(0), 1);
    rvalue_set_real(src->SlotCell(added), 42);
    Buffer_Standard buffer(16, buffer_grow, 1);
    CInstance::SaveState(src, &buffer);
    EXPECT_EQ(src->PeekSlot(1), nullptr);  // saving makes no cell of a slot never set

    CInstance* dst = Instance_Create(0, 0, 0);
    buffer.Seek(buffer_seek_start, 0);
    {
        OutputCapture out;
        CInstance::LoadState(dst, &buffer, true);
        EXPECT_FALSE(out.Contains("variable mismatch")) << out.Text();
    }
    ASSERT_NE(dst->PeekSlot(added), nullptr);
    EXPECT_EQ(dst->PeekSlot(added)->val, 42);
    EXPECT_EQ(dst->PeekSlot(0)->val, 1);
    EXPECT_EQ(dst->PeekSlot(1), nullptr);

    // A game with four instance variables reading a save that holds three slots warns.
    g_ObjectSettings.instanceVarCount = 4;
    buffer.Seek(buffer_seek_start, 0);
    {
        OutputCapture out;
        CInstance::LoadState(Instance_Create(0, 0, 0), &buffer, true);
        EXPECT_TRUE(out.Contains("WARNING! game_load variable mismatch - unpredictable results!"));
    }
    Variable_ResetNames();
}
