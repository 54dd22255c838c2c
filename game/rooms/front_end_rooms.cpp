// game/rooms/front_end_rooms.cpp: the creation code of the front-end rooms from the save slots to
// the level selects. The per-instance values are rows of front_end_rooms.inc, each turned into its
// code entry here; what does more than set values (a slot reading its save, the main menu's two
// layouts, the bonus item's present, the bonus screen's hint and presents) is written out below.
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "rooms/level_look.h"

#include "core/refarray.h"
#include "io/ini_builtins.h"

#include <span>
#include <string>

namespace {
constexpr double kBackImage = 6, kEmptySlotImage = 23, kFirstLevelImage = 34;
constexpr int32_t kBonusLevels = 8, kLevels = 40;

void Set(QXObjectBase* self, int32_t slot, double v) { rvalue_set_real(Game_Instance(self, slot), v); }
void SetText(QXObjectBase* self, int32_t slot, int32_t global) { rvalue_assign(Game_Instance(self, slot), Game_Global(global)); }
double Global(int32_t slot) { return rvalue_real(Game_Global(slot)); }
bool TwoPlayer() { return Game_True(Game_Global(gv::two_player)); }

// Element i of a global array of flags, 0 when the array or the element is missing.
double Element(int32_t slot, int32_t i)
{
    RValue* a = Game_Global(slot);
    RValue* cell = rvalue_kind(a) == VALUE_ARRAY ? rvalue_array_cell(a, i) : nullptr;
    return cell ? rvalue_real(cell) : 0;
}

// The beaten least-jumps and time challenges over the 40 levels.
double ChallengesBeaten()
{
    double c = 0;
    for (int32_t i = kLevels - 1; i >= 0; --i)
        c += Element(gv::least_jump_trophy, i) + Element(gv::time_trial, i);
    return c;
}

// text = first "%%" of a template replaced by a value's text.
void Fill(QXObjectBase* self, QXObjectBase* other, RValue* out, RValue* pattern, RValue* value)
{
    GameValue placeholder("%%"), shown;
    Game_Call(bf::string, self, other, shown.p(), {value});
    Game_Call(bf::string_replace, self, other, out, {pattern, placeholder.p(), shown.p()});
}

// Opens or closes the save of the current user.
void OpenCurrentSave(QXObjectBase* self, QXObjectBase* other)
{
    GameValue name;
    RValue* user = Game_Global(gv::user);
    cll_Script_save_file_name(self, other, name.p(), 1, &user);
    Game_Script(cll_Script_open_savefile, self, other, {name.p()});
}
void CloseWithoutWriting(QXObjectBase* self, QXObjectBase* other)
{
    GameValue no(0.0);
    Game_Script(cll_Script_close_savefile, self, other, {no.p()});
}

// Whether bonus level k (0-7) is marked played in the open save, in this play mode.
bool BonusPlayed(int32_t k)
{
    const std::string section = "BonusLevelsPlayed" + std::to_string(TwoPlayer() ? 2 : 1);
    return ini_read_real_native(section.c_str(), std::to_string(k).c_str(), 0) > 0.5;
}

// The four links of an item; -1 leaves a link unset.
void Links(QXObjectBase* self, const double (&links)[4])
{
    const int32_t slots[4] = {iv::go_left_index, iv::go_right_index, iv::go_up_index, iv::go_down_index};
    for (int32_t i = 0; i < 4; ++i)
        if (!Game_Equal(links[i], -1))
            Set(self, slots[i], links[i]);
}

void Heading(QXObjectBase* self, int32_t title, int32_t titleTwoPlayer, double image)
{
    SetText(self, iv::title, TwoPlayer() ? titleTwoPlayer : title);
    Set(self, iv::image, image);
}

// The completion of the slot's save (file_number) in a play mode, as scr_complation gives it.
void Completion(QXObjectBase* self, QXObjectBase* other, double mode, RValue* out)
{
    GameValue m(mode);
    RValue* args[2] = {Game_Instance(self, iv::file_number), m.p()};
    cll_Script_scr_complation(self, other, out, 2, args);
}

// A save slot: empty without a file (none is created), else the save's name (or "Save File: N"),
// the icon of its last level and its completion for one player and, where two can play, for two.
void Slot(QXObjectBase* self, QXObjectBase* other, double n, const double (&links)[4])
{
    Set(self, iv::index, n);
    Links(self, links);
    Set(self, iv::file_number, n);
    GameValue number(n), file;
    Fill(self, other, file.p(), Game_Global(gv::str_save_file_name), number.p());
    if (Game_CallReal(bf::file_exists, self, other, {file.p()}) <= 0.5) {
        SetText(self, iv::text, gv::str_empty_save_file);
        Set(self, iv::image, kEmptySlotImage);
        return;
    }
    GameValue name;
    RValue* slot = number.p();
    cll_Script_save_file_name(self, other, name.p(), 1, &slot);
    Game_Script(cll_Script_open_savefile, self, other, {name.p()});
    RValue* saveName = Game_Instance(self, iv::save_name);
    GameValue section("Settings"), key("Name"), empty("");
    Game_Call(bf::ini_read_string, self, other, saveName, {section.p(), key.p(), empty.p()});
    cll_Script_scr_get_recent_level_icon(self, other, Game_Instance(self, iv::image), 0, nullptr);
    CloseWithoutWriting(self, other);
    if (Game_Greater(Game_CallReal(bf::string_length, self, other, {saveName}), 12))
        rvalue_assign_cstring(saveName, "HACKERMAN");
    if (Game_ValueEqual(saveName, empty.p()))
        Fill(self, other, Game_Instance(self, iv::text), Game_Global(gv::str_save_file), number.p());
    else
        rvalue_assign(Game_Instance(self, iv::text), saveName);
    RValue* line = Game_Instance(self, iv::text_2);
    GameValue single;
    Completion(self, other, 1, single.p());
    Fill(self, other, line, Game_Global(gv::str_completion_both), single.p());
    if (Game_ScriptReal(cll_Script_scr_device_has_mp, self, other) > 0.5) {
        GameValue multi, first;
        Completion(self, other, 2, multi.p());
        rvalue_assign(first.p(), line);
        Fill(self, other, line, first.p(), multi.p());
    }
}

void Back(QXObjectBase* self, double index, double up)
{
    Set(self, iv::index, index);
    if (!Game_Equal(up, -1))
        Set(self, iv::go_up_index, up);
    SetText(self, iv::text, gv::str_back);
    Set(self, iv::image, kBackImage);
    Set(self, iv::anchor_bottom, 1);
}

// The main menu's two layouts, by instance: index, links (left, right, up, down), x and y (-1:
// as placed; -88 on y: one row above its placed row).
struct MainPlace {
    int32_t id;
    double index, left, right, up, down, x, y;
};
constexpr double kPlaced = -1, kRowUp = -88;
constexpr MainPlace kMainTwoPlayer[] = {
    {607, 1, 2, 2, 8, 3, 156, kPlaced},      {612, 2, 1, 1, 8, 4, 512, 212},     {606, 3, 4, 4, 1, 5, 156, kPlaced},
    {605, 4, 3, 3, 2, 6, 512, 300},          {610, 5, 6, 6, 3, 7, 156, kPlaced}, {614, 7, -1, -1, 5, 8, 156, kPlaced},
    {608, 8, -1, -1, -1, -1, kPlaced, kPlaced},
};
constexpr MainPlace kMainOnePlayer[] = {
    {607, 1, 2, 2, 7, 3, 156, kPlaced},       {606, 2, 1, 1, 7, 4, 512, 212}, {605, 3, 4, 4, 1, 5, kPlaced, 300},
    {610, 4, 3, 3, 2, 6, 512, 300},           {614, 6, 5, 5, 4, 7, kPlaced, kRowUp},
    {608, 7, -1, -1, 5, -1, kPlaced, kPlaced},
};

// A main-menu item: caption, icon, then its place in the layout of this device. The Delete item
// and Back keep their design position in start_x and start_y too.
void MainItem(QXObjectBase* self, QXObjectBase* other, int32_t id, int32_t caption, double image)
{
    const bool mp = Game_ScriptReal(cll_Script_scr_device_has_mp, self, other) > 0.5;
    if (id == 612 && !mp) {
        Game_NativeReal(bn::instance_destroy, self, other);
        return;
    }
    SetText(self, iv::text, caption);
    Set(self, iv::image, image);
    if (id == 608)
        Set(self, iv::anchor_bottom, 1);
    const MainPlace* place = nullptr;
    for (const MainPlace& p : mp ? std::span<const MainPlace>(kMainTwoPlayer) : std::span<const MainPlace>(kMainOnePlayer))
        if (p.id == id)
            place = &p;
    if (!place)
        return;
    Set(self, iv::index, place->index);
    const int32_t links[4] = {iv::go_left_index, iv::go_right_index, iv::go_up_index, iv::go_down_index};
    const double values[4] = {place->left, place->right, place->up, place->down};
    for (int32_t i = 0; i < 4; ++i)
        Set(self, links[i], values[i]);
    if (!Game_Equal(place->x, kPlaced)) {
        GameValue x(place->x);
        Game_SetBuiltinVar(self, bv::x, x.p());
    }
    if (Game_Equal(place->y, kRowUp)) {
        GameValue y(Game_BuiltinReal(self, bv::y) - 88);
        Game_SetBuiltinVar(self, bv::y, y.p());
    } else if (!Game_Equal(place->y, kPlaced)) {
        GameValue y(place->y);
        Game_SetBuiltinVar(self, bv::y, y.p());
    }
    Set(self, iv::start_x, Game_BuiltinReal(self, bv::x));
    Set(self, iv::start_y, Game_BuiltinReal(self, bv::y));
}

void World(QXObjectBase* self, double index, int32_t caption, double image, double openAt)
{
    Set(self, iv::index, index);
    SetText(self, iv::text, caption);
    if (index <= 2)
        rvalue_assign_cstring(Game_Instance(self, iv::text_2), "");
    if (openAt > 0 && Game_Less(Global(gv::completed_levels_total), openAt))
        Set(self, iv::disabled, 1);
    Set(self, iv::image, image);
}

// The navigation of the level grid, by position 1-8 (left, right, up, down); the world 3 screen
// also goes down from position 8 to Back.
constexpr double kGridLinks[8][4] = {{2, 2, -1, 3}, {1, 1, 9, 4}, {4, 4, 1, 5}, {3, 3, 2, 6},
                                     {6, 6, 3, 7}, {5, 5, 4, 8}, {8, 8, 5, 9}, {7, 7, 6, -1}};

// What level and bonus buttons share: number, caption "<L + 1>. <name>", picture, links, level
// and hidden model.
void LevelItem(QXObjectBase* self, QXObjectBase* other, int32_t position, int32_t level, double image, double model,
               bool downToBack)
{
    Set(self, iv::index, position);
    GameValue shown(double(level + 1));
    Fill(self, other, Game_Instance(self, iv::text), rvalue_array_ref(Game_Global(gv::str_level_name), level), shown.p());
    Set(self, iv::image, image);
    double links[4];
    for (int32_t i = 0; i < 4; ++i)
        links[i] = kGridLinks[position - 1][i];
    if (downToBack)
        links[3] = 9;
    Links(self, links);
    Set(self, iv::my_level, level);
    if (!Game_Equal(model, -1))
        Set(self, iv::my_model, model);
}

// A level of a world: open once every earlier level is completed (level 0 always).
void Level(QXObjectBase* self, QXObjectBase* other, int32_t world, int32_t position, double model)
{
    const int32_t level = (world - 1) * 8 + position - 1;
    LevelItem(self, other, position, level, kFirstLevelImage + level, model, world == 3 && position == 8);
    if (level != 0 && Global(gv::completed_levels_total) - level < -1e-10)
        Set(self, iv::disabled, 1);
}

// The threshold of beaten challenges that opens bonus level k (0-7).
double BonusThreshold(int32_t k) { return Element(gv::unlock_bonus_levels, k); }

// A bonus level: open once enough challenges are beaten.
void Bonus(QXObjectBase* self, QXObjectBase* other, int32_t position, double model)
{
    const int32_t level = 31 + position;
    LevelItem(self, other, position, level, level + 35, model, false);
    if (Game_Less(ChallengesBeaten(), BonusThreshold(position - 1)))
        Set(self, iv::disabled, 1);
}

// The look given to the levels chosen next.
void WorldLook(const LevelLook& look)
{
    rvalue_set_real(Game_Global(gv::level_snow), look.snow);
    rvalue_set_real(Game_Global(gv::level_fog), look.fog);
}
}  // namespace

