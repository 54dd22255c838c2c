#version 120
// The fog programs' vertex stage: the distance from the eye along the view for the fog, the
// world position for the hero's shadow, colour and texture coordinates passed on.
attribute vec3 in_Position;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;
uniform mat4 cl_Matrices[5];
varying vec4 v_colour;
varying vec2 v_texcoord;
varying float v_depth;
varying vec3 v_world;

void main()
{
    vec4 pos = vec4(in_Position, 1.0);
    v_depth = (cl_Matrices[3] * pos).z;
    v_world = (cl_Matrices[2] * pos).xyz;
    gl_Position = cl_Matrices[4] * pos;
    v_colour = in_Colour;
    v_texcoord = in_TextureCoord;
}
