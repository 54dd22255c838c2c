// runner/skeleton_services.cpp: the skeleton hooks of the running game.
#include "runner/skeleton_services.h"

#include "assets/skeleton_sprite.h"
#include "builtins/sprite_draw_builtins.h"
#include "core/clock.h"
#include "object/builtin_vars.h"
#include "object/event.h"
#include "object/instance.h"
#include "runner/header.h"
#include "runner/room.h"
#include "runner/room_switch.h"

namespace {
// The instance whose skeleton a collision test or the spatial index is posing, else the one
// being drawn.
void* CurrentInstance() { return g_CollisionInstance ? g_CollisionInstance : g_DrawCurrentInstance; }
CSkeletonInstance* InstanceState(void* instance)
{
    return static_cast<CSkeletonInstance*>(CInstance::GetSkeleton(static_cast<CInstance*>(instance)));
}
void PerformOther(void* instance, int32_t subtype)
{
    CInstance* i = static_cast<CInstance*>(instance);
    PerformEventOnInstance(i, i, EV_OTHER, subtype);
}
// Newer data: the game's frame rate; older: the room's speed, 30 without a room.
int32_t FramesPerSecond()
{
    if (g_GameHeader.version2)
        return int32_t(Timing_GetFrameRate(&g_GameTiming));
    const CRoom* room = Run_Room();
    return room ? room->speed : 30;
}
void SetEventData(int32_t map) { g_EventDataMap = map; }
}  // namespace

void SkeletonServices_Install()
{
    g_SkeletonHooks.currentInstance = CurrentInstance;
    g_SkeletonHooks.instanceState = InstanceState;
    g_SkeletonHooks.performOther = PerformOther;
    g_SkeletonHooks.framesPerSecond = FramesPerSecond;
    g_SkeletonHooks.setEventData = SetEventData;
}
