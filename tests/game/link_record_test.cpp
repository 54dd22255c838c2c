// tests/game/link_record_test.cpp: the compiled game's link record against a data file with its
// 3,052 code entries: every variable record and builtin reference bound, entries run by index,
// an unknown builtin refusing the load, and the list of entries still to build.
#include "game_fixture.h"

#include "core/builtin_table.h"
#include "object/builtin_vars.h"
#include "object/code.h"
#include "object/variable_names.h"
#include "runner/link_record.h"

#include <cstring>
#include <set>

// Ties the compiled game's tables to a loaded data file in three tests. The first walks the
// variable records, builtin references and code entries after a full load, then calls two scripts
// through entries it looked up by name. The second searches for a builtin that find_function can't
// resolve and expects the load to fail with that name on the console. The third loads no game and
// compares the pending names with the static code table.
TEST_F(GameTest, EveryRecordIsBound)
{
    ASSERT_TRUE(LoadGame());
    EXPECT_EQ(Code_CompiledCount(), kGameCodeEntryCount);
    EXPECT_EQ(kGameGlobalCount, 453);
    EXPECT_EQ(kGameInstanceCount, 328);
    EXPECT_EQ(kGameVariableRecordCount, 833);
    EXPECT_EQ(int32_t(bf::kCount), 178);
    std::set<std::string> names;
    for (int32_t i = 0; i < kGameVariableRecordCount; ++i) {
        const CompiledVariableRef& r = g_GameVariables[i];
        EXPECT_TRUE(names.insert(r.name).second) << "twice: " << r.name;
        // Three names past the slot records are not looked up as builtins. Of these,
        // tmp_shader_params must still have a slot id of 100000 or more, while os_type and
        // os_version get only the duplicate check above.
        const bool builtin = i >= kGameSlotCount && std::strcmp(r.name, "tmp_shader_params") != 0 &&
                             std::strcmp(r.name, "os_type") != 0 && std::strcmp(r.name, "os_version") != 0;
        if (builtin) {
            // The fixture stands in for variables no area provides yet.
            const int32_t standIn = BuiltinName_Find((std::string("sq_test_") + r.name).c_str());
            EXPECT_TRUE(r.id == BuiltinName_Find(r.name) || (standIn >= 0 && r.id == standIn)) << r.name;
        } else if (i < kGameSlotCount || std::strcmp(r.name, "tmp_shader_params") == 0) {
            EXPECT_GE(r.id, 100000) << r.name;
        }
        // Order restarts where the instance names begin, so record 453 is not compared with record
        // 452, the last global.
        if (i > 0 && i != kGameGlobalCount && i < kGameSlotCount) {  // each group alphabetical
            EXPECT_LT(std::strcmp(g_GameVariables[i - 1].name, r.name), 0) << r.name;
        }
    }
    // The generated slot constants must agree with the lookup by name, or code using gv:: and iv::
    // would reach another variable's cell.
    EXPECT_EQ(Variable_FindInstanceSlot("is_spanish"), gv::is_spanish);
    EXPECT_EQ(Variable_FindInstanceSlot("value"), iv::value);
    for (int32_t i = 0; i < bf::kCount; ++i) {
        int32_t n = -1;
        // A missing name ends the test here, because n would stay -1 and the index comparison
        // would mean nothing.
        ASSERT_TRUE(find_function(g_GameBuiltins[i].name, &n));
        EXPECT_EQ(g_GameBuiltins[i].index, n) << g_GameBuiltins[i].name;
    }
    // Entry i of the data file runs entry i of the table.
    for (int32_t i = 0; i < kGameCodeEntryCount; ++i)
        ASSERT_STREQ(Code_CompiledEntry(i)->name, g_GameCodeTable[i].name);
    EXPECT_STREQ(g_GameCodeTable[262].name, "cll_Object_obj_global_Create_0");
    EXPECT_STREQ(g_GameCodeTable[580].name, "Timeline_tml_bounce_0");
    EXPECT_STREQ(g_GameCodeTable[588].name, "cll_Room_rm_company_logo_Create");
    int32_t nameEntry = -1, playEntry = -1;
    // Entry 262 is the first object event checked above, so the search for the two scripts covers
    // entries 0 to 261.
    for (int32_t i = 0; i < 262; ++i) {
        if (std::strcmp(g_GameCodeTable[i].name, "cll_Script_save_file_name") == 0)
            nameEntry = i;
        if (std::strcmp(g_GameCodeTable[i].name, "cll_Script_audio_play_sound_2") == 0)
            playEntry = i;
    }
    // Both indices are used to fetch an entry below, so a name that was not found must stop the
    // test while its index is still -1.
    ASSERT_GE(nameEntry, 0);
    ASSERT_GE(playEntry, 0);
    RValue_SetString(self->SlotCell(gv::str_temp_file_name), "Spory_Quon_Temp");
    EXPECT_EQ(CallText(Code_CompiledEntry(nameEntry)->script, {"0"}), "Spory_Quon_Temp");
    Answer() = 7;
    EXPECT_EQ(CallReal(Code_CompiledEntry(playEntry)->script, {8, 1, 0}), 7);
}

TEST_F(GameTest, AnUnknownBuiltinFailsTheLoadByName)
{
    ASSERT_TRUE(Load(BasicGame()));
    std::string absent;
    // Stops at the first unresolved name; one is enough to make the load fail.
    for (int32_t i = 0; i < bf::kCount && absent.empty(); ++i) {
        int32_t n = -1;
        if (!find_function(g_GameBuiltins[i].name, &n))
            absent = g_GameBuiltins[i].name;
    }
    Restart();
    if (absent.empty())
        GTEST_SKIP() << "every builtin the game calls is registered";
    // Must exist before the load so that it catches the message printed during it.
    ConsoleRecord record;
    EXPECT_FALSE(LoadGame(absent));
    EXPECT_TRUE(record.Contains("Unable to find function " + absent)) << record.Text();
}

TEST(GameCode, PendingEntriesAreListed)
{
    std::set<std::string> table;
    for (int32_t i = 0; i < kGameCodeEntryCount; ++i)
        EXPECT_TRUE(table.insert(g_GameCodeTable[i].name).second) << "twice: " << g_GameCodeTable[i].name;
    // A pending name that matches no table entry, such as a misspelt one, fails here; the number
    // still pending is only printed and never fails the test.
    for (int32_t i = 0; i < GameCode_PendingCount(); ++i)
        EXPECT_EQ(table.count(GameCode_PendingName(i)), 1u) << GameCode_PendingName(i);
    EXPECT_EQ(table.count("cll_Script_save_file_name"), 1u);
    std::printf("%d of %d code entries still to build (game_pending_code lists them)\n", GameCode_PendingCount(),
                kGameCodeEntryCount);
}
