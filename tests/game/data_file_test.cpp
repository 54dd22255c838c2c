// tests/game/data_file_test.cpp: the game's own data file (built from content/) against the
// compiled game: every code-table entry bound where its name says, the link record complete
// against the objects' event tables, the scripts at their indices, and every asset index the
// game's code uses present under its name.
#include "game_fixture.h"

#include "assets/background.h"
#include "assets/font.h"
#include "assets/sprite.h"
#include "audio/audio_system.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "graphics/shader_table.h"
#include "object/active_list.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/path.h"
#include "object/script.h"
#include "object/variable_names.h"
#include "runner/room.h"
#include "runner/room_table.h"
#include "runner/timeline.h"
#include "scripts/audio/sound_lists.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>
#include <vector>

namespace {
// The built file's bytes.
std::vector<uint8_t> GameFile()
{
    std::ifstream in(SQ_GAME_DATA, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The event type of a kind in a code-table name.
int32_t EventType(const std::string& kind)
{
    static const std::map<std::string, int32_t> kinds = {{"Create", 0}, {"Destroy", 1}, {"Alarm", 2}, {"Step", 3},
                                                          {"Collision", 4}, {"Mouse", 6}, {"Other", 7}, {"Draw", 8}};
    return kinds.at(kind);
}

// An object event's code-table name split into object, event type and subtype; false for other
// names (reserved entries).
bool SplitEvent(const std::string& name, std::string& object, int32_t& type, int32_t& subtype)
{
    const std::string prefix = "cll_Object_";
    if (name.rfind(prefix, 0) != 0)
        return false;
    for (const char* kind : {"Create", "Destroy", "Alarm", "Step", "Collision", "Mouse", "Other", "Draw"}) {
        const size_t at = name.rfind(std::string("_") + kind + "_");
        if (at == std::string::npos || at < prefix.size())
            continue;
        object = name.substr(prefix.size(), at - prefix.size());
        type = EventType(kind);
        subtype = std::stoi(name.substr(at + std::strlen(kind) + 2));
        return true;
    }
    return false;
}

// A room-code name split into room and instance id (-1 for the room's own creation code); false
// for other names.
bool SplitRoomCode(const std::string& name, std::string& room, int32_t& id)
{
    const std::string own = "cll_Room_", instance = "cll_RoomCC_", suffix = "_Create";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string body = name.substr(0, name.size() - suffix.size());
    if (body.rfind(own, 0) == 0) {
        room = body.substr(own.size());
        id = -1;
        return true;
    }
    const size_t last = body.rfind('_');
    if (body.rfind(instance, 0) != 0 || last == std::string::npos || last < instance.size())
        return false;
    room = body.substr(instance.size(), last - instance.size());
    id = std::stoi(body.substr(last + 1));
    return true;
}

// The index of the code-table entry that a code object runs, or -1.
int32_t EntryOf(const CCode* code)
{
    return code && code->compiled ? int32_t(code->compiled - g_GameCodeTable) : -1;
}
}  // namespace

class GameDataFileTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        const std::vector<uint8_t> file = GameFile();
        ASSERT_FALSE(file.empty()) << "no game data file at " << SQ_GAME_DATA;
        ASSERT_TRUE(LoadGameBytes(file));
    }
};

// Objects: 63 at their indices, every object event of the code table bound to its object, the
// parent and the persistent controllers.
TEST_F(GameDataFileTest, ObjectEventsAreBoundToTheirEntries)
{
    ASSERT_EQ(Object_Count(), 63);
    const std::pair<int32_t, const char*> named[] = {
        {kObjGlobal, "obj_global"},         {kObjCompanyLogo, "obj_company_logo"}, {kObjMenu, "obj_menu"},
        {kObjMenuItem, "obj_menu_item"},    {kObjButton, "obj_button"},            {kObjDialog, "obj_dialog"},
        {kObjHud, "obj_hud"},               {kObjProjection, "obj_projection"},    {kObjInGameInput, "obj_in_game_input"},
        {kObjBackground, "obj_background"}, {39, "obj_player"},                    {62, "obj_snow_wall_short"}};
    for (const auto& [index, name] : named)
        EXPECT_STREQ(Object_GetName(index), name) << index;
    EXPECT_EQ(Object_Get(kObjButton)->parentIndex, kObjMenuItem);
    for (int32_t i = 0; i < Object_Count(); ++i) {
        const bool persistent = i == kObjGlobal || i == kObjInGameInput;
        EXPECT_EQ((Object_Get(i)->flags & OBJFLAG_PERSISTENT) != 0, persistent) << Object_GetName(i);
    }
    int32_t bound = 0;
    for (int32_t i = 262; i < 580; ++i) {
        std::string name;
        int32_t type, subtype;
        if (!SplitEvent(g_GameCodeTable[i].name, name, type, subtype))
            continue;  // a reserved entry
        const int32_t object = Object_FindByName(name.c_str());
        ASSERT_GE(object, 0) << g_GameCodeTable[i].name;
        CEvent* ev = Object_Get(object)->GetEvent(type, subtype);
        ASSERT_NE(ev, nullptr) << g_GameCodeTable[i].name;
        EXPECT_EQ(EntryOf(ev->code), i) << g_GameCodeTable[i].name;
        bound++;
    }
    int32_t events = 0;
    for (int32_t o = 0; o < Object_Count(); ++o)
        for (const EventTypeTable& table : Object_Get(o)->eventTable)
            for (int32_t k = 0; k < table.count; ++k)
                events += table.events[k] && table.events[k]->owner ? 1 : 0;
    EXPECT_EQ(events, bound);  // no event without its code-table entry
}

