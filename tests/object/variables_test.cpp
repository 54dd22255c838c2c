// tests/object/variables_test.cpp: builtin variable ids, access by id on self and targets,
// global variables and their save block, and the variable name tables.
#include "core/error.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "io/buffer.h"
#include "io/rvalue_serial.h"
#include "object/active_list.h"
#include "object/builtin_vars.h"
#include "object/data_image.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/string_map.h"
#include "object/variable_names.h"
#include "support/object_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

namespace {
// A number value.
RValue Number(double d)
{
    RValue v{};
    v.val = d;
    v.kind = VALUE_NUMBER;
    return v;
}

// Reads a variable of self as a number (NaN when no number came back).
double Read(QXObjectBase* self, const char* name, int32_t index = ARRAY_INDEX_WHOLE)
{
    RValue r{};
    r.kind = VALUE_UNDEFINED;
    Variable_GetSelf(self, BuiltinName_Find(name), index, &r);
    const double d = rvalue_is_real(&r) ? r.val : std::nan("");
    rvalue_destroy(&r);
    return d;
}

// Writes a number to a builtin variable of self.
bool Write(QXObjectBase* self, const char* name, double d, int32_t index = ARRAY_INDEX_WHOLE)
{
    RValue v = Number(d);
    return Variable_SetSelf(self, BuiltinName_Find(name), index, &v);
}
}  // namespace

// Ids are the registration positions: every builtin variable, in order, from 0.
TEST(BuiltinVars, IdsFollowRegistrationOrder)
{
    ObjectWorld w;
    const char* const names[] = {
        "x", "y", "xprevious", "yprevious", "xstart", "ystart", "hspeed", "vspeed", "direction", "speed", "friction",
        "gravity", "gravity_direction", "object_index", "id", "alarm", "solid", "visible", "persistent", "depth",
        "bbox_left", "bbox_right", "bbox_top", "bbox_bottom", "sprite_index", "image_index", "image_single",
        "image_number", "sprite_width", "sprite_height", "sprite_xoffset", "sprite_yoffset", "image_xscale",
        "image_yscale", "image_angle", "image_alpha", "image_blend", "image_speed", "mask_index", "path_index",
        "path_position", "path_positionprevious", "path_speed", "path_scale", "path_orientation", "path_endaction",
        "timeline_index", "timeline_position", "timeline_speed", "timeline_running", "timeline_loop", "async_load",
        "event_data", "phy_rotation", "phy_position_x", "phy_position_y", "phy_angular_velocity",
        "phy_linear_velocity_x", "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y", "phy_angular_damping",
        "phy_linear_damping", "phy_bullet", "phy_fixed_rotation", "phy_active", "phy_mass", "phy_inertia",
        "phy_com_x", "phy_com_y", "phy_speed", "phy_dynamic", "phy_kinematic", "phy_sleeping",
        "phy_position_xprevious", "phy_position_yprevious", "phy_collision_points", "phy_collision_x",
        "phy_collision_y", "phy_col_normal_x", "phy_col_normal_y", "display_aa", "delta_time", "webgl_enabled",
        "layer", "argument_relative", "argument", "argument0", "argument1", "argument2", "argument3", "argument4",
        "argument5", "argument6", "argument7", "argument8", "argument9", "argument10", "argument11", "argument12",
        "argument13", "argument14", "argument15", "argument_count", "debug_mode", "pointer_invalid", "pointer_null",
        "undefined", "room", "room_first", "room_last", "transition_kind", "transition_steps", "score", "lives",
        "health", "game_id", "game_guid", "game_display_name", "game_project_name", "game_save_id",
        "working_directory", "temp_directory", "program_directory", "instance_count", "instance_id", "room_width",
        "room_height", "room_caption", "room_speed", "room_persistent", "background_color", "background_showcolor",
        "background_colour", "background_showcolour", "background_visible", "background_foreground",
        "background_index", "background_x", "background_y", "background_width", "background_height",
        "background_htiled", "background_vtiled", "background_xscale", "background_yscale", "background_hspeed",
        "background_vspeed", "background_blend", "background_alpha", "view_enabled", "view_current", "view_visible",
        "view_xview", "view_yview", "view_wview", "view_hview", "view_xport", "view_yport", "view_wport",
        "view_hport", "view_angle", "view_hborder", "view_vborder", "view_hspeed", "view_vspeed", "view_object",
        "view_surface_id", "view_camera", "mouse_x", "mouse_y", "mouse_button", "mouse_lastbutton", "keyboard_key",
        "keyboard_lastkey", "keyboard_lastchar", "keyboard_string", "cursor_sprite", "show_score", "show_lives",
        "show_health", "caption_score", "caption_lives", "caption_health", "fps", "fps_real", "current_time",
        "current_year", "current_month", "current_day", "current_weekday", "current_hour", "current_minute",
        "current_second", "event_type", "event_number", "event_object", "event_action", "secure_mode",
        "error_occurred", "error_last", "application_surface", "font_texture_page_size", "os_type", "os_device",
        "os_version", "os_browser", "browser_width", "browser_height",
    };
    ASSERT_EQ(std::size(names), 209u);
    EXPECT_EQ(Variable_BuiltinCount(), 209);
    for (int32_t id = 0; id < int32_t(std::size(names)); id++) {
        EXPECT_EQ(BuiltinName_Find(names[id]), id) << names[id];
        EXPECT_STREQ(BuiltinName_Get(id), names[id]);
    }
    EXPECT_EQ(BuiltinName_Find("not_a_variable"), -1);
    EXPECT_STREQ(BuiltinName_Get(500), "<unknown built-in variable>");
}

