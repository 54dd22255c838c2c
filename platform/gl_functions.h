// platform/gl_functions.h: the OpenGL entry points the engine draws with, as a table of plain
// function pointers with plain types (no GL header needed to use it). The platform fills it
// with the context's real functions; tests may hand the engine a table of their own (a call
// counter, say). Constants the engine passes are OpenGL's own numbers, named here.
#pragma once
#include <cstdint>

// Gives callers one pointer per OpenGL operation, so drawing code reaches the driver through a
// table. A call acts on the context current on the calling thread, and the state it sets stays
// there, not in the table. Parameters follow the GL function of that name, except that shader text
// and the uniform setters take simpler, merged forms. Names from the Gen and Create entries go to
// the later bind, attach and delete calls, and the constants below supply enum arguments. The
// pointers have no initialisers, so a hand-made table must set each entry that will be called.
struct PlatformGL {
    const uint8_t* (*GetString)(uint32_t name);
    // No size is passed: the array must hold what the name yields, four values for kViewport or
    // kScissorBox and one for kMaxTextureSize.
    void (*GetIntegerv)(uint32_t name, int32_t* values);
    void (*GetFloatv)(uint32_t name, float* values);
    void (*GetBooleanv)(uint32_t name, uint8_t* values);
    // Reading an error also resets it; call until kNoError before a section to keep earlier errors
    // from being blamed on it.
    uint32_t (*GetError)();
    void (*Enable)(uint32_t capability);
    void (*Disable)(uint32_t capability);
    void (*Viewport)(int32_t x, int32_t y, int32_t width, int32_t height);
    void (*Scissor)(int32_t x, int32_t y, int32_t width, int32_t height);
    void (*ClearColor)(float red, float green, float blue, float alpha);
    void (*ClearDepth)(double depth);
    void (*ClearStencil)(int32_t stencil);
    // Obeys the scissor test and the colour, depth and stencil write masks, so a buffer whose
    // writes are masked off keeps its contents.
    void (*Clear)(uint32_t mask);
    void (*ColorMask)(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    void (*DepthMask)(uint8_t on);
    void (*StencilMask)(uint32_t mask);
    void (*DepthRange)(double nearValue, double farValue);
    void (*DepthFunc)(uint32_t function);
    void (*TexParameterf)(uint32_t target, uint32_t name, float value);
    void (*DrawBuffer)(uint32_t buffer);
    void (*Finish)();
    void (*ReadPixels)(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t format, uint32_t type,
                       void* pixels);
    // Render state, shaders, attribute arrays and draws.
    void (*BlendFunc)(uint32_t source, uint32_t destination);
    void (*FrontFace)(uint32_t mode);
    void (*StencilOp)(uint32_t fail, uint32_t depthFail, uint32_t pass);
    void (*StencilFunc)(uint32_t function, int32_t reference, uint32_t mask);
    uint32_t (*CreateShader)(uint32_t stage);
    // Takes a single string with no length, so the text must end in a zero byte.
    void (*ShaderSource)(uint32_t shader, const char* text);
    void (*CompileShader)(uint32_t shader);
    void (*GetShaderiv)(uint32_t shader, uint32_t name, int32_t* value);
    // size counts the terminating zero, as kInfoLogLength does, while length receives the count
    // without it.
    void (*GetShaderInfoLog)(uint32_t shader, int32_t size, int32_t* length, char* log);
    void (*DeleteShader)(uint32_t shader);
    uint32_t (*CreateProgram)();
    void (*AttachShader)(uint32_t program, uint32_t shader);
    void (*LinkProgram)(uint32_t program);
    void (*GetProgramiv)(uint32_t program, uint32_t name, int32_t* value);
    void (*GetProgramInfoLog)(uint32_t program, int32_t size, int32_t* length, char* log);
    void (*DeleteProgram)(uint32_t program);
    void (*UseProgram)(uint32_t program);
    int32_t (*GetAttribLocation)(uint32_t program, const char* name);
    int32_t (*GetUniformLocation)(uint32_t program, const char* name);
    // index runs from 0 to kActiveUniforms - 1 and is no location; pass the returned name to
    // GetUniformLocation for that.
    void (*GetActiveUniform)(uint32_t program, uint32_t index, int32_t size, int32_t* length, int32_t* arraySize,
                             uint32_t* type, char* name);
    // components stands in for GL's separate 1 to 4 component functions, and count is in array
    // elements: 3 components with count 2 read 6 values.
    void (*Uniformiv)(int32_t location, int32_t components, int32_t count, const int32_t* values);
    void (*Uniformfv)(int32_t location, int32_t components, int32_t count, const float* values);
    // A dimension of 4 with count 2 reads 2 x 16 = 32 floats. There is no transpose argument.
    void (*UniformMatrixfv)(int32_t location, int32_t dimension, int32_t count, const float* values);
    void (*EnableVertexAttribArray)(uint32_t index);
    void (*DisableVertexAttribArray)(uint32_t index);
    // With a buffer bound to kArrayBuffer the pointer is a byte offset into it, otherwise a client
    // address. The binding is captured here, so bind the buffer first. A stride of 0 means tightly
    // packed.
    void (*VertexAttribPointer)(uint32_t index, int32_t components, uint32_t type, uint8_t normalised, int32_t stride,
                                const void* pointer);
    void (*DrawArrays)(uint32_t mode, int32_t first, int32_t count);
    // Textures.
    void (*ActiveTexture)(uint32_t unit);
    void (*GenTextures)(int32_t n, uint32_t* names);
    void (*DeleteTextures)(int32_t n, const uint32_t* names);
    void (*BindTexture)(uint32_t target, uint32_t name);
    // Null pixels allocate storage with undefined contents; otherwise rows are read with the
    // kUnpackAlignment padding.
    void (*TexImage2D)(uint32_t target, int32_t level, int32_t internalFormat, int32_t width, int32_t height,
                       uint32_t format, uint32_t type, const void* pixels);
    void (*TexParameteri)(uint32_t target, uint32_t name, int32_t value);
    // Framebuffers.
    void (*GenFramebuffers)(int32_t n, uint32_t* names);
    void (*DeleteFramebuffers)(int32_t n, const uint32_t* names);
    void (*BindFramebuffer)(uint32_t target, uint32_t name);
    void (*FramebufferTexture2D)(uint32_t target, uint32_t attachment, uint32_t textureTarget, uint32_t texture,
                                 int32_t level);
    void (*GenRenderbuffers)(int32_t n, uint32_t* names);
    void (*DeleteRenderbuffers)(int32_t n, const uint32_t* names);
    void (*BindRenderbuffer)(uint32_t target, uint32_t name);
    void (*RenderbufferStorage)(uint32_t target, uint32_t format, int32_t width, int32_t height);
    void (*FramebufferRenderbuffer)(uint32_t target, uint32_t attachment, uint32_t renderbufferTarget,
                                    uint32_t renderbuffer);
    uint32_t (*CheckFramebufferStatus)(uint32_t target);
    void (*DrawBuffers)(int32_t n, const uint32_t* buffers);
    // Texture updates and read-back.
    void (*TexSubImage2D)(uint32_t target, int32_t level, int32_t x, int32_t y, int32_t width, int32_t height,
                          uint32_t format, uint32_t type, const void* pixels);
    // Stays in force for later transfers. Rows start at multiples of the alignment: 5 pixels of 3
    // bytes take 15 bytes, but at alignment 4 the next row starts at 16.
    void (*PixelStorei)(uint32_t name, int32_t value);
    void (*Flush)();
    // Vertex buffer objects.
    void (*GenBuffers)(int32_t n, uint32_t* names);
    void (*DeleteBuffers)(int32_t n, const uint32_t* names);
    void (*BindBuffer)(uint32_t target, uint32_t name);
    void (*BufferData)(uint32_t target, intptr_t size, const void* data, uint32_t usage);
    // Occlusion queries (the level-frame benchmark counts the pixels each draw shades).
    void (*GenQueries)(int32_t n, uint32_t* names);
    void (*DeleteQueries)(int32_t n, const uint32_t* names);
    void (*BeginQuery)(uint32_t target, uint32_t name);
    void (*EndQuery)(uint32_t target);
    // Asking for kQueryResult blocks until the count is ready, and is valid only after EndQuery.
    void (*GetQueryObjectuiv)(uint32_t name, uint32_t value, uint32_t* result);
};

// OpenGL's numbers for what the engine asks of it.
namespace gl {
// Single bits to be joined with a bitwise or for Clear: all three give 0x4500.
constexpr uint32_t kDepthBufferBit = 0x100, kStencilBufferBit = 0x400, kColorBufferBit = 0x4000;
constexpr uint32_t kVendor = 0x1F00, kRenderer = 0x1F01, kVersion = 0x1F02, kExtensions = 0x1F03;
constexpr uint32_t kShadingLanguageVersion = 0x8B8C;
constexpr uint32_t kMaxTextureSize = 0x0D33, kColorWritemask = 0x0C23, kViewport = 0x0BA2;
constexpr uint32_t kScissorBox = 0x0C10, kScissorTest = 0x0C11, kBlend = 0x0BE2, kCullFace = 0x0B44, kStencilTest = 0x0B90;
constexpr uint32_t kDither = 0x0BD0, kDepthTest = 0x0B71, kLequal = 0x0203;
constexpr uint32_t kTexture2D = 0x0DE1, kTextureMaxAnisotropy = 0x84FE, kMaxTextureMaxAnisotropy = 0x84FF;
constexpr uint32_t kBack = 0x0405, kRgba = 0x1908, kUnsignedByte = 0x1401, kNoError = 0;
constexpr uint32_t kFloat = 0x1406, kCw = 0x0900, kCcw = 0x0901, kFrontFace = 0x0B46, kNever = 0x0200, kAlways = 0x0207;
// GL's nine basic factors besides zero and one run consecutively from kSrcColor to
// kSrcAlphaSaturate, 0x0300 to 0x0308.
constexpr uint32_t kZero = 0, kOne = 1, kSrcColor = 0x0300, kSrcAlphaSaturate = 0x0308;
constexpr uint32_t kKeep = 0x1E00, kReplace = 0x1E01, kIncr = 0x1E02, kDecr = 0x1E03, kInvert = 0x150A;
constexpr uint32_t kPoints = 0, kLines = 1, kLineStrip = 3, kTriangles = 4, kTriangleStrip = 5, kTriangleFan = 6;
constexpr uint32_t kFragmentShader = 0x8B30, kVertexShader = 0x8B31, kCompileStatus = 0x8B81, kLinkStatus = 0x8B82;
constexpr uint32_t kInfoLogLength = 0x8B84, kActiveUniforms = 0x8B86;
constexpr uint32_t kFloatVec2 = 0x8B50, kFloatVec3 = 0x8B51, kFloatVec4 = 0x8B52, kIntVec2 = 0x8B53, kIntVec3 = 0x8B54;
constexpr uint32_t kInt = 0x1404, kBool = 0x8B56, kBoolVec2 = 0x8B57, kBoolVec3 = 0x8B58;
constexpr uint32_t kFloatMat2 = 0x8B5A, kFloatMat3 = 0x8B5B, kFloatMat4 = 0x8B5C, kSampler2D = 0x8B5E, kSamplerCube = 0x8B60;
// Unit n is kTexture0 + n, so unit 3 is 0x84C3 for ActiveTexture, while a sampler uniform takes
// the plain 3.
constexpr uint32_t kTexture0 = 0x84C0, kTextureMagFilter = 0x2800, kTextureMinFilter = 0x2801;
constexpr uint32_t kTextureWrapS = 0x2802, kTextureWrapT = 0x2803, kNearest = 0x2600, kLinear = 0x2601;
constexpr uint32_t kRepeat = 0x2901, kClampToEdge = 0x812F;
// Colour attachment n is kColorAttachment0 + n, with n below the value read for
// kMaxColorAttachments.
constexpr uint32_t kFramebuffer = 0x8D40, kRenderbuffer = 0x8D41, kColorAttachment0 = 0x8CE0;
constexpr uint32_t kDepthStencilAttachment = 0x821A, kDepth24Stencil8 = 0x88F0, kFramebufferComplete = 0x8CD5;
constexpr uint32_t kMaxColorAttachments = 0x8CDF, kDrawBuffer = 0x0C01;
// The mipmap filters suit minification only, and a texture lacking a level of its chain is
// incomplete with them.
constexpr uint32_t kUnsignedShort4444 = 0x8033, kNearestMipmapNearest = 0x2700, kLinearMipmapNearest = 0x2701;
constexpr uint32_t kNearestMipmapLinear = 0x2702, kLinearMipmapLinear = 0x2703, kTextureLodBias = 0x8501;
constexpr uint32_t kTextureMinLod = 0x813A, kTextureMaxLod = 0x813B, kDepthComponent16 = 0x81A5;
constexpr uint32_t kDepthComponent24 = 0x81A6, kDepthAttachment = 0x8D00, kStencilIndex8 = 0x8D48;
constexpr uint32_t kStencilAttachment = 0x8D20, kTextureBinding2D = 0x8069, kPackAlignment = 0x0D05;
constexpr uint32_t kUnpackAlignment = 0x0CF5;
constexpr uint32_t kArrayBuffer = 0x8892, kStreamDraw = 0x88E0, kStaticDraw = 0x88E4;
constexpr uint32_t kSamplesPassed = 0x8914, kQueryResult = 0x8866;
}  // namespace gl

// The table of the current context's functions (every entry set; usable once a context is
// current, see platform/window.h).
const PlatformGL* Platform_GL();