// The link record against the event tables of the game's objects: each event they give is a named
// code-table entry bound to its object; the entries and variable records that stay reserved are
// those that no description of the game names.
TEST_F(GameDataFileTest, TheLinkRecordIsComplete)
{
    const std::pair<const char*, const char*> events[] = {
        {"obj_global", "Create_0 Alarm_0 Alarm_1 Alarm_2 Alarm_3 Alarm_4 Alarm_5 Step_0 Step_1 Step_2 Other_2 "
                       "Other_3 Other_4 Other_5 Draw_64 Draw_73"},
        {"obj_company_logo", "Alarm_0 Step_0 Mouse_56 Other_4 Draw_0"},
        {"obj_menu", "Create_0 Mouse_56 Other_4 Other_5 Draw_0"},
        {"obj_menu_item", ""},
        {"obj_button", "Create_0 Alarm_0 Alarm_1 Step_0 Step_1 Other_4 Other_10 Other_11 Other_12 Draw_0 Draw_73"},
        {"obj_menu_image", "Create_0 Step_0 Draw_0"},
        {"obj_menu_text", "Create_0 Step_0 Draw_0"},
        {"obj_menu_text_edit", "Create_0 Destroy_0 Alarm_0 Step_0 Other_5 Draw_0"},
        {"obj_dialog", "Create_0 Destroy_0 Draw_0"},
        {"obj_model_viewer", "Create_0 Step_0 Other_4 Other_5 Other_10 Draw_0"},
        {"obj_hud", "Create_0 Alarm_0 Alarm_1 Step_0 Step_1 Other_4 Other_10 Draw_0"},
        {"obj_projection", "Create_0 Step_1 Step_2 Other_4 Other_10 Draw_0 Draw_72 Draw_73"},
        {"obj_in_game_input", "Create_0 Step_0 Other_4 Draw_0"},
        {"obj_background", "Create_0 Other_4 Other_5 Other_10 Draw_0"},
        {"obj_grass_floor", "Create_0 Alarm_0 Alarm_1 Step_0 Other_4 Other_5 Other_10 Draw_0"},
        {"obj_snow_floor", "Create_0 Alarm_0 Alarm_1 Alarm_2 Step_0 Other_4 Other_5 Draw_0"},
        {"obj_small_rock", "Create_0 Alarm_0 Step_2 Other_4 Other_10 Draw_0"},
        {"obj_mushroom", "Create_0 Alarm_0 Step_0 Step_2 Other_4 Other_10 Draw_0"},
        {"obj_blue_flower", "Create_0 Alarm_0 Step_0 Step_2 Other_4 Other_10 Draw_0"},
        {"obj_tall_grass", "Create_0 Alarm_0 Step_0 Step_2 Other_4 Other_10 Draw_0"},
        {"obj_fallen_leaf", "Create_0 Alarm_0 Step_0 Step_2 Other_4 Other_10 Draw_0"},
        {"obj_dirt", "Create_0 Other_4 Draw_0"},
        {"obj_rain_puddle", "Create_0 Other_4 Draw_0"},
        {"obj_snow_sparkle", "Create_0 Alarm_0"},
        {"obj_snow_flake", "Create_0 Alarm_0 Step_0 Draw_0"},
        {"obj_rain_drop", "Create_0 Alarm_0 Step_0 Draw_0 Draw_73"},
        {"obj_snow_fall", "Create_0 Step_0 Other_4"},
        {"obj_snow_track", "Create_0 Alarm_0 Alarm_1 Step_0 Other_10 Draw_0"},
        {"obj_crystal", "Create_0 Other_4 Draw_0"},
        {"obj_black_branch", "Create_0 Other_4 Draw_0"},
        {"obj_tree_branch", "Create_0 Other_4 Draw_0"},
        {"obj_big_leaf_plant", "Create_0 Other_4 Draw_0"},
        {"obj_bush", "Create_0 Other_4 Draw_0"},
        {"obj_fire_fly", "Create_0 Step_0 Draw_0"},
        {"obj_butterfly", "Create_0 Step_0 Draw_0"},
        {"obj_vine", "Create_0 Other_4 Draw_0"},
        {"obj_blue_berry", "Create_0 Other_4 Draw_0"},
        {"obj_pine_tree_snow", "Create_0 Other_4 Draw_0"},
        {"obj_big_rock", "Create_0 Other_4 Draw_0"},
        {"obj_player", "Create_0 Alarm_0 Alarm_1 Alarm_3 Alarm_4 Step_1 Step_2 Collision_39 Collision_42 "
                       "Collision_43 Collision_44 Collision_45 Collision_46 Collision_48 Collision_49 Collision_50 "
                       "Collision_51 Collision_52 Collision_54 Collision_55 Collision_56 Collision_57 Collision_58 "
                       "Collision_61 Collision_62 Other_4 Other_10 Other_11 Draw_0"},
        {"obj_orb", "Create_0 Destroy_0 Alarm_0 Alarm_1 Step_0 Step_1 Step_2 Draw_0"},
        {"obj_orb_shadow", "Create_0 Draw_0"},
        {"obj_top_down_area", "Create_0"},
        {"obj_teleporter", "Create_0 Step_0 Draw_0 Draw_77"},
        {"obj_leaf_parachute", "Create_0 Alarm_0 Step_0 Draw_0"},
        {"obj_hidden_model", "Create_0 Destroy_0 Step_0 Other_4 Other_5 Draw_0"},
        {"obj_wall", ""},
        {"obj_height_wall", "Create_0"},
        {"obj_platform", "Create_0 Alarm_0 Other_4 Other_5 Draw_0"},
        {"obj_ice", "Create_0 Other_4 Draw_0 Draw_77"},
        {"obj_pushable_block", "Create_0 Step_0 Step_1 Step_2 Other_4 Other_10 Draw_0"},
        {"obj_moving_platform", "Create_0 Step_0 Draw_0"},
        {"obj_crumbling_rock", "Create_0 Step_0 Other_4 Draw_0"},
        {"obj_rock_chunk", "Create_0 Step_0 Draw_0"},
        {"obj_bouncy_flower", "Create_0 Alarm_0 Step_0 Step_2 Other_4 Other_10 Draw_0"},
        {"obj_daisy", "Create_0 Alarm_0 Step_0 Step_2 Other_4 Other_10 Draw_0"},
        {"obj_flower_stem", "Create_0 Step_2"},
        {"obj_big_tree", "Create_0 Alarm_0 Step_0 Other_4 Other_10 Draw_0"},
        {"obj_stick", "Create_0 Alarm_0 Other_4 Other_10 Draw_0"},
        {"obj_grass_wall", "Create_0 Alarm_0 Other_4 Draw_0"},
        {"obj_tree_wall", "Create_0 Alarm_0 Other_4 Draw_0"},
        {"obj_snow_wall", "Create_0 Other_4 Draw_0"},
        {"obj_snow_wall_short", "Create_0 Other_4 Draw_0"},
    };
    ASSERT_EQ(std::size(events), size_t(Object_Count()));
    std::set<std::string> listed;
    for (const auto& [object, list] : events) {
        const int32_t index = Object_FindByName(object);
        ASSERT_GE(index, 0) << object;
        std::istringstream words(list);
        for (std::string suffix; words >> suffix;) {
            const std::string name = std::string("cll_Object_") + object + "_" + suffix;
            listed.insert(name);
            int32_t entry = -1;
            for (int32_t i = 262; i < 580 && entry < 0; ++i)
                if (name == g_GameCodeTable[i].name)
                    entry = i;
            ASSERT_GE(entry, 0) << "no code-table entry " << name;
            std::string owner;
            int32_t type, subtype;
            ASSERT_TRUE(SplitEvent(name, owner, type, subtype)) << name;
            const CEvent* ev = Object_Get(index)->GetEvent(type, subtype);
            ASSERT_NE(ev, nullptr) << name << " is not bound in the data file";
            EXPECT_EQ(EntryOf(ev->code), entry) << name;
        }
    }
    EXPECT_EQ(listed.size(), 314u);
    std::vector<std::string> reserved;
    for (int32_t i = 0; i < kGameCodeEntryCount; ++i) {
        const std::string name = g_GameCodeTable[i].name;
        if (name.find("reserved") != std::string::npos) {
            reserved.push_back(name);
        } else if (i >= 262 && i < 580) {
            EXPECT_EQ(listed.count(name), 1u) << name << " is in no object's table";
        }
    }
    std::vector<std::string> unnamed = {"cll_Script_reserved_0", "cll_Script_reserved_1"};
    for (int32_t k = 0; k < 4; ++k)
        unnamed.push_back("cll_Object_reserved_" + std::to_string(k));
    for (int32_t k = 0; k < 4; ++k)  // the fifth to tenth places hold added instance codes
        unnamed.push_back("cll_RoomCC_reserved_" + std::to_string(k));
    EXPECT_EQ(reserved, unnamed);
    // Instance variables the objects use that once had no record, each in its alphabetical place.
    for (const char* name : {"b", "bold", "e", "frame", "l", "master", "n", "r", "short_snow_walls", "snow_walls", "t",
                             "w", "walls"}) {
        const int32_t slot = GameVariable_Slot(name, int32_t(std::strlen(name)));
        EXPECT_GE(slot, kGameGlobalCount) << name;
        EXPECT_LT(slot, kGameSlotCount) << name;
        EXPECT_EQ(Variable_FindInstanceSlot(name), slot) << name;
    }
    std::vector<std::string> reservedVariables;
    for (int32_t i = 0; i < kGameSlotCount; ++i)
        if (std::strncmp(g_GameVariables[i].name, "reserved_", 9) == 0)
            reservedVariables.push_back(g_GameVariables[i].name);
    std::vector<std::string> unnamedVariables;
    for (int32_t k = 6; k <= 14; ++k)
        unnamedVariables.push_back((k < 10 ? "reserved_global_0" : "reserved_global_") + std::to_string(k));
    for (int32_t k = 0; k <= 4; ++k)
        unnamedVariables.push_back("reserved_instance_0" + std::to_string(k));
    EXPECT_EQ(reservedVariables, unnamedVariables);
}