// Read-only writes answer false and change nothing; writable ones follow their rules.
TEST(BuiltinVars, InstanceVariables)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("o")}));
    CInstance* i = Instance_Create(0, 10, 20);
    EXPECT_FALSE(Write(i, "id", 5));
    EXPECT_FALSE(Write(i, "object_index", 3));
    EXPECT_FALSE(Write(i, "phy_speed", 3));
    EXPECT_EQ(Read(i, "id"), 100000);
    EXPECT_TRUE(Write(i, "alarm", 5, 12));
    EXPECT_EQ(i->i_timer[0], 5);
    EXPECT_EQ(Read(i, "alarm", -1), 5);
    EXPECT_TRUE(Write(i, "visible", -1));
    EXPECT_EQ(i->i_visible, 1);
    EXPECT_TRUE(Write(i, "visible", 0.4));
    EXPECT_EQ(i->i_visible, 0);
    EXPECT_TRUE(Write(i, "image_blend", 255.9));
    EXPECT_EQ(i->i_imageblend, 255u);
    EXPECT_TRUE(Write(i, "speed", 5));
    EXPECT_TRUE(Write(i, "direction", 90));
    EXPECT_EQ(i->i_hspeed, 0);
    EXPECT_EQ(i->i_vspeed, -5);
    EXPECT_TRUE(Write(i, "direction", 450));
    EXPECT_EQ(Read(i, "direction"), 90);
    EXPECT_TRUE(Write(i, "path_position", 1.5));
    EXPECT_EQ(Read(i, "path_position"), 1);
    EXPECT_TRUE(Write(i, "x", 3));
    EXPECT_EQ(i->i_x, 3);
    EXPECT_EQ(i->i_bboxdirty, 1);
    EXPECT_TRUE(Write(i, "depth", 7));
    EXPECT_EQ(Frame_DepthChangeQueue()->count, 1);
    EXPECT_TRUE(Write(i, "image_single", 2));
    EXPECT_EQ(Read(i, "image_single"), 2);
    EXPECT_TRUE(Write(i, "sprite_index", 1.6));  // truncated, not rounded
    EXPECT_EQ(i->i_spriteindex, 1);
    EXPECT_TRUE(Write(i, "sprite_index", -0.7));
    EXPECT_EQ(i->i_spriteindex, 0);
    EXPECT_EQ(i->i_imagespeed, 0);
    EXPECT_TRUE(std::isnan(Read(i, "room_speed")));
}

