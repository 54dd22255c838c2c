// tests/support/scene_support.cpp: the scene tests' camera, frozen quad and shader chunk.
#include "support/scene_support.h"

#include "graphics/camera.h"
#include "graphics/matrices.h"
#include "graphics/shader_table.h"
#include "support/builtin_calls.h"

#include <string>

// Its view and projection made and applied through a camera record.
void Scene_LookAtOrigin(float aspect)
{
    CCamera cam;
    const float eye[3] = {0, 0, -100}, at[3] = {0, 0, 0}, up[3] = {0, 1, 0};
    float view[16], proj[16];
    Matrix_BuildLookAt(view, eye, at, up);
    Matrix_BuildPerspectiveFov(proj, 60 * 0.017453292f, aspect, 1, 1000);
    cam.SetViewMat(view);
    cam.SetProjMat(proj);
    cam.Apply();
}

// Two triangles through the vertex builtins, then frozen.
int Scene_FrozenQuad(float x1, float y1, float x2, float y2, float z, int colour)
{
    Builtin_Call("vertex_format_begin", {});
    Builtin_Call("vertex_format_add_position_3d", {});
    Builtin_Call("vertex_format_add_colour", {});
    Builtin_Call("vertex_format_add_textcoord", {});
    const int format = int(Builtin_Number(Builtin_Call("vertex_format_end", {})));
    const int vb = int(Builtin_Number(Builtin_Call("vertex_create_buffer", {})));
    Builtin_Call("vertex_begin", {vb, format});
    const float xs[6] = {x1, x2, x2, x1, x2, x1}, ys[6] = {y1, y1, y2, y1, y2, y2};
    for (int i = 0; i < 6; i++) {
        Builtin_Call("vertex_position_3d", {vb, xs[i], ys[i], z});
        Builtin_Call("vertex_colour", {vb, colour, 1});
        Builtin_Call("vertex_texcoord", {vb, 0.5, 0.5});
    }
    Builtin_Call("vertex_end", {vb});
    Builtin_Call("vertex_freeze", {vb});
    return vb;
}

// The chunk found by the build's record of its chunks.
bool Scene_LoadShaders(datafile::Writer& w, std::vector<uint8_t>& file)
{
    std::string error;
    datafile::BuildInfo info;
    if (!w.Build(file, error, &info))
        return false;
    for (const datafile::ChunkInfo& c : info.chunks)
        if (c.tag == "SHDR")
            Shader_LoadChunk(file.data(), file.size(), file.data() + c.offset + 8, c.length);
    return true;
}