// Scripts by index: all 262, each bound to the code-table entry of its own name, with the touch
// controls' queries at 64-71 (the numbers Game Start stores in their trigger); a script run by its
// number runs its own entry.
TEST_F(GameDataFileTest, ScriptsAreAtTheirIndices)
{
    ASSERT_TRUE(Script_Prepare());
    ASSERT_EQ(Script_Count(), 262);
    for (int32_t i = 0; i < Script_Count(); ++i) {
        const CScript* s = Script_Get(i);
        ASSERT_NE(s, nullptr) << i;
        ASSERT_NE(s->compiled, nullptr) << s->name;
        EXPECT_EQ(std::string(s->compiled->name), std::string("cll_Script_") + s->name) << i;
    }
    const char* queries[] = {"scr_input_left", "scr_input_right",    "scr_input_up",        "scr_input_down",
                             "scr_input_jump", "scr_input_cam_left", "scr_input_cam_right", "scr_input_cam_snap"};
    for (int32_t k = 0; k < 8; ++k)
        EXPECT_STREQ(Script_GetName(64 + k), queries[k]);
    EXPECT_EQ(Script_Get(64)->compiled->script, &cll_Script_scr_input_left);
    EXPECT_EQ(Script_Get(71)->compiled->script, &cll_Script_scr_input_cam_snap);
    RValue_SetString(self->SlotCell(gv::str_temp_file_name), "Spory_Quon_Temp");
    const int32_t name = Script_FindByName("save_file_name");
    ASSERT_GE(name, 0);
    GameValue zero(0.0), result;
    ScriptArguments arguments{1, zero.p()};
    ASSERT_TRUE(Script_Execute(name, self, self, 1, result.p(), &arguments));
    EXPECT_EQ(ValueText(result.p()), "Spory_Quon_Temp");
}