// Slot variables on self, on targets, and on object bases without slots.
TEST(BuiltinVars, SlotVariablesById)
{
    ObjectWorld w(4);
    ASSERT_TRUE(w.Load({TestObject("parent"), TestObject("child", {}, 0), TestObject("lonely")}));
    CInstance* p = Instance_Create(0, 0, 0);
    CInstance* c = Instance_Create(1, 0, 0);
    RValue seven = Number(7);
    EXPECT_TRUE(Variable_SetOther(0, 100002, ARRAY_INDEX_WHOLE, &seven));
    for (CInstance* i : {p, c}) {
        RValue r{};
        r.kind = VALUE_UNDEFINED;
        EXPECT_TRUE(Variable_GetSelf(i, 100002, ARRAY_INDEX_WHOLE, &r));
        EXPECT_EQ(r.val, 7);
    }
    RValue untouched = Number(-1);
    EXPECT_FALSE(Variable_GetOther(2, 100002, ARRAY_INDEX_WHOLE, &untouched));
    EXPECT_EQ(untouched.val, -1);
    EXPECT_FALSE(Variable_GetObjectSlot(-1, 2, ARRAY_INDEX_WHOLE, &untouched));

    // A never-written slot reads unset.
    RValue r{};
    r.kind = VALUE_UNDEFINED;
    Variable_GetSelf(p, 100003, ARRAY_INDEX_WHOLE, &r);
    EXPECT_EQ(rvalue_kind(&r), VALUE_UNSET);

    // Writing an object with no instances reports the error and returns (the process goes on);
    // the plain-slot form is silent.
    EXPECT_FALSE(Variable_SetOther(2, 100001, ARRAY_INDEX_WHOLE, &seven));
    EXPECT_NE(std::string(Error_GetLastError()).find("Unable to find any instance for object index '2' name 'lonely'"),
              std::string::npos);
    Error_SetReportsSuppressed(false);
    EXPECT_TRUE(Variable_SetObjectSlot(2, 1, ARRAY_INDEX_WHOLE, &seven));
    EXPECT_STREQ(Variable_TargetObjectName(c->i_id), "child");
    EXPECT_STREQ(Variable_TargetObjectName(-4), "<unknown_object>");
}

// An object base without slots stores nothing, yet a write answers true.
TEST(BuiltinVars, ZeroSlotObjectsStoreNothing)
{
    ObjectWorld w(0);
    ASSERT_TRUE(w.Load({TestObject("o")}));
    CInstance* i = Instance_Create(0, 0, 0);
    RValue seven = Number(7);
    EXPECT_TRUE(Variable_SetSelf(i, 100000, ARRAY_INDEX_WHOLE, &seven));
    EXPECT_TRUE(Variable_SetOther(0, 100000, ARRAY_INDEX_WHOLE, &seven));
    EXPECT_EQ(i->map, nullptr);
    RValue r = Number(1);
    EXPECT_FALSE(Variable_GetSelf(i, 100000, ARRAY_INDEX_WHOLE, &r));
}

// error_last takes the string it is given by reference, keeps it after the value is gone, and
// gives it back as a copy; a value that is not a string leaves no text.
TEST(BuiltinVars, ErrorLastSharesTheStringItIsGiven)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("o")}));
    const std::string before = Error_GetLastError();
    const int32_t id = BuiltinName_Find("error_last");
    RValue text{};
    RValue_InitString(&text, "set by a script");
    RefString* record = text.pStr;
    EXPECT_TRUE(Variable_SetSelf(nullptr, id, ARRAY_INDEX_WHOLE, &text));
    EXPECT_EQ(record->m_refcount, 2);
    rvalue_destroy(&text);
    EXPECT_EQ(record->m_refcount, 1);
    RValue r{};
    r.kind = VALUE_UNDEFINED;
    EXPECT_TRUE(Variable_GetSelf(nullptr, id, ARRAY_INDEX_WHOLE, &r));
    ASSERT_EQ(rvalue_kind(&r), VALUE_STRING);
    EXPECT_STREQ(r.pStr->m_text, "set by a script");
    EXPECT_NE(r.pStr, record);  // the reader gets its own copy
    rvalue_destroy(&r);
    RValue n = Number(3);
    EXPECT_TRUE(Variable_SetSelf(nullptr, id, ARRAY_INDEX_WHOLE, &n));
    EXPECT_STREQ(Error_GetLastError(), "");
    Error_SetLastError(before.c_str());
}

