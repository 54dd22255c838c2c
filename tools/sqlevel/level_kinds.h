// sqlevel/level_kinds.h: what each kind of level object is to the level inspector: how it collides
// with the hero and how much of that its model draws, which kinds are wall models, which rest on
// what is under them; and a room's instances read for the rules and the overview picture.
#pragma once
#include "framework/game_assets.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CInstance;
struct QXObjectBase;

namespace levelkinds {
constexpr int32_t kObjSmallRock = 16, kObjCrystal = 28, kObjBigLeafPlant = 31, kObjBush = 32, kObjPineTreeSnow = 37,
                  kObjBigRock = 38, kObjHiddenModel = 45, kObjGrassWall = 59, kObjTreeWall = 60;

// How a kind of solid collides with the hero (as its collision event does) and how much of that
// its model draws (as its Draw event does).
enum class Collides { Block, Column, Wall };  // z to z2; z to z + height; at every height
enum class Drawn {
    Whole,       // its model fills what it collides with
    StickModel,  // a stick: its model is 3 x image_yscale thick, whatever its column's height
    IceLower,    // ice: its model stops `lower` short of its top
    Nothing,     // no model at all: a wall model must stand along it
};
struct SolidKind {
    int32_t object;
    Collides collides;
    Drawn drawn;
};
constexpr SolidKind kSolids[] = {
    {kObjWall, Collides::Wall, Drawn::Nothing},
    {kObjSnowWall, Collides::Wall, Drawn::Whole},
    {kObjSnowWallShort, Collides::Wall, Drawn::Whole},
    {kObjPlatform, Collides::Block, Drawn::Whole},
    {kObjIce, Collides::Block, Drawn::IceLower},
    {kObjPushableBlock, Collides::Block, Drawn::Whole},
    {kObjMovingPlatform, Collides::Block, Drawn::Whole},
    {kObjCrumblingRock, Collides::Block, Drawn::Whole},
    {kObjBigTree, Collides::Column, Drawn::Whole},
    {kObjStick, Collides::Column, Drawn::StickModel},
};
// The stick model's thickness per unit of image_yscale.
constexpr double kStickThickness = 3;

// The wall models that close a level: a row of segments along the instance's turned x axis
// (grass and tree walls: the segment width), or a heap filling the instance's box (snow walls: 0);
// and how tall the model stands at image_zscale 1 (the grass blades' tallest tip, the tree wall
// panel's highest point, the snow heap's apex).
struct WallModel {
    int32_t object;
    double segment;
    double height;
};
// A wall model this near an invisible wall stands for it (draws it).
constexpr double kWallModelReach = 40;
constexpr WallModel kWallModels[] = {
    {kObjGrassWall, 44, 74}, {kObjTreeWall, 64, 70}, {kObjSnowWall, 0, 19}, {kObjSnowWallShort, 0, 19}};

// Scenery that rests on what is under it (or stands where its code puts it), and the orbs: what
// may not hang in the air.
constexpr int32_t kResting[] = {kObjSmallRock, kObjMushroom, kObjBlueFlower, kObjTallGrass,  kObjDirt,
                                kObjRainPuddle, kObjCrystal, kObjBigLeafPlant, kObjBush,      kObjPineTreeSnow,
                                kObjBigRock,   kObjBouncyFlower, kObjDaisy,    kObjOrb};

// The wall model of an object (null: none).
const WallModel* WallModelOf(int32_t object);
// The solid kind of an object (null: not a solid).
const SolidKind* SolidOf(int32_t object);
// Whether an object is in a list.
template <size_t N>
bool Among(const int32_t (&list)[N], int32_t object)
{
    for (int32_t o : list)
        if (o == object)
            return true;
    return false;
}
}  // namespace levelkinds

// One instance of the current room as the inspector reads it.
struct LevelThing {
    CInstance* inst;
    int32_t object, id;
    double x, y, z, z2, height;
    double box[4];  // its bounding box: left, top, right, bottom (inclusive)
};
// Every instance of the current room, active or deactivated (destroyed ones left out).
std::vector<LevelThing> LevelThings();
// An instance variable's number (0 when it holds none), read without making the variable, so that
// inspecting a running room leaves it as it was.
double LevelThing_Var(QXObjectBase* inst, int32_t slot);
// The top a solid gives what stands on it (false for walls and what is no solid).
bool LevelThing_Top(const LevelThing& t, double& top);
// An object's name ("object" when it has none).
const char* Level_ObjectName(int32_t object);
// A thing as a fault names it: "obj_stick 100862 at (512, 300)".
std::string LevelThing_Name(const LevelThing& t);
// A hero as a fault names it: its thing and "(player 1)" or "(player 2)".
std::string LevelThing_HeroName(const LevelThing& hero);
// A number as a fault writes it (up to ten digits, no trailing zeros).
std::string Level_Number(double v);
// A matrix the game keeps in an instance variable (16 numbers, the last row its translation), or
// cell `cell` of an array of them (cell -1: the variable itself); false when none is there.
bool LevelThing_Matrix(const LevelThing& t, int32_t slot, int32_t cell, double m[16]);
// The distance across the room's plane from a point to a wall model's segments as they are drawn
// (each segment placed by its matrix; a wall too short for a segment draws none: infinity), or to a
// heap's box.
double LevelThing_WallModelDistance(const LevelThing& t, const levelkinds::WallModel& m, double px, double py);
// The heights a wall model is drawn over (its matrices', not its settled z); false when it draws
// nothing.
bool LevelThing_WallModelBand(const LevelThing& t, const levelkinds::WallModel& m, double& bottom, double& top);
// The nearest wall model within a distance of a point (null: none).
const LevelThing* Level_WallModelNear(const std::vector<LevelThing>& things, double px, double py, double within);
