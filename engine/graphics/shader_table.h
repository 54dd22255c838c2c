// graphics/shader_table.h: the game's shaders from the SHDR chunk, each pointing at one
// program; the wanted and current shader; the uniform setters on the current shader.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Shader {
    int32_t id = 0;
    std::string name;
    uint32_t kind = 0;
    const char* sources[8] = {};
    std::string error;  // empty when the shader built
    std::vector<std::string> attributes;
    int32_t programId = -1;
    int32_t baseStage = -1;
    int32_t uMatrices = -1, uLightsDirection = -1, uLightsPosRange = -1, uLightsColour = -1, uAmbient = -1,
            uLightingEnabled = -1;
};

// Reads the SHDR payload (offsets absolute into the data image of size bytes); every old
// shader is dropped first.
void Shader_LoadChunk(const uint8_t* image, size_t size, const uint8_t* payload, size_t length);
bool Shader_Load(Shader* s);
Shader* Shader_Get(int32_t index);
bool Shader_Exists(int32_t index);
int32_t Shader_Find(const char* name);
int32_t Shader_Count();
void Shader_FreeAll();
int32_t Shader_GetUniform(const Shader* s, const char* name);
int32_t Shader_GetSamplerIndex(const Shader* s, const char* name);
// Current (uploaded) and wanted shader.
Shader* Shader_Current();
Shader* Shader_Wanted();
bool Shader_Changed();
void Shader_SetWanted(Shader* s);
void Shader_ApplyCurrent();
// Back ends of shader_set and shader_reset.
void Shader_Set(int32_t index);
void Shader_Reset();
// Uniform setters on the current shader (0 when nothing was set).
int Shader_SetUniformI(int32_t handle, int count, const int32_t* values);
int Shader_SetUniformF(int32_t handle, int count, const float* values);
int Shader_SetUniformIArray(int32_t handle, int count, const int32_t* values);
int Shader_SetUniformFArray(int32_t handle, int count, const float* values);
int Shader_SetUniformMatrix(int32_t handle, int count, const float* matrices, bool flush = true);