// The save block of three globals 1, "a" and unset with untouched flags.
TEST(Globals, SaveBlockBytes)
{
    ObjectWorld w(2, 3);
    Variable_CreateGlobalObject();
    Variable_InitGlobalSlots();
    RValue one = Number(1), a{};
    RValue_InitString(&a, "a");
    Variable_SetGlobalSlot(100000, ARRAY_INDEX_WHOLE, &one);
    Variable_SetGlobalSlot(100001, ARRAY_INDEX_WHOLE, &a);
    rvalue_destroy(&a);
    EXPECT_EQ(Variable_GlobalObject()->SlotCell(0)->flags, 7u);

    Buffer_Standard saved(64, buffer_grow, 1);
    Variable_SaveGlobals(&saved);
    Buffer_Standard expected(64, buffer_grow, 1);
    RValue three = Number(3), ten = Number(10000), zero = Number(0), unset{};
    unset.kind = VALUE_UNSET;
    expected.Write(buffer_s32, &three);
    rvalue_write_to_buffer(&one, &expected);
    RValue_InitString(&a, "a");
    rvalue_write_to_buffer(&a, &expected);
    rvalue_destroy(&a);
    rvalue_write_to_buffer(&unset, &expected);
    expected.Write(buffer_s32, &ten);
    for (int k = 0; k < 10000; k++)
        expected.Write(buffer_s32, &zero);
    ASSERT_EQ(saved.m_UsedSize, expected.m_UsedSize);
    EXPECT_EQ(saved.m_UsedSize, 4 + 12 + 4 + 2 + 4 + 4 + 40000);
    EXPECT_EQ(std::memcmp(saved.m_pAlignedData, expected.m_pAlignedData, size_t(saved.m_UsedSize)), 0);

    // Reading it back restores the values; a block without flags leaves no flag table.
    Variable_SetGlobalSlot(100000, ARRAY_INDEX_WHOLE, &three);
    saved.Seek(buffer_seek_start, 0);
    EXPECT_TRUE(Variable_LoadGlobals(&saved));
    RValue r{};
    r.kind = VALUE_UNDEFINED;
    EXPECT_TRUE(Variable_GetGlobalSlot(100000, ARRAY_INDEX_WHOLE, &r));
    EXPECT_EQ(r.val, 1);
    EXPECT_EQ(Variable_DeclaredGlobalCount(), 10000);
    EXPECT_FALSE(Variable_IsDeclaredGlobal(100000));
}

// A flag count the block cannot hold is refused at once, whatever it claims.
TEST(Globals, LoadRefusesFlagCountsBeyondTheBytes)
{
    ObjectWorld w(2, 0);
    Variable_CreateGlobalObject();
    Variable_InitGlobalSlots();
    for (const int32_t claimed : {50000000, 2147483647, -5, 3}) {
        Buffer_Standard block(16, buffer_fixed, 1);
        RValue zero = Number(0), count = Number(claimed);
        block.Write(buffer_s32, &zero);   // no global values
        block.Write(buffer_s32, &count);  // the flags' length
        block.Write(buffer_s32, &zero);   // room for two flags only
        block.Write(buffer_s32, &zero);
        block.Seek(buffer_seek_start, 0);
        EXPECT_FALSE(Variable_LoadGlobals(&block)) << claimed;
        EXPECT_EQ(Variable_DeclaredGlobalCount(), 10000) << claimed;  // left as it was
    }
}

