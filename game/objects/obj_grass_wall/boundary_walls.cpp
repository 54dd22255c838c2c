// game/objects/obj_grass_wall/boundary_walls.cpp: the grass and tree walls that close a level: a
// row of image_xscale identical segments of the room set's model along the instance's own x axis
// (at most kMostWallSegments, from the far end), centred on it and turned by image_angle, their
// matrices built once at room start. Each draw tests every segment's base centre against the
// drawing camera's horizontal view sector and draws only those inside it. The two objects
// differ in segment width and depth, the first index of the segment loop, the model and its
// primitive kind, and the tree wall's culling switch.
//
// The walls settle on platforms two steps after creation like other scenery, but the matrices
// keep the height of room start: the settled z is read by nothing that draws or collides.
#include "framework/game_assets.h"
#include "scripts/level/level_draw.h"
#include "scripts/level/count_caps.h"

namespace {
// The game's pi in the wall's degree-to-radian turns.
constexpr double kPi = 3.14159265358979;

// What tells a grass wall from a tree wall.
struct WallKind {
    double width;       // segment width along the wall
    double depth;       // scale across the wall
    bool ceilFirst;     // the first index is ceil(image_xscale - 1), else image_xscale - 1
    int32_t model;      // the global holding the segment model
    double kind;        // its primitive kind
    bool cullSwitch;    // culling off around the segments unless cull is set
};
constexpr WallKind kGrass = {44, 1, false, gv::mod_grass_wall, 4, false};
constexpr WallKind kTree = {64, 3, true, gv::mod_tree_wall, 5, true};

// The first index of the segment loop.
double FirstSegment(const WallKind& w, QXObjectBase* self)
{
    const double s = Game_BuiltinReal(self, bv::image_xscale) - 1;
    return w.ceilFirst ? std::ceil(s) : s;
}
// Runs body(i, slot) for i from the first index down while i is not below 0 (by the epsilon
// rule), slot being trunc(i); at most kMostWallSegments of them, from the far end.
template <class Body>
void EachSegment(const WallKind& w, QXObjectBase* self, Body body)
{
    const double first = FirstSegment(w, self);
    const int32_t segments = Level_CountDown(first, kMostWallSegments);
    for (int32_t k = 0; k < segments; ++k)
        body(first - k, segments - 1 - k);
}
// Segment i's offset along the wall from the instance.
double Offset(const WallKind& w, QXObjectBase* self, double i)
{
    return i * w.width - (Game_BuiltinReal(self, bv::image_xscale) - 1) / 2 * w.width;
}

// Create: z, z_override and image_zscale, settling armed for step 2; the tree wall's cull.
void Create(const WallKind& w, QXObjectBase* self)
{
    Game_SetInstanceReal(self, iv::z, 0);
    Game_SetInstanceReal(self, iv::z_override, 0);
    Game_SetInstanceReal(self, iv::image_zscale, 1);
    Level_SetAlarm(self, 0, 2);
    if (w.cullSwitch)
        Game_SetInstanceReal(self, iv::cull, 0);
}

// Room start: my_matrix[i] = the segment's shift and depth, then the wall's place, turn and height.
void RoomStart(const WallKind& w, QXObjectBase* self, QXObjectBase* other)
{
    const double x = Game_BuiltinReal(self, bv::x), y = Game_BuiltinReal(self, bv::y), z = Game_InstanceReal(self, iv::z);
    const double angle = Game_BuiltinReal(self, bv::image_angle), zs = Game_InstanceReal(self, iv::image_zscale);
    EachSegment(w, self, [&](double i, int32_t slot) {
        GameValue shift, place, product;
        Level_MatrixBuild(self, other, shift.p(), {Offset(w, self, i), 0, 0, 0, 0, 0, 1, w.depth, 1});
        Level_MatrixBuild(self, other, place.p(), {x, y, z, 0, 0, angle, 1, 1, zs});
        Level_MatrixMultiply(self, other, product.p(), shift.p(), place.p());
        rvalue_assign(array_lvalue(Game_Instance(self, iv::my_matrix), slot), product.p());
    });
}

// Alarm 0: unless z_override is set, the wall rises to the top of every platform above it whose
// mask meets its own at the platform's place.
void Settle(QXObjectBase* self, QXObjectBase* other)
{
    if (Game_True(Game_Instance(self, iv::z_override)))
        return;
    const double id = Game_BuiltinReal(self, bv::id);
    Game_With(kObjPlatform, self, other, [id](QXObjectBase* platform, QXObjectBase* wall) {
        const double top = Game_InstanceReal(platform, iv::z2);
        if (Game_Greater(top, Game_InstanceReal(wall, iv::z)) &&
            Game_CallNumbers(bf::place_meeting, platform, wall,
                             {Game_BuiltinReal(platform, bv::x), Game_BuiltinReal(platform, bv::y), id}) > 0.5)
            Game_SetInstanceReal(wall, iv::z, top);
    });
}

// Draw: the segments whose base centre lies in the drawing camera's sector, 10000 deep and
// view_range + 5 degrees to each side of its direction.
void Draw(const WallKind& w, QXObjectBase* self, QXObjectBase* other)
{
    const bool switchCulling = w.cullSwitch && !Game_True(Game_Instance(self, iv::cull));
    if (switchCulling)
        Game_CallNumbers(bf::d3d_set_culling, self, other, {0});
    const double turn = Game_BuiltinReal(self, bv::image_angle) / 180 * kPi;
    const double c = std::cos(turn), sn = std::sin(turn);
    const double x = Game_BuiltinReal(self, bv::x), y = Game_BuiltinReal(self, bv::y);
    const double px = Level_Camera(iv::cam_x), py = Level_Camera(iv::cam_y), dir = Level_Camera(iv::camera_direction);
    const double range = Game_GlobalReal(gv::view_range);
    const double a1 = (dir - range - 5) / 180 * kPi, a2 = (dir + range + 5) / 180 * kPi;
    const double x1 = px + std::cos(a1) * 10000, y1 = py - std::sin(a1) * 10000;
    const double x2 = px + std::cos(a2) * 10000, y2 = py - std::sin(a2) * 10000;
    EachSegment(w, self, [&](double i, int32_t slot) {
        const double d = Offset(w, self, i);
        if (Game_CallNumbers(bf::point_in_triangle, self, other, {x + c * d, y - sn * d, px, py, x1, y1, x2, y2}) <= 0.5)
            return;
        Level_SetWorld(self, other, rvalue_array_ref(Game_Instance(self, iv::my_matrix), slot));
        Level_Draw(self, other, Game_Global(w.model), w.kind);
    });
    if (switchCulling)
        Game_CallNumbers(bf::d3d_set_culling, self, other, {1});
}
}  // namespace