// Rooms: 65 in binding order, each room's creation code and every front-end and world-1 level instance's
// creation code bound to its entry and to the instance it is named after (whose id is the first
// instance id + the number in the name); an instance code added after the reserved places is bound
// the same way.
TEST_F(GameDataFileTest, RoomsAndTheirCodeAreInBindingOrder)
{
    ASSERT_EQ(Room_Count(), 65);
    const std::pair<int32_t, const char*> named[] = {
        {kRoomCompanyLogo, "rm_company_logo"}, {kRoomTitleScreen, "rm_title_screen"}, {kRoomSettings, "rm_settings"},
        {kRoomSettingsDisplay, "rm_settings_display"}, {kRoomViewControls, "rm_view_controls"},
        {kRoomTouchCustomize, "rm_touch_customize"}, {kRoomModelViewer, "rm_model_viewer"},
        {kRoomFirstLevel, "rm_level_1_1"}, {kRoomLastWorldLevel, "rm_level_4_8"}, {kRoomFirstBonus, "rm_level_b_1"},
        {kRoomLastBonus, "rm_level_b_8"}};
    for (const auto& [index, name] : named)
        EXPECT_STREQ(Room_GetName(index), name) << index;
    EXPECT_NE(Room_Get(10), nullptr);
    int32_t last = -1;
    bool added = false;  // past the reserved places: instance codes added to a room later
    for (int32_t i = 588; i < kGameCodeEntryCount; ++i) {
        std::string name;
        int32_t id = -1;
        if (!SplitRoomCode(g_GameCodeTable[i].name, name, id)) {
            added = true;  // a reserved entry
            continue;
        }
        const int32_t room = Room_FindByName(name.c_str());
        if (!added) {
            ASSERT_GE(room, last) << "room code out of room order: " << g_GameCodeTable[i].name;
            last = room;
        }
        if (id < 0) {
            EXPECT_EQ(Room_Get(room)->creationCodeId, i) << g_GameCodeTable[i].name;
        } else {
            const CRoom* r = Room_Get(room);
            bool found = false;
            for (int32_t k = 0; k < r->instanceRecords.count; ++k) {
                const uint8_t* rec = r->instanceRecords.Record(k);
                int32_t recId, code;
                std::memcpy(&recId, rec + 12, 4);
                std::memcpy(&code, rec + 16, 4);
                if (recId == kFirstInstanceId + id) {
                    found = true;
                    EXPECT_EQ(code, i) << g_GameCodeTable[i].name;
                }
            }
            EXPECT_TRUE(found) << "no instance " << id << " in " << name;
        }
    }
}

