// game/objects/small_decor/small_decor.h: the steps that the small decor lying on platforms
// (small rock, mushroom, blue flower, tall grass, fallen leaf) share, each taking the member's row:
// a random turn and size, settling on the highest support, riding a moving platform, bending
// under the heroes, the cached placement matrix and the draw. A member's own events call these;
// a member that does more (the fallen leaf) calls the pieces around its own steps.
#pragma once
#include "framework/game_code.h"

// One member of the family: its constants, supports, models and drawing.
struct SmallDecorRow {
    int32_t object;        // object index
    double base, range;    // size image_xscale = image_yscale = base + random(range)
    bool squashes;         // has flatten and bends under the heroes
    double reach;          // a hero within this height difference (strictly) bends it
    double floor, rate;    // the lowest flatten, and the change per step times global.lag
    bool onTrees;          // settles on the tops of big trees as well as on platforms
    bool hasSnow;          // has a snow variant chosen by its snow flag
    int32_t model;         // global slot of the model drawn
    int32_t snowModel;     // global slot of the snow variant, -1 without one
    bool bothFaces;        // back-face culling off while its model is drawn
};

// The row of a member by object index, nullptr for any other object.
const SmallDecorRow* SmallDecor_Row(int32_t object);

// Create: z 0, a random direction and size, no z_override, flatten 1 (members that bend), alarm 0
// in 2 steps, snow 0 (members with a snow variant), on_moving_platform -1, shown in the views.
void SmallDecor_Create(QXObjectBase* self, QXObjectBase* other, const SmallDecorRow& row);
// my_matrix = matrix_build(x, y, z, 0, 0, direction, size, size, size, times flatten when it bends).
void SmallDecor_Matrix(QXObjectBase* self, QXObjectBase* other, const SmallDecorRow& row);
// Performs self's user event 0 (the member's own, which rebuilds its matrix).
void SmallDecor_UserEvent(QXObjectBase* self, QXObjectBase* other);
// Alarm 0's settling: unless z_override is set, every platform (and, for a member that settles on
// trees, then every big tree) whose top is above the z reached so far and that overlaps self
// raises z to its top; with eachRaise the user event follows every raise.
void SmallDecor_Settle(QXObjectBase* self, QXObjectBase* other, const SmallDecorRow& row, bool eachRaise = true);

// What a member adds to the riding: landing runs on self just before it is carried (may be null);
// keepsLooking, when given and true, keeps on_moving_platform at -1 after a search that found none.
struct SmallDecorRiding {
    void (*landing)(QXObjectBase* self) = nullptr;
    bool (*keepsLooking)(QXObjectBase* self) = nullptr;
};
// End step: the first moving platform overlapping self lifts it to its top (unless z_override)
// and, when self lies exactly on that top, carries it by the platform's displacement of the step.
// A decor no moving platform overlaps at its first search never searches again.
void SmallDecor_Ride(QXObjectBase* self, QXObjectBase* other, const SmallDecorRiding& riding = {});

// The step's entry tests: false while paused, while not visible, and on odd steps at rest.
bool SmallDecor_StepGate(QXObjectBase* self);
// The squash part of the step: each hero within reach in height that overlaps self bends it by
// the rate down to the floor; untouched it recovers by the rate and is clipped to 1.
void SmallDecor_Squash(QXObjectBase* self, QXObjectBase* other, const SmallDecorRow& row);
// The whole step: the entry tests, then the squash.
void SmallDecor_Step(QXObjectBase* self, QXObjectBase* other, const SmallDecorRow& row);
// Draw: the member's model (its snow variant when snow is set) with my_matrix, in the views that
// see self, culling off around it for thin models.
void SmallDecor_Draw(QXObjectBase* self, QXObjectBase* other, const SmallDecorRow& row);
