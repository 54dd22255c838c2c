// game/objects/obj_bouncy_flower/bounce_timeline.cpp: the moments of tml_bounce, in order; each
// sets the flower's shake, which its Step adds to the head's vertical scale until the next moment.
// The pairs cancel, so the head comes back to scale 1 after each pair of equally spaced moments.
#include "framework/game_code.h"

namespace {
constexpr double kBounceShake[8] = {0.2, -0.2, 0.15, -0.15, 0.1, -0.1, -0.05, 0};

void SetShake(QXObjectBase* self, int32_t moment, const char* name)
{
    ScopedStackFrame frame(name, 0);
    Game_SetInstanceReal(self, iv::shake, kBounceShake[moment]);
}
}  // namespace

#define BOUNCE_MOMENT(k) \
    void Timeline_tml_bounce_##k(QXObjectBase* self, QXObjectBase*) { SetShake(self, k, "Timeline_tml_bounce_" #k); }
BOUNCE_MOMENT(0)
BOUNCE_MOMENT(1)
BOUNCE_MOMENT(2)
BOUNCE_MOMENT(3)
BOUNCE_MOMENT(4)
BOUNCE_MOMENT(5)
BOUNCE_MOMENT(6)
BOUNCE_MOMENT(7)
#undef BOUNCE_MOMENT
