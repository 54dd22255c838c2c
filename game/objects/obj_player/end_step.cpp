// game/objects/obj_player/end_step.cpp: the hero's End Step: its stages in their order, each in
// the unit of its concern (hero.h); while the game is paused only the culling trigger and the
// pause hold run.
#include "objects/obj_player/hero.h"

// End Step.
void cll_Object_obj_player_Step_2(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Step_2", 0);
    Hero_CullingTrigger(self, other);
    if (Hero_PauseHold(self))
        return;
    Hero_Sticks(self, other);
    Hero_GroundSpeed(self);
    Hero_Steering(self, other);
    Hero_Vertical(self, other);
    Hero_Finish(self, other);
}
