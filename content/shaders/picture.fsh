#version 120
// The picture adjustment: the texture times the vertex colour, adjusted by the packed settings
// in entry 0 of u_params.
// At the neutral picture settings the engine may use this program compiled with them written in.
#pragma specialize(u_params[0][0], 555.0)
uniform sampler2D cl_BaseTexture;
uniform bool cl_AlphaTestEnabled;
uniform float cl_AlphaRefValue;
uniform mat4 u_params;
varying vec4 v_colour;
varying vec2 v_texcoord;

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

void main()
{
    vec4 c = v_colour * texture2D(cl_BaseTexture, v_texcoord);
    if (cl_AlphaTestEnabled && c.a <= cl_AlphaRefValue)
        discard;
    gl_FragColor = vec4(Adjust(c.rgb, u_params[0][0]), c.a);
}