// Create.
void cll_Object_obj_grass_wall_Create_0(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_grass_wall_Create_0", 0);
    Create(kGrass, self);
}

// Alarm 0: settling on platforms.
void cll_Object_obj_grass_wall_Alarm_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_grass_wall_Alarm_0", 0);
    Settle(self, other);
}

// Room Start: the segment matrices.
void cll_Object_obj_grass_wall_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_grass_wall_Other_4", 0);
    RoomStart(kGrass, self, other);
}

// Draw: the segments in view.
void cll_Object_obj_grass_wall_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_grass_wall_Draw_0", 0);
    Draw(kGrass, self, other);
}

// Create.
void cll_Object_obj_tree_wall_Create_0(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_tree_wall_Create_0", 0);
    Create(kTree, self);
}

// Alarm 0: settling on platforms.
void cll_Object_obj_tree_wall_Alarm_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_tree_wall_Alarm_0", 0);
    Settle(self, other);
}

// Room Start: the segment matrices.
void cll_Object_obj_tree_wall_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_tree_wall_Other_4", 0);
    RoomStart(kTree, self, other);
}

// Draw: the segments in view, both faces unless cull is set.
void cll_Object_obj_tree_wall_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_tree_wall_Draw_0", 0);
    Draw(kTree, self, other);
}
