// tests/game/level_bounds_test.cpp: the level rooms as a player meets them: the hero put against
// one placed instance of every kind of object in the room runs the room without a fatal error, and
// the boundary walls of grass and trees close every side of world 1's rooms with their faces
// turned to its inside.
#include "level_rooms_support.h"

#include "core/error.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/room_table.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr int32_t kBoundsGrassWall = 59, kBoundsTreeWall = 60;
constexpr int kLevels = 8;  // the rooms of a world
constexpr double kHeroWidth = 12;  // spr_mask_player

class LevelBounds : public LevelRoomTest {};

// The room's placed instances, decoded.
std::vector<RoomInstanceRecord> Records(int32_t room)
{
    std::vector<RoomInstanceRecord> out;
    const CRoom* r = Room_Get(room);
    for (int32_t i = 0; r && i < r->instanceRecords.count; ++i) {
        RoomInstanceRecord rec;
        if (Room_GetInstanceRecord(r, i, &rec))
            out.push_back(rec);
    }
    return out;
}

// Per level room (each world under the look its level select gives it; a bonus room's HUD sets its
// own), the hero (player 1) is moved onto one placed instance of each kind of object the room
// holds, two frames each, and the room then runs to 60 frames: no fatal error.
TEST_F(LevelBounds, TheHeroMeetsEveryPlacedKindWithoutAFatalError)
{
    Start();
    Frames(2);
    SetUpPlayers(false);
    constexpr double kSnow[5] = {0, 1, 0, 1, 0}, kFog[5] = {0, 1, 1, 0, 0};  // worlds 1-4, the bonus rooms
    for (int level = 0; level < 5 * kLevels; ++level) {
        const int32_t room = kRoomFirstLevel + level;
        SCOPED_TRACE(Room_GetName(room));
        Error_SetOccurred(false);
        SetGlobal(gv::next_level_snow, kSnow[level / kLevels]);
        SetGlobal(gv::next_level_fog, kFog[level / kLevels]);
        SwitchRoom(room);
        Frames(1);
        Game_With(kObjDialog, self, self, [](QXObjectBase* d, QXObjectBase*) { SetRoomDialogAside(int32_t(Game_BuiltinReal(d, bv::id))); });
        QXObjectBase* hero = nullptr;
        Game_With(kObjPlayer, self, self, [&hero](QXObjectBase* h, QXObjectBase*) {
            if (!hero && Game_InstanceReal(h, iv::player) == 1)
                hero = h;
        });
        ASSERT_NE(hero, nullptr);
        std::set<int32_t> kinds;
        int frames = 1;
        for (const RoomInstanceRecord& rec : Records(room)) {
            if (rec.objectIndex == kObjPlayer || !kinds.insert(rec.objectIndex).second)
                continue;
            CInstance* placed = InstanceIdMap_Find(rec.id);
            if (!placed || placed->i_marked)
                continue;
            SCOPED_TRACE(Object_GetName(rec.objectIndex));
            Game_SetBuiltinReal(hero, bv::x, Game_BuiltinReal(placed, bv::x) + 4);
            Game_SetBuiltinReal(hero, bv::y, Game_BuiltinReal(placed, bv::y) + 4);
            Frames(2);
            frames += 2;
            ASSERT_FALSE(Error_GetOccurred()) << Error_GetLastError();
        }
        EXPECT_GT(kinds.size(), 5u);
        Frames(std::max(0, 60 - frames));
        EXPECT_FALSE(Error_GetOccurred()) << Error_GetLastError();
        EXPECT_EQ(Run_RoomIndex(), room);
    }
}

// The grass and tree walls of each level room of world 1, by side of the room: each faces the
// inside (the one-sided tree walls show nothing from behind: a wall turned by image_angle a shows
// its face towards (sin a, cos a) on the room's plan, the side its strip winds to), and the walls
// of a side cover it from corner to corner with no gap the hero could see through.
TEST_F(LevelBounds, BoundaryWallsFaceInsideAndCloseEverySide)
{
    Start();
    for (int level = 0; level < kLevels; ++level) {
        const int32_t room = kRoomFirstLevel + level;
        const CRoom* r = Room_Get(room);
        ASSERT_NE(r, nullptr);
        SCOPED_TRACE(Room_GetName(room));
        const double w = r->width, h = r->height;
        std::map<char, std::vector<std::pair<double, double>>> sides;  // spans along each side
        int walls = 0;
        for (const RoomInstanceRecord& rec : Records(room)) {
            if (rec.objectIndex != kBoundsGrassWall && rec.objectIndex != kBoundsTreeWall)
                continue;
            ++walls;
            const bool tree = rec.objectIndex == kBoundsTreeWall;
            const double a = rec.angle * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
            // The wall's segments, as its room start and draw place them (centred on the instance).
            const double segment = tree ? 64 : 44, xs = rec.xscale;
            double lo = 1e9, hi = -1e9;
            for (double i = tree ? std::ceil(xs - 1) : xs - 1; i >= 0; i -= 1) {
                const double d = i * segment - (xs - 1) / 2 * segment;
                lo = std::min(lo, d - segment / 2);
                hi = std::max(hi, d + segment / 2);
            }
            const bool alongX = std::fabs(c) > 0.5;
            char side;
            double centre;
            if (alongX) {
                side = rec.y < h / 2 ? 'N' : 'S';
                centre = rec.x;
            } else {
                side = rec.x < w / 2 ? 'W' : 'E';
                centre = rec.y;
            }
            const double step = alongX ? c : -s;  // the room's x (or y) per unit along the wall
            sides[side].push_back({centre + std::min(lo * step, hi * step), centre + std::max(lo * step, hi * step)});
            EXPECT_GT(s * (w / 2 - rec.x) + c * (h / 2 - rec.y), 0) << "wall " << rec.id << " faces away from the room";
        }
        EXPECT_GE(walls, 8);
        for (char side : {'N', 'S', 'W', 'E'}) {
            std::vector<std::pair<double, double>>& spans = sides[side];
            ASSERT_FALSE(spans.empty()) << side;
            std::sort(spans.begin(), spans.end());
            const double length = side == 'N' || side == 'S' ? w : h;
            double covered = 8;  // the walls stand 8 in from the room's edges
            for (const auto& [from, to] : spans) {
                EXPECT_LE(from - covered, kHeroWidth) << side << " gap from " << covered << " to " << from;
                covered = std::max(covered, to);
            }
            EXPECT_LE(length - 8 - covered, kHeroWidth) << side << " open from " << covered;
        }
    }
}
}  // namespace