// Scoped access: deletion answers true when no scope holds the variable and false for a cell
// whose flags forbid it; a first write gives the deletable flags word 7.
TEST(Globals, ScopedAccess)
{
    ObjectWorld w(2, 3);
    Variable_CreateGlobalObject();
    EXPECT_TRUE(Variable_DeleteScoped(100001, ARRAY_INDEX_WHOLE));
    RValue five = Number(5);
    Variable_SetScoped(100001, ARRAY_INDEX_WHOLE, &five);
    RValue r{};
    r.kind = VALUE_UNDEFINED;
    EXPECT_TRUE(Variable_GetScoped(100001, ARRAY_INDEX_WHOLE, &r));
    EXPECT_EQ(r.val, 5);
    Variable_GlobalObject()->SlotCell(1)->flags = 0;
    EXPECT_FALSE(Variable_DeleteScoped(100001, ARRAY_INDEX_WHOLE));
    Variable_GlobalObject()->SlotCell(1)->flags = 7;
    EXPECT_TRUE(Variable_DeleteScoped(100001, ARRAY_INDEX_WHOLE));
    Variable_GetScoped(100001, ARRAY_INDEX_WHOLE, &r);
    EXPECT_EQ(rvalue_kind(&r), VALUE_UNSET);
}

// Growth points of the text map: 77 names keep 128 buckets, the 78th doubles first.
TEST(StringMap, GrowthAndKeyIdentity)
{
    StringMap m{};
    StringMap_Init(&m);
    std::vector<std::string> names;
    for (int k = 0; k < 78; k++)
        names.push_back("name" + std::to_string(k));
    for (int k = 0; k < 77; k++)
        StringMap_Insert(&m, names[size_t(k)].c_str(), k);
    EXPECT_EQ(m.capacity, 128);
    StringMap_Insert(&m, names[77].c_str(), 77);
    EXPECT_EQ(m.capacity, 256);
    for (int k = 0; k < 78; k++) {
        int32_t v = -1;
        EXPECT_TRUE(StringMap_Find(&m, names[size_t(k)].c_str(), &v));
        EXPECT_EQ(v, k);
    }
    // The same text object replaces; an equal text in another buffer adds an entry.
    const std::string again = names[3];
    StringMap_Insert(&m, names[3].c_str(), 300);
    StringMap_Insert(&m, again.c_str(), 301);
    EXPECT_EQ(m.count, 79);
    int32_t v;
    EXPECT_TRUE(StringMap_Find(&m, "name3", &v));
    EXPECT_EQ(v, 300);
    StringMap_Free(&m);
}

// The empty key hashes to the empty-bucket mark: it must still be found once inserted.
TEST(StringMap, EmptyKey)
{
    StringMap m{};
    StringMap_Init(&m);
    StringMap_Insert(&m, "", 7);
    int32_t v = -1;
    EXPECT_TRUE(StringMap_Find(&m, "", &v));
    EXPECT_EQ(v, 7);
    EXPECT_EQ(m.count, 1);
    StringMap_Free(&m);
}

// Name tables: slots beyond the tables, global slots from the data checked, unknown names.
TEST(VariableNames, SetNameAndGetName)
{
    ObjectWorld w;
    g_VariableNewTables = true;
    Variable_InitTables(2, 2, 0);
    EXPECT_EQ(Variable_SetName("arguments", -1, 10000000), 10100000);
    EXPECT_STREQ(Variable_GetName(nullptr, -1, 10100000), "arguments");
    EXPECT_EQ(Variable_SetName("score_g", -5, 1), 100001);
    EXPECT_EQ(Variable_SetName("far_g", -5, 1000000), -1);
    EXPECT_EQ(Variable_SetName("neg_g", -5, -3), -1);
    EXPECT_STREQ(Variable_GetName(nullptr, -5, 100001), "score_g");
    EXPECT_STREQ(Variable_GetName(nullptr, -5, 100002), "<unknown variable>");
    EXPECT_STREQ(Variable_GetName("nocode", -7, 100000), "<unknown variable>");
    EXPECT_EQ(Variable_SetName("score_g", -6, 0), 100001);
    EXPECT_EQ(Variable_SetName("x", -6, 0), 0);
    g_VariableNewTables = false;
    EXPECT_EQ(Variable_FindOrAdd("x"), 0);
    const int32_t id = Variable_FindOrAdd("brand_new");
    EXPECT_GE(id, 100000);
    EXPECT_EQ(Variable_FindOrAdd("brand_new"), id);
}

