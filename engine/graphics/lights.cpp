// graphics/lights.cpp: the light table and the light store.
#include "graphics/lights.h"

#include "graphics/shader_table.h"

// Keeps two separate light states: a shading table filled by the GR_D3D calls, and a script store
// that is packed into a game shader's uniforms. The define calls set a slot's type but leave the
// counts alone. The enable call recounts from those types, so define a light first and enable it
// afterwards. A reset puts both states back together.
GRLightTable g_GRLights;
GRScriptLights g_ScriptLights;

namespace {
constexpr float kByte = 0.003921569f;

// A 24-bit colour as four floats with alpha 1.
void ColourOf(int32_t colour, float* out)
{
    // Red is the lowest byte: 0x0080FF gives 1, about 0.502 and 0.
    out[0] = float(colour & 255) * kByte;
    out[1] = float((colour >> 8) & 255) * kByte;
    out[2] = float((colour >> 16) & 255) * kByte;
    out[3] = 1.0f;
}
}  // namespace

// Ambient.
void GR_D3D_LightDefineAmbient(int32_t colour) { ColourOf(colour, g_GRLights.ambient); }

// A direction, unnormalised.
void GR_D3D_LightDefineDirection(int32_t light, int32_t colour, float dx, float dy, float dz)
{
    // Wraps the number into the eight slots: 9 lands in slot 1, -1 in slot 7.
    const int i = light & 7;
    ColourOf(colour, g_GRLights.colour[i]);
    float* p = g_GRLights.position[i];
    p[0] = dx, p[1] = dy, p[2] = dz, p[3] = 0;
    g_GRLights.range[i] = 1000000.0f;
    g_GRLights.type[i] = 0;
}

// A point.
void GR_D3D_LightDefinePoint(int32_t light, int32_t colour, float x, float y, float z, float range)
{
    const int i = light & 7;
    ColourOf(colour, g_GRLights.colour[i]);
    float* p = g_GRLights.position[i];
    p[0] = x, p[1] = y, p[2] = z, p[3] = 1;
    // A NaN range fails this test too, so the stored range is above 0.
    g_GRLights.range[i] = range > 0 ? range : 0.001f;
    g_GRLights.type[i] = 1;
}

// Switch and recount from scratch.
void GR_D3D_LightEnable(int32_t light, bool on)
{
    GRLightTable& t = g_GRLights;
    const int32_t bit = 1 << (light & 7);
    t.enabledMask = on ? t.enabledMask | bit : t.enabledMask & ~bit;
    t.lastEnabled = t.directionalCount = t.pointCount = 0;
    for (int i = 0; i < 8; i++) {
        if (!(t.enabledMask & (1 << i)))
            continue;
        // Ends as the highest enabled index; 0 means either light 0 alone or no light.
        t.lastEnabled = i;
        if (t.type[i] == 0)
            t.directionalCount++;
        else if (t.type[i] == 1)
            t.pointCount++;
    }
    t.count = t.directionalCount > t.pointCount ? t.directionalCount : t.pointCount;
}

// Lights live in world space.
void GR_D3D_UpdateLights() {}

// Start values.
void GR_D3D_ResetLights()
{
    g_GRLights = GRLightTable{};
    g_ScriptLights = GRScriptLights{};
}

// The store to a game shader.
void Lights_UploadToGameShader(int32_t direction, int32_t posRange, int32_t colour, int32_t ambient,
                               int32_t lightingEnabled)
{
    const GRScriptLights& s = g_ScriptLights;
    // Zeroed because each light fills one vector array: point light 2 writes pos[8] to pos[11] and
    // leaves the same slot of dir at 0.
    float dir[32] = {}, pos[32] = {}, col[32] = {};
    for (int i = 0; i < 8; i++)
        for (int k = 0; k < 4; k++) {
            (s.type[i] == 0 ? dir : pos)[i * 4 + k] = s.vector[i][k];
            // An enabled value of 0 makes the light black; its vector is still sent.
            col[i * 4 + k] = s.colour[i][k] * s.enabled[i];
        }
    float amb[4];
    for (int k = 0; k < 4; k++)
        amb[k] = float((s.ambient >> (8 * k)) & 255u) / 255.0f;
    const int32_t on = s.lighting ? 1 : 0;
    Shader_SetUniformFArray(direction, 32, dir);
    Shader_SetUniformFArray(posRange, 32, pos);
    Shader_SetUniformFArray(colour, 32, col);
    Shader_SetUniformFArray(ambient, 4, amb);
    Shader_SetUniformI(lightingEnabled, 1, &on);
}