// The code entries of the rows.
#define FE_ENTRY(room, id) void cll_RoomCC_##room##_##id##_Create(QXObjectBase* self, QXObjectBase* other)
#define FE_FRAME(room, id) \
    ScopedStackFrame frame("cll_RoomCC_" #room "_" #id "_Create", 1); \
    (void)other
#define FE_HEADING(room, id, title, titleMp, image) \
    FE_ENTRY(room, id) { FE_FRAME(room, id); Heading(self, gv::title, gv::titleMp, image); }
#define FE_SLOT(room, id, n, left, right, up, down) \
    FE_ENTRY(room, id) { FE_FRAME(room, id); Slot(self, other, n, {left, right, up, down}); }
#define FE_BACK(room, id, index, up) \
    FE_ENTRY(room, id) { FE_FRAME(room, id); Back(self, index, up); }
#define FE_MAIN(room, id, caption, image) \
    FE_ENTRY(room, id) { FE_FRAME(room, id); MainItem(self, other, id, gv::caption, image); }
#define FE_WORLD(room, id, index, caption, image, openAt) \
    FE_ENTRY(room, id) { FE_FRAME(room, id); World(self, index, gv::caption, image, openAt); }
#define FE_LEVEL(room, id, world, position, model) \
    FE_ENTRY(room, id) { FE_FRAME(room, id); Level(self, other, world, position, model); }
#define FE_BONUS(room, id, position, model) \
    FE_ENTRY(room, id) { FE_FRAME(room, id); Bonus(self, other, position, model); }
#define FE_OWN(room, id, object)
#include "rooms/front_end_rooms.inc"
#undef FE_ENTRY
#undef FE_FRAME
#undef FE_HEADING
#undef FE_SLOT
#undef FE_BACK
#undef FE_MAIN
#undef FE_WORLD
#undef FE_LEVEL
#undef FE_BONUS
#undef FE_OWN

// Save slots: no save is current while one is chosen.
void cll_Room_rm_profile_select_Create(QXObjectBase*, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Room_rm_profile_select_Create", 1);
    rvalue_set_real(Game_Global(gv::user), 0);
}

// Instance 603: the help text.
void cll_RoomCC_rm_profile_select_603_Create(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_RoomCC_rm_profile_select_603_Create", 1);
    Set(self, iv::text_width, 720);
    SetText(self, iv::text, gv::str_save_file_help);
}

// Main menu: no level look, one player.
void cll_Room_rm_main_menu_Create(QXObjectBase*, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Room_rm_main_menu_Create", 0);
    WorldLook(kNoLevelLook);
    rvalue_set_real(Game_Global(gv::two_player), 0);
}

// Instance 613: a continue item this menu never shows.
void cll_RoomCC_rm_main_menu_613_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_RoomCC_rm_main_menu_613_Create", 1);
    Set(self, iv::levels_finished, 0);
    Game_NativeReal(bn::instance_destroy, self, other);
}

