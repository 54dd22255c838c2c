// runner/builtin_areas.cpp: the registration order of the builtin areas.
#include "runner/builtin_areas.h"

#include "audio/sound_services.h"
#include "builtins/asset_builtins.h"
#include "builtins/motion_grid.h"
#include "builtins/path_builtins.h"
#include "builtins/draw_builtins.h"
#include "builtins/texture_builtins.h"
#include "builtins/vector_builtins.h"
#include "builtins/gpu_builtins.h"
#include "builtins/sprite_draw_builtins.h"
#include "builtins/text_builtins.h"
#include "builtins/shader_builtins.h"
#include "builtins/skeleton_builtins.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "ds/ds_register.h"
#include "ds/math_builtins.h"
#include "graphics/vertex_builtins.h"
#include "graphics/vertex_format_builtins.h"
#include "io/buffer_builtins.h"
#include "io/ds_secure.h"
#include "io/file_builtins.h"
#include "io/http_builtins.h"
#include "net/network_builtins.h"
#include "particles/particle_builtins.h"
#include "physics/physics_world.h"
#include "runner/action_builtins.h"
#include "runner/collision_builtins.h"
#include "runner/commands.h"
#include "runner/display_builtins.h"
#include "runner/game_builtins.h"
#include "runner/instance_builtins.h"
#include "runner/misc_builtins.h"
#include "runner/object_room_builtins.h"
#include "runner/tile_builtins.h"
#include "builtins/d3d_builtins.h"
#include "input/input_builtins.h"
#include "runner/camera_builtins.h"
#include "runner/header.h"
#include "runner/highscore.h"
#include "runner/interaction_builtins.h"
#include "runner/layer_builtins.h"
#include "runner/motion_builtins.h"
#include "runner/motion_planning.h"
#include "runner/platform_builtins.h"
#include "runner/resource_builtins.h"
#include "runner/skeleton_services.h"
#include "runner/startup.h"
#include "runner/steam.h"

namespace {
// "HighScore..": the table is loaded from its file while the builtins are registered.
void LoadHighscores() { Highscore_Load(); }
// "Interaction..": the set depends on the data's version.
void RegisterInteraction() { RegisterInteractionBuiltins(g_GameHeader.version2); }
// "Graphic..": the draw colour starts white in version-2 data, whose background builtins draw sprites.
void RegisterDrawing()
{
    RegisterDrawBuiltins(g_GameHeader.version2);
    RegisterSpriteDrawBuiltins(g_GameHeader.version2);
    RegisterVectorShapeBuiltins();
    RegisterSkeletonBuiltins();
    SkeletonServices_Install();
    RegisterTextBuiltins();
}
// "Resource..": sprites, backgrounds, legacy sounds, fonts, scripts, paths, timelines, objects
// and rooms, then the asset lookups by name.
void RegisterResources()
{
    RegisterSpriteBackgroundBuiltins(g_GameHeader.version2);
    RegisterLegacySoundAssetBuiltins();
    RegisterFontBuiltins();
    RegisterScriptBuiltins();
    RegisterPathBuiltins();
    RegisterTimelineBuiltins();
    RegisterObjectRoomBuiltins(g_GameHeader.version2);
    RegisterAssetLookupBuiltins();
}
// "Game..": collision tests, motion, the planners and the motion-planning grids.
void RegisterMotion()
{
    RegisterCollisionBuiltins();
    RegisterMotionBuiltins();
    RegisterMotionPlanningBuiltins();
    RegisterMotionGridBuiltins();
}
// "3D..": the legacy or the version-2 set.
void Register3D() { Register3DBuiltins(g_GameHeader.version2); }

}  // namespace

// Each line: the label, then the area's registration functions in order. An area that is not
// on this branch yet has its functions named in the comment: its merge puts them in the list.
const BuiltinAreaHooks g_BuiltinAreas[] = {
    {"HighScore..", {LoadHighscores}},
    {"Game..", {RegisterRoomCommandBuiltins, RegisterInstanceQueryBuiltins, RegisterGameFlowBuiltins, RegisterMotion}},  // instance, room-flow, collision, motion and planning builtins
    {"Math..", {RegisterMathBuiltins}},  // type, array, math, random, string
    {"Graphic..", {RegisterDisplayBuiltins, RegisterTextureBuiltins, RegisterSurfaceBuiltins, RegisterDrawing, RegisterTileBuiltins}},  // display, window, draw, texture, surface, tile, skeleton
    {"Action..", {RegisterActionBuiltins}},
    {"File..", {RegisterFileBuiltins}},  // file, ini, HTTP, JSON, zip, CSV
    {"Resource..", {RegisterResources}},  // RegisterResourceBuiltins: font, path, script, timeline, object, room
    {"Interaction..", {RegisterInteraction}},  // dialogs, keyboard, mouse, virtual keys, gestures
    {"3D..", {Register3D, RegisterGpuBuiltins, RegisterCameraBuiltins}},  // d3d, matrix, models, lights, gpu, cameras
    {"Particle..", {RegisterParticleBuiltins}},
    {"Misc..", {RegisterMiscBuiltins}},  // event, external, debug, alarm, variable, date, game speed
    {"DS..", {RegisterDsBuiltins, RegisterDsSecureBuiltins}},
    {"Sound..", {RegisterSoundBuiltins}},
    {"Physics..", {RegisterPhysicsBuiltins}},
    {"Gamepad..", {RegisterGamepadBuiltins}},
    {"Buffers..", {RegisterBufferBuiltins, RegisterVertexBufferConversions, RegisterBufferCompressionBuiltins, RegisterVertexBuiltins}},
    {"Networking..", {RegisterNetworkBuiltins}},
    {"Shaders..", {RegisterShaderBuiltins, VertexFormat_Register, RegisterSteamBuiltins, RegisterPushBuiltins}},  // shaders, vertex formats, Steam, push notifications
    {"Tavo..", {Tavo_RegisterFunctions, RegisterWin8Stubs, RegisterLayerBuiltins}},  // platform services, other platforms' stubs, layer builtins
};
const int g_BuiltinAreaCount = int(sizeof g_BuiltinAreas / sizeof g_BuiltinAreas[0]);

// Registers every area in order.
void RegisterBuiltinAreas()
{
    for (const BuiltinAreaHooks& area : g_BuiltinAreas) {
        g_DebugConsole->Output("%s", area.label);
        for (void (*fn)() : area.registration)
            if (fn)
                fn();
    }
    g_DebugConsole->Output("Fini\n");
}
