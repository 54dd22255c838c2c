// sqlevel/level_view.h: what a hero's chase camera shows, as the level inspector measures it: the
// eye and the line it looks along (from the camera's own variables, as its Draw builds the
// projection), the picture's horizontal and vertical fields of view, whether a place or a box lies
// in the picture, how much of a hero it shows, and how much of the picture a solid close ahead
// fills.
#pragma once
#include "sqlevel/level_kinds.h"

#include <vector>

// A camera's view: the eye, the direction it looks across the room's plane (degrees, 90 north) and
// down (degrees below level), the horizontal distance to its hero, and half the picture's width and
// height as angles.
struct LevelView {
    double ex = 0, ey = 0, ez = 0;
    double look = 0, pitch = 0, flat = 0;
    double halfWide = 0, halfHigh = 0;
};

// The view of a hero's camera as it stands now. The picture is the narrowest the game draws: the
// window of the data file's header cut to the game's aspect limits (4:3 to 1.9:1), halved across
// in a two-player game, at the field of view setting in force.
LevelView LevelView_Of(const LevelThing& hero);
// Whether a point lies in the picture (in front of the eye, within both fields of view).
bool LevelView_ShowsPoint(const LevelView& v, double x, double y, double z);
// Whether any part of a box (left, top, right, bottom across the room's plane, from bottom to top
// in height) lies in the picture.
bool LevelView_ShowsBox(const LevelView& v, const double box[4], double bottom, double top);

// How much of a hero its camera shows: of points through the hero's body (the middle of its mask
// at its feet, waist and head, and the mask's corners at its waist), those in the picture with no
// solid drawn between them and the eye (each solid as tall as it is drawn, as for the fill below;
// ice, drawn see-through, hides nothing);
// and the solid that hides the most of the others (null: none, they lie outside the picture).
struct LevelViewHero {
    int points = 0, shown = 0;
    const LevelThing* hider = nullptr;
};
LevelViewHero LevelView_Hero(const LevelView& v, const LevelThing& hero, const std::vector<LevelThing>& things);

// How much of the picture solids fill: of the columns across its width, those in which a solid
// within reach of the eye (across the room's plane) stands from below a height up past the
// picture's top edge, hiding all beyond it (each solid as tall as it is drawn: an invisible wall
// by the wall model along it); and the nearest such solid.
struct LevelViewFill {
    int columns = 0, filled = 0;
    const LevelThing* nearest = nullptr;
    double distance = 0;  // from the eye to the nearest
};
LevelViewFill LevelView_Filled(const LevelView& v, const std::vector<LevelThing>& things, double reach, double below);