// The global name table as scripts see it through slots: a name is found at its lowest
// position, a name added fills the first empty position before any is appended, a slot the
// data names again re-files the name it held, and thousands of added names keep their slots.
TEST(VariableNames, GlobalTableFindsLowestAndFillsGapsFirst)
{
    ObjectWorld w;
    QXObjectBase* global = Variable_CreateGlobalObject();
    g_VariableNewTables = true;
    Variable_InitTables(6, 2, 0);
    EXPECT_EQ(Variable_SetName("lives", -5, 4), 100004);
    EXPECT_EQ(Variable_SetName("score", -5, 2), 100002);
    EXPECT_EQ(Variable_SetName("lives", -5, 1), 100001);
    EXPECT_EQ(Variable_SlotOf(global, "lives"), 1);
    EXPECT_EQ(Variable_SlotOf(global, "absent"), -1);
    EXPECT_EQ(Variable_SlotOfOrAdd(global, "first_added"), 0);  // the gaps below the count first
    EXPECT_EQ(Variable_SlotOfOrAdd(global, "second_added"), 3);
    EXPECT_EQ(Variable_SlotOfOrAdd(global, "third_added"), 5);  // then past the count
    EXPECT_EQ(Variable_SlotOfOrAdd(global, "score"), 2);
    EXPECT_EQ(Variable_SetName("coins", -5, 1), 100001);  // "lives" is left at 4 only
    EXPECT_EQ(Variable_SlotOf(global, "lives"), 4);
    EXPECT_EQ(Variable_SlotOf(global, "coins"), 1);
    for (int k = 0; k < 20000; k++)
        ASSERT_EQ(Variable_SlotOfOrAdd(global, ("name_" + std::to_string(k)).c_str()), 6 + k);
    EXPECT_EQ(Variable_SlotOf(global, "name_12345"), 6 + 12345);
    EXPECT_STREQ(Variable_GetName(nullptr, -5, 100000 + 6 + 19999), "name_19999");
    g_VariableNewTables = false;
}

// The locals block of the function chunk names locals per code entry; a count past the data
// is refused.
TEST(VariableNames, CodeLocals)
{
    ObjectWorld w;
    g_VariableNewTables = true;
    // Texts at 64.. ; the block at 0: N = 1, {count 2, code name, {0, "i"}, {1, "total"}}.
    std::vector<uint8_t> bytes(96, 0);
    auto put = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    auto text = [&](size_t at, const char* t) { std::memcpy(&bytes[at], t, std::strlen(t) + 1); };
    put(0, 1);
    put(4, 2);
    put(8, 64);
    put(12, 0);
    put(16, 80);
    put(20, 1);
    put(24, 84);
    text(64, "gml_Script_sum");
    text(80, "i");
    text(84, "total");
    DataImage image{bytes.data(), bytes.size(), nullptr};
    ASSERT_TRUE(Variable_ReadCodeLocals(&image, 0));
    EXPECT_STREQ(Variable_GetName("gml_Script_sum", -7, 100001), "total");
    EXPECT_STREQ(Variable_GetName("gml_Script_sum", -12, 100002), "<unknown variable>");
    put(4, 0x10000000u);
    DataImage bad{bytes.data(), bytes.size(), nullptr};
    EXPECT_FALSE(Variable_ReadCodeLocals(&bad, 0));
    EXPECT_STREQ(Variable_GetName("gml_Script_sum", -7, 100000), "i");  // the old table stays
    g_VariableNewTables = false;
}