// Instance 621: Bonus Levels, with the present while an open bonus level is unplayed in this mode.
void cll_RoomCC_rm_world_select_621_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_RoomCC_rm_world_select_621_Create", 1);
    Set(self, iv::index, 5);
    SetText(self, iv::text, gv::str_bonus_levels);
    Set(self, iv::image, 66);
    const double beaten = ChallengesBeaten();
    OpenCurrentSave(self, other);
    for (int32_t k = 0; k < kBonusLevels; ++k) {
        if (Game_Less(beaten, BonusThreshold(k)))
            continue;
        if (!BonusPlayed(k)) {
            Set(self, iv::show_present, 1);
            break;
        }
    }
    CloseWithoutWriting(self, other);
}

// The four worlds' level selects: their look.
void cll_Room_rm_level_select_1_Create(QXObjectBase*, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Room_rm_level_select_1_Create", 0);
    WorldLook(kLevelSelectLooks[0]);
}
void cll_Room_rm_level_select_2_Create(QXObjectBase*, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Room_rm_level_select_2_Create", 0);
    WorldLook(kLevelSelectLooks[1]);
}
void cll_Room_rm_level_select_3_Create(QXObjectBase*, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Room_rm_level_select_3_Create", 0);
    WorldLook(kLevelSelectLooks[2]);
}
void cll_Room_rm_level_select_4_Create(QXObjectBase*, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Room_rm_level_select_4_Create", 0);
    WorldLook(kLevelSelectLooks[3]);
}