// Views: every level room draws through them (view 0 the window, the first player's; view 1 the
// second player's right half, off until a two-player level's start dialog closes, the code sizing
// both), so its window is the ports' size, never the room's; the front-end rooms have none, their
// room size following the window.
TEST_F(GameDataFileTest, LevelRoomsDrawThroughTwoViews)
{
    for (int32_t room = 0; room < Room_Count(); ++room) {
        const CRoom* r = Room_Get(room);
        ASSERT_NE(r, nullptr) << room;
        const bool level = room >= kRoomFirstLevel && room <= kRoomLastBonus;
        EXPECT_EQ(r->viewsEnabled, level) << Room_GetName(room);
        if (!level)
            continue;
        const RoomView &v0 = r->views[0], &v1 = r->views[1];
        EXPECT_TRUE(v0.visible && !v1.visible) << Room_GetName(room);
        EXPECT_EQ(std::vector<int32_t>({v0.xport, v0.yport, v0.wport, v0.hport}), std::vector<int32_t>({0, 0, 1024, 768}))
            << Room_GetName(room);
        EXPECT_EQ(std::vector<int32_t>({v1.xport, v1.yport, v1.wport, v1.hport}), std::vector<int32_t>({512, 0, 512, 768}))
            << Room_GetName(room);
        EXPECT_TRUE(v0.wview == float(v0.wport) && v0.hview == float(v0.hport) && v1.wview == float(v1.wport) &&
                    v1.hview == float(v1.hport))
            << Room_GetName(room);  // unscaled within the port
        for (int32_t v = 2; v < kRoomViews; ++v)
            EXPECT_FALSE(r->views[v].visible) << Room_GetName(room) << " view " << v;
    }
}

