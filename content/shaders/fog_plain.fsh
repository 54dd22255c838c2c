#version 120
// Distance fog: the colour mixed toward the fog colour with the distance, or the fog colour added as a glow when entry 6 is 0, then the picture adjustment of entry 7.
// At the neutral picture settings, and mixing, the engine may use this program compiled with them written in.
#pragma specialize(u_params[1][3], 555.0)
#pragma specialize(u_params[1][2], 1.0)
// No shadow (entry 11 at 0) draws the same for whatever lies beyond the shadow's reach: 10
// about the hero's feet in the room plane, 1.5 about the floor's height.
#pragma specialize_outside(u_params[2][3], 0.0, u_params[3][0], u_params[3][1], u_params[3][3] + 4.0, 10.0, 10.0, 1.5)
// Nearer the eye than the fog's start (entry 4) the fog amount is 0, which keeps the colour: the
// engine may leave the fog out there (FOG_NEAR defined).
#pragma specialize_nearer(FOG_NEAR, u_params[1][0])
// Where the texels and the vertex colours are all opaque and the alpha reference is below 1, the
// alpha test discards nothing: the engine may leave it out (OPAQUE_DRAW defined).
#pragma specialize_opaque(OPAQUE_DRAW)
uniform sampler2D cl_BaseTexture;
uniform bool cl_AlphaTestEnabled;
uniform float cl_AlphaRefValue;
uniform mat4 u_params;
varying vec4 v_colour;
varying vec2 v_texcoord;
varying float v_depth;
varying vec3 v_world;

// The picture settings packed as brightness * 100 + saturation * 10 + contrast (5 neutral; 0:
// nothing uploaded; either keeps the colour).
vec3 Adjust(vec3 c, float settings)
{
    if (settings < 0.5 || settings == 555.0)
        return c;
    float brightness = floor(settings / 100.0);
    float saturation = floor(mod(settings, 100.0) / 10.0);
    float contrast = mod(settings, 10.0);
    c += (brightness - 5.0) * 0.05;
    c = (c - 0.5) * (1.0 + (contrast - 5.0) * 0.1) + 0.5;
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(luma), c, 1.0 + (saturation - 5.0) * 0.2);
    return clamp(c, 0.0, 1.0);
}

// The hero's blob shadow: with the camera's values in place (entry 11 at 1), surfaces at the
// height of the floor under the hero (entry 15 + 4) within 10 units of the hero's feet (entries
// 12, 13) darken towards the middle, less as the hero rises above the floor (entry 14).
vec3 Shadow(vec3 c)
{
    if (u_params[2][3] < 0.5)
        return c;
    float floorZ = u_params[3][3] + 4.0;
    if (abs(v_world.z - floorZ) > 1.5 || u_params[3][2] < floorZ - 1.0)
        return c;
    float d = length(v_world.xy - vec2(u_params[3][0], u_params[3][1]));
    float lift = clamp((u_params[3][2] - floorZ) / 120.0, 0.0, 1.0);
    float r = 10.0 * (1.0 - 0.5 * lift);
    if (d >= r)
        return c;
    return c * (1.0 - 0.45 * (1.0 - lift) * (1.0 - d / r));
}

void main()
{
    vec4 c = v_colour * texture2D(cl_BaseTexture, v_texcoord);
#ifndef OPAQUE_DRAW
    if (cl_AlphaTestEnabled && c.a <= cl_AlphaRefValue)
        discard;
#endif
    c.rgb = Shadow(c.rgb);
#ifndef FOG_NEAR
    vec3 fogColour = u_params[0].rgb;
    float range = max(u_params[1][1] - u_params[1][0], 0.0001);
    float f = clamp((v_depth - u_params[1][0]) / range, 0.0, 1.0);
    c.rgb = u_params[1][2] > 0.5 ? mix(c.rgb, fogColour, f) : c.rgb + fogColour * f;
#endif
    gl_FragColor = vec4(Adjust(c.rgb, u_params[1][3]), c.a);
}