// Instance 677: how many more challenges the next bonus level needs; gone once all are open.
void cll_RoomCC_rm_level_select_bonus_677_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_RoomCC_rm_level_select_bonus_677_Create", 1);
    Set(self, iv::center_text, 1);
    const double beaten = ChallengesBeaten();
    if (!Game_Less(beaten, BonusThreshold(kBonusLevels - 1))) {
        Game_NativeReal(bn::instance_destroy, self, other);
        return;
    }
    for (int32_t k = kBonusLevels - 1; k >= 0; --k) {
        if (!Game_Less(beaten, BonusThreshold(k)))
            break;
        GameValue missing(BonusThreshold(k) - beaten);
        Fill(self, other, Game_Instance(self, iv::text), Game_Global(gv::str_to_unlock_bonus_levels), missing.p());
    }
}

// Bonus level select: no level look; the open bonus levels unplayed in this mode get the present.
void cll_Room_rm_level_select_bonus_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_select_bonus_Create", 0);
    WorldLook(kLevelSelectLooks[4]);
    OpenCurrentSave(self, other);
    Game_With(kObjButton, self, other, [](QXObjectBase* b, QXObjectBase*) {
        if (Game_Equal(rvalue_real(Game_Instance(b, iv::my_level)), -1) || Game_True(Game_Instance(b, iv::disabled)))
            return;
        if (!BonusPlayed(int32_t(rvalue_real(Game_Instance(b, iv::index))) - 1))
            Set(b, iv::show_present, 1);
    });
    CloseWithoutWriting(self, other);
}