// Sounds, backgrounds, sprites, shaders, the timeline and the paths at the indices the code uses.
TEST_F(GameDataFileTest, AssetsAreAtTheirIndices)
{
    for (const GameSound& s : kMusicTracks)
        EXPECT_STREQ(Audio_SoundName(s.index), s.name);
    for (const GameSound& s : kSoundEffects)
        EXPECT_STREQ(Audio_SoundName(s.index), s.name);
    EXPECT_STREQ(Audio_SoundName(14), "snd_hidden_item");
    EXPECT_EQ(Background_Count(), 135);
    for (int32_t b : {kBackgroundGrass, kBackgroundSnow, kBackgroundLogo, kBackgroundMenu, kBackgroundCursor})
        EXPECT_NE(Background_GetName(b), nullptr) << b;
    EXPECT_STREQ(Background_GetName(kBackgroundLogo), "bg_company_logo");
    EXPECT_STREQ(Sprite_GetName(kSpriteGamepad), "spr_gamepad");
    EXPECT_STREQ(Sprite_GetName(48), "spr_mask_player");
    EXPECT_STREQ(Sprite_GetName(49), "spr_mask_solid");
    EXPECT_STREQ(Sprite_GetName(52), "spr_mask_dirt");
    EXPECT_STREQ(Sprite_GetName(53), "spr_mask_puddle");
    // The solids that size themselves by their sprite (sprite_width, sprite_height) have the solid
    // mask as their sprite too: 16 x 16 from the top-left corner. A crumbling rock's model is 24
    // across per scale step, so its sprite and mask are 24 x 24; a pushable block's model stands
    // centred on its place, so its sprite and mask are 16 x 16 centred; a snow wall's heap is 32
    // across per scale step, centred on its place, and so is its sprite, whose precise mask is the
    // plain heap's base (the big heap's, sprite 61, for a wall that draws it): what is drawn is what
    // stands.
    EXPECT_EQ(Sprite_Count(), 62);
    for (int32_t object : {kObjPlatform, kObjHeightWall, kObjIce, kObjMovingPlatform, kObjStick}) {
        EXPECT_EQ(Object_Get(object)->spriteIndex, 49) << object;
        EXPECT_EQ(Object_Get(object)->maskIndex, object == kObjStick ? 57 : 49) << object;
    }
    const struct {
        int32_t object, sprite;
        const char* name;
        int32_t side, origin;
        int32_t mask;
    } kOwnMasks[] = {{kObjCrumblingRock, 58, "spr_mask_rock", 24, 0, 58},
                     {kObjPushableBlock, 59, "spr_mask_pushable_block", 16, 8, 59},
                     {kObjSnowWall, 60, "spr_mask_snow_wall", 32, 16, -1},
                     {kObjSnowWallShort, 60, "spr_mask_snow_wall", 32, 16, -1}};
    for (const auto& m : kOwnMasks) {
        EXPECT_EQ(Object_Get(m.object)->spriteIndex, m.sprite) << m.name;
        EXPECT_EQ(Object_Get(m.object)->maskIndex, m.mask) << m.name;
        EXPECT_STREQ(Sprite_GetName(m.sprite), m.name);
        if (const CSprite* mask = Sprite_Get(m.sprite)) {
            EXPECT_EQ(mask->width, m.side) << m.name;
            EXPECT_EQ(mask->height, m.side) << m.name;
            EXPECT_EQ(mask->xOrigin, m.origin) << m.name;
            EXPECT_EQ(mask->yOrigin, m.origin) << m.name;
        }
    }
    if (const CSprite* solid = Sprite_Get(49)) {
        EXPECT_EQ(solid->width, 16);
        EXPECT_EQ(solid->height, 16);
        EXPECT_EQ(solid->xOrigin, 0);
        EXPECT_EQ(solid->yOrigin, 0);
    }
    EXPECT_STREQ(Sprite_GetName(kSpriteSnowWallBig), "spr_mask_snow_wall_big");
    for (int32_t precise : {60, kSpriteSnowWallBig, 56}) {
        const CSprite* mask = Sprite_Get(precise);
        ASSERT_NE(mask, nullptr) << precise;
        EXPECT_TRUE(mask->Precise()) << precise;
        EXPECT_EQ(mask->width, precise == 56 ? 16 : 32) << precise;
    }
    // A big tree's trunk is drawn centred on its place, round, so its sprite is 16 x 16 centred on
    // its origin, appended after every older sprite, and its precise mask a disc within the trunk.
    EXPECT_EQ(Object_Get(kObjBigTree)->spriteIndex, 56);
    EXPECT_EQ(Object_Get(kObjBigTree)->maskIndex, 56);
    EXPECT_STREQ(Sprite_GetName(56), "spr_mask_big_tree");
    if (const CSprite* tree = Sprite_Get(56)) {
        EXPECT_EQ(tree->width, 16);
        EXPECT_EQ(tree->height, 16);
        EXPECT_EQ(tree->xOrigin, 8);
        EXPECT_EQ(tree->yOrigin, 8);
    }
    // A stick's mask is as thick as its log is drawn (3 units a scale step, from its top-left
    // corner, where the log's side lies), so nothing beside the log blocks a hero.
    EXPECT_STREQ(Sprite_GetName(57), "spr_mask_stick");
    if (const CSprite* stick = Sprite_Get(57)) {
        EXPECT_EQ(stick->xOrigin, 0);
        EXPECT_EQ(stick->yOrigin, 0);
        EXPECT_EQ(stick->bbox.bottom, 2);
    }
    // The top-down area is its scaled solid mask; the teleporter and the floating leaf are
    // centred discs of their bodies' radius (16 and 12), whatever their turn.
    EXPECT_EQ(Object_Get(kObjTopDownArea)->maskIndex, 49);
    const struct {
        int32_t object;
        const char* mask;
        int size;
    } kDiscs[] = {{kObjTeleporter, "spr_mask_teleporter", 32}, {kObjLeafParachute, "spr_mask_leaf", 24}};
    for (const auto& d : kDiscs) {
        const int32_t mask = Object_Get(d.object)->maskIndex;
        EXPECT_STREQ(Sprite_GetName(mask), d.mask);
        if (const CSprite* m = Sprite_Get(mask)) {
            EXPECT_EQ(m->width, d.size) << d.mask;
            EXPECT_EQ(m->height, d.size) << d.mask;
            EXPECT_EQ(m->xOrigin, d.size / 2) << d.mask;
            EXPECT_EQ(m->yOrigin, d.size / 2) << d.mask;
        }
    }
    // The on-screen controls' mask: one pixel from the top-left corner, so the scaled mask is the
    // control's box.
    const int32_t inputMask = Object_Get(kObjInGameInput)->maskIndex;
    EXPECT_STREQ(Sprite_GetName(inputMask), "spr_mask_input");
    if (const CSprite* mask = Sprite_Get(inputMask)) {
        EXPECT_EQ(mask->width, 1);
        EXPECT_EQ(mask->height, 1);
        EXPECT_EQ(mask->xOrigin, 0);
        EXPECT_EQ(mask->yOrigin, 0);
        EXPECT_EQ(mask->bbox.left, 0);
        EXPECT_EQ(mask->bbox.right, 0);
        EXPECT_EQ(mask->bbox.top, 0);
        EXPECT_EQ(mask->bbox.bottom, 0);
    }
    EXPECT_STREQ(Sprite_GetName(51), "spr_mask_orb");  // the orbs' collision mask, after the game's own
    // The control icons (pause, jump, drop the parachute, jump and drop in Spanish); the menu
    // kit: the 128 x 32 button face, the keyboard prompts (Q, E) and the three pads' four face
    // buttons; the present marker and the four level badges.
    const struct {
        int32_t index, width, height, frames;
    } kMenuSprites[] = {{kSpriteControls, 128, 128, 5}, {3, 128, 32, 1}, {44, 48, 48, 2},
                        {45, 48, 48, 4},               {46, 48, 48, 4}, {47, 48, 48, 4}};
    for (const auto& m : kMenuSprites) {
        const CSprite* sprite = Sprite_Get(m.index);
        ASSERT_NE(sprite, nullptr) << m.index;
        EXPECT_EQ(sprite->width, m.width) << m.index;
        EXPECT_EQ(sprite->height, m.height) << m.index;
        EXPECT_EQ(sprite->numFrames, m.frames) << m.index;
    }
    const std::pair<int32_t, const char*> kMenuBackgrounds[] = {{33, "bg_present"},
                                                                {75, "bg_badge_least_jumps"},
                                                                {76, "bg_badge_time"},
                                                                {77, "bg_badge_completed"},
                                                                {78, "bg_badge_model"}};
    for (const auto& [index, name] : kMenuBackgrounds)
        EXPECT_STREQ(Background_GetName(index), name);
    // The summer card (4), the display and sound icons (16-20, 22) and the model-select
    // pictures: the locked one (79) and the models' own (80-111), each a 64 x 64 picture of its own.
    std::vector<int32_t> ownPictures = {4, 16, 17, 18, 19, 20, 22};
    for (int32_t b = 79; b <= 111; ++b)
        ownPictures.push_back(b);
    std::set<std::tuple<int32_t, int32_t, int32_t>> modelPictures;
    for (int32_t b : ownPictures) {
        const CBackground* picture = Background_Get(b);
        ASSERT_TRUE(picture && picture->pageEntry) << b;
        EXPECT_EQ(picture->width, 64) << b;
        EXPECT_EQ(picture->height, 64) << b;
        modelPictures.insert({picture->pageEntry->texture, picture->pageEntry->x, picture->pageEntry->y});
    }
    EXPECT_EQ(modelPictures.size(), ownPictures.size());
    // The HUD's pictures: the touch highlights (a square, a band 192 x 52.5 scaled) and the
    // English finish banner, drawn 512 x 99.5, so its picture keeps that shape.
    const struct {
        int32_t index;
        const char* name;
        int32_t width, height;
    } kHudBackgrounds[] = {{127, "bg_tutorial_walk", 256, 256}, {128, "bg_tutorial_camera", 512, 140},
                           {134, "bg_level_completed", 1024, 199}};
    for (const auto& h : kHudBackgrounds) {
        EXPECT_STREQ(Background_GetName(h.index), h.name);
        const CBackground* b = Background_Get(h.index);
        ASSERT_NE(b, nullptr) << h.index;
        EXPECT_EQ(b->width, h.width) << h.index;
        EXPECT_EQ(b->height, h.height) << h.index;
    }
    const std::pair<int32_t, const char*> shaders[] = {{kShaderFog, "sh_fog_level"},         {kShaderFogOther, "sh_fog_level_other"},
                                                       {kShaderPlainFog, "sh_fog_plain"},     {kShaderPlainFogOther, "sh_fog_plain_other"},
                                                       {kShaderPassthrough, "sh_picture"},    {kShaderSurface, "sh_picture_surface"}};
    EXPECT_EQ(Shader_Count(), 6);
    for (const auto& [index, name] : shaders)
        EXPECT_EQ(Shader_Find(name), index) << name;
    ASSERT_EQ(Timeline_Count(), 1);
    EXPECT_STREQ(Timeline_GetName(0), "tml_bounce");
    const CTimeLine* bounce = Timeline_Get(0);
    ASSERT_EQ(bounce->MomentCount(), 8);
    for (int32_t k = 0; k < 8; ++k) {
        const CEvent* ev = Timeline_EntryEvent(bounce->GetEvent(k));
        ASSERT_NE(ev, nullptr);
        EXPECT_EQ(EntryOf(ev->code), 580 + k);
    }
    EXPECT_EQ(Path_Count(), 6);
    for (int32_t p = 0; p < 6; ++p)
        EXPECT_GT(Path_Get(p)->pointCount, 1) << p;
}

