// graphics/model3d.h: legacy 3D models: lists of recorded drawing commands, replayed into one
// graphics recorder per texture value on first draw, and their text form ("100", the command
// count, then one command a line) in files and buffers. Models are addressed by index.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class IBuffer;
struct GraphicsRecorder;

// One command: a kind (0 begin .. 15 floor) and ten 4-byte parameters, floats except the
// colours, closed flags and step counts, which hold int32.
union ModelParam {
    float f;
    int32_t i;
};
struct ModelCommand {
    int32_t kind = 0;
    ModelParam p[10] = {};
};
static_assert(sizeof(ModelCommand) == 44, "44-byte command");

struct Model3D {
    std::vector<ModelCommand> commands;
    GraphicsRecorder* first = nullptr;  // recorders, one per texture value drawn with
    GraphicsRecorder* last = nullptr;
    int32_t recorderCount = 0;
};

// True when parameter p (0-based) of a command kind holds an integer.
bool Model3D_IsIntParam(int32_t kind, int p);

int32_t Model3D_Create();
void Model3D_Destroy(int32_t index);
// The model of an index, null for an empty slot or an index outside the table.
Model3D* Model3D_Get(int32_t index);
void Model3D_Clear(int32_t index);
// Appends one command to a model (false for no model).
bool Model3D_Append(int32_t index, int32_t kind, std::initializer_list<float> floats);
bool Model3D_AppendCommand(int32_t index, const ModelCommand& command);
// Reads the text form from a file path or a buffer; false, with the model untouched, when there
// is no data or it does not start with the line "100".
bool Model3D_Load(int32_t index, const char* path);
bool Model3D_LoadBuffer(int32_t index, IBuffer* buffer);
// Parses the text form into a model (the data is checked before the model is cleared).
bool Model3D_ReadText(Model3D* model, const char* data, size_t size);
// The text form of a file (fields "%10.4f") or a buffer (fields "%.4f", a zero byte after each line).
std::string Model3D_FileText(const Model3D* model);
bool Model3D_Save(int32_t index, const char* path);
bool Model3D_SaveBuffer(int32_t index, IBuffer* buffer);
// Draws a model with a texture value at (x, y, z), building its recorder first when needed.
void Model3D_Draw(int32_t index, int64_t texture, float x, float y, float z);
// Deletes every command and recorder.
void Model3D_ClearCommands(Model3D* model);
// Every model freed (the table emptied).
void Model3D_FreeAll();
