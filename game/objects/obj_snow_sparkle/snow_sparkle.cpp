// game/objects/obj_snow_sparkle/snow_sparkle.cpp: a glint marker on a snowy platform. The platform
// that creates it names itself its master; a step later the sparkle lifts itself to its master's
// top when the master's mask meets it. The snow floor bakes a glint where it lies; the sparkle
// draws nothing itself.
#include "objects/obj_snow_fall/weather.h"

#include "scripts/level/level_draw.h"
#include "scripts/level/settle.h"

#include <cmath>

// Create: at the ground, settling in one step, no master yet.
void cll_Object_obj_snow_sparkle_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_snow_sparkle_Create_0", 0);
    Game_SetInstanceReal(self, iv::z, 0);
    Level_SetAlarm(self, 0, 1);
    Game_SetInstanceReal(self, iv::master, -1);
}

// Alarm 0: onto the master's top when it lies above and the master's mask meets the sparkle.
void cll_Object_obj_snow_sparkle_Alarm_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_sparkle_Alarm_0", 0);
    const double master = Game_InstanceReal(self, iv::master);
    if (Game_Equal(master, -1))
        return;
    Game_With(int32_t(std::trunc(master)), self, other, [](QXObjectBase* m, QXObjectBase* sparkle) {
        const double top = Level_BlockTop(m);
        if (Game_Greater(top, Game_InstanceReal(sparkle, iv::z)) && Level_Overlaps(m, sparkle))
            Game_SetInstanceReal(sparkle, iv::z, top);
    });
}