// Fonts 0-4 (HUD counters, titles, body text, headings, the small lines): DejaVu rasterised at
// build time, each with ASCII, the Spanish letters and the box drawn for a missing character.
TEST_F(GameDataFileTest, FontsHoldTheSpanishLetters)
{
    const struct {
        int32_t index;
        const char* name;
        bool bold;
    } fonts[] = {{0, "fnt_hud", true},
                 {1, "fnt_title", true},
                 {kFontMain, "fnt_main", false},
                 {3, "fnt_heading", true},
                 {kFontFps, "fnt_small", false}};
    ASSERT_EQ(Font_Count(), 5);
    for (const auto& f : fonts) {
        EXPECT_STREQ(Font_GetName(f.index), f.name);
        CFontCL* font = Font_Get(f.index);
        ASSERT_NE(font, nullptr) << f.name;
        EXPECT_STREQ(font->name, "DejaVu Sans") << f.name;
        EXPECT_EQ(font->bold, f.bold) << f.name;
        EXPECT_NE(font->pageEntry, nullptr) << f.name;
        for (const char16_t ch : std::u16string_view(u"09AZaz?!\u00D1\u00F1\u00E1\u00E9\u00ED\u00F3\u00FA\u00FC\u00DC\u00A1\u00BF\u00A9\u25AF")) {
            const FontGlyph* g = CFontCL_GetGlyph(font, uint16_t(ch));
            ASSERT_NE(g, nullptr) << f.name;
            EXPECT_EQ(g->character, uint16_t(ch)) << f.name << " lacks U+" << std::hex << int(ch);
            EXPECT_GT(g->w, 0) << f.name;
        }
    }
    EXPECT_GT(Font_Get(0)->size, Font_Get(kFontMain)->size);
    EXPECT_GT(Font_Get(kFontMain)->size, Font_Get(kFontFps)->size);
}
