// graphics/lights.h: the light table that the built-in lit programs read (an ambient colour
// and eight lights with their enabled counts), and the light store of the light builtins that
// game shaders and the light queries read.
#pragma once
#include <cstdint>

// The shading lights (the built-in lit programs turn them into their uniforms).
struct GRLightTable {
    float ambient[4] = {0, 0, 0, 1};
    float colour[8][4] = {{1, 0, 0, 0}};
    float position[8][4] = {};  // w 0: a direction, 1: a point
    float range[8] = {};
    int32_t type[8] = {};       // 0 directional, 1 point
    int32_t enabledMask = 0;
    int32_t lastEnabled = 0;
    int32_t directionalCount = 0, pointCount = 0;
    int32_t count = 0;          // the larger of the two counts
};
extern GRLightTable g_GRLights;

// Ambient colour from a 24-bit colour (alpha 1).
void GR_D3D_LightDefineAmbient(int32_t colour);
// Light (light & 7) as a direction (stored as given) with a 24-bit colour.
void GR_D3D_LightDefineDirection(int32_t light, int32_t colour, float dx, float dy, float dz);
// Light (light & 7) as a point with a range (0.001 when not above 0).
void GR_D3D_LightDefinePoint(int32_t light, int32_t colour, float x, float y, float z, float range);
// Switches light (light & 7) and recounts the enabled lights.
void GR_D3D_LightEnable(int32_t light, bool on);
// Called after a view or world change: lights are kept in world space, nothing to do.
void GR_D3D_UpdateLights();
// Back to the start values.
void GR_D3D_ResetLights();

// What the light builtins keep: the values the light queries read back and game shaders get.
struct GRScriptLights {
    int32_t type[8] = {};
    float enabled[8] = {};
    float vector[8][4] = {};  // directional: the negated normalised direction and 1; point: x, y, z, range
    float colour[8][4] = {};
    uint32_t ambient = 0xFFFFFFFFu;
    bool lighting = false;
};
extern GRScriptLights g_ScriptLights;

// Uploads the stored lights to a game shader's light uniforms (handles of the shader's uniform
// table, -1 when absent).
void Lights_UploadToGameShader(int32_t direction, int32_t posRange, int32_t colour, int32_t ambient,
                               int32_t lightingEnabled);
