// tests/support/gl_counter.cpp: the recording GL table.
#include "support/gl_counter.h"

#include "graphics/graphics_device.h"

#include <cstring>
#include <map>

namespace {
// The table holds plain function pointers, which carry no object, so the log lives at file scope
// and is shared by all GLCounter instances.
std::vector<std::string> s_calls;
std::map<int, const char*> s_names;
const char* s_failLog = nullptr;
// Runs on across counters and across shaders, programs, textures and buffers, so no name is handed
// out twice and none is 0.
uint32_t s_nextName = 1;

// Id gives each table entry its own Call function, even where two entries have the same signature;
// it is the only way Call can tell which entry it stands for.
template <int Id, typename F>
struct Slot;
template <int Id, typename R, typename... A>
struct Slot<Id, R (*)(A...)> {
    // Records the call; answers zero.
    static R Call(A...)
    {
        // Needs the name Fill stored under this Id; a missing one would give a null pointer, from
        // which no string can be made.
        s_calls.push_back(s_names[Id]);
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};
// The two __COUNTER__ uses expand to consecutive numbers, and the + 1 on the first makes them
// equal: if they yield 6 and 7, the slot is Slot<7> and its name goes to s_names[7]. Another
// __COUNTER__ between them would break the pairing.
#define SQ_FILL(name)                                                        \
    do {                                                                     \
        t.name = &Slot<__COUNTER__ + 1, decltype(t.name)>::Call;             \
        s_names[__COUNTER__] = #name;                                        \
    } while (0)

// Every entry recording.
void Fill(PlatformGL& t)
{
    SQ_FILL(GetString); SQ_FILL(GetIntegerv); SQ_FILL(GetFloatv); SQ_FILL(GetBooleanv); SQ_FILL(GetError);
    SQ_FILL(Enable); SQ_FILL(Disable); SQ_FILL(Viewport); SQ_FILL(Scissor); SQ_FILL(ClearColor);
    SQ_FILL(ClearDepth); SQ_FILL(ClearStencil); SQ_FILL(Clear); SQ_FILL(ColorMask); SQ_FILL(DepthMask);
    SQ_FILL(StencilMask); SQ_FILL(DepthRange); SQ_FILL(DepthFunc); SQ_FILL(TexParameterf); SQ_FILL(DrawBuffer);
    SQ_FILL(Finish); SQ_FILL(ReadPixels); SQ_FILL(BlendFunc); SQ_FILL(FrontFace); SQ_FILL(StencilOp);
    SQ_FILL(StencilFunc); SQ_FILL(CreateShader); SQ_FILL(ShaderSource); SQ_FILL(CompileShader);
    SQ_FILL(GetShaderiv); SQ_FILL(GetShaderInfoLog); SQ_FILL(DeleteShader); SQ_FILL(CreateProgram);
    SQ_FILL(AttachShader); SQ_FILL(LinkProgram); SQ_FILL(GetProgramiv); SQ_FILL(GetProgramInfoLog);
    SQ_FILL(DeleteProgram); SQ_FILL(UseProgram); SQ_FILL(GetAttribLocation); SQ_FILL(GetUniformLocation);
    SQ_FILL(GetActiveUniform); SQ_FILL(Uniformiv); SQ_FILL(Uniformfv); SQ_FILL(UniformMatrixfv);
    SQ_FILL(EnableVertexAttribArray); SQ_FILL(DisableVertexAttribArray); SQ_FILL(VertexAttribPointer);
    SQ_FILL(DrawArrays); SQ_FILL(ActiveTexture); SQ_FILL(GenTextures); SQ_FILL(DeleteTextures);
    SQ_FILL(BindTexture); SQ_FILL(TexImage2D); SQ_FILL(TexParameteri); SQ_FILL(GenFramebuffers);
    SQ_FILL(DeleteFramebuffers); SQ_FILL(BindFramebuffer); SQ_FILL(FramebufferTexture2D);
    SQ_FILL(GenRenderbuffers); SQ_FILL(DeleteRenderbuffers); SQ_FILL(BindRenderbuffer);
    SQ_FILL(RenderbufferStorage); SQ_FILL(FramebufferRenderbuffer); SQ_FILL(CheckFramebufferStatus);
    SQ_FILL(DrawBuffers); SQ_FILL(TexSubImage2D); SQ_FILL(PixelStorei); SQ_FILL(Flush);
    SQ_FILL(GenBuffers); SQ_FILL(DeleteBuffers); SQ_FILL(BindBuffer); SQ_FILL(BufferData);
    // Objects get names, compiles and links succeed (unless told otherwise), names have places.
    t.CreateShader = [](uint32_t) -> uint32_t { s_calls.push_back("CreateShader"); return s_nextName++; };
    // These replacements overwrite the slots set above, so each must log its own entry name or
    // Count would miss it. They capture nothing, as conversion to a function pointer requires.
    t.CreateProgram = []() -> uint32_t { s_calls.push_back("CreateProgram"); return s_nextName++; };
    t.GenTextures = [](int32_t n, uint32_t* names) {
        s_calls.push_back("GenTextures");
        for (int32_t i = 0; i < n; i++)
            names[i] = s_nextName++;
    };
    t.GenBuffers = [](int32_t n, uint32_t* names) {
        s_calls.push_back("GenBuffers");
        for (int32_t i = 0; i < n; i++)
            names[i] = s_nextName++;
    };
    // Only the compile status depends on s_failLog; any other query answers 0.
    t.GetShaderiv = [](uint32_t, uint32_t name, int32_t* v) {
        s_calls.push_back("GetShaderiv");
        *v = name == gl::kCompileStatus ? (s_failLog ? 0 : 1) : 0;
    };
    t.GetShaderInfoLog = [](uint32_t, int32_t size, int32_t* len, char* log) {
        s_calls.push_back("GetShaderInfoLog");
        const char* text = s_failLog ? s_failLog : "";
        std::strncpy(log, text, size_t(size));
        *len = int32_t(std::strlen(text));
    };
    // Links succeed even while compiles are set to fail.
    t.GetProgramiv = [](uint32_t, uint32_t name, int32_t* v) {
        s_calls.push_back("GetProgramiv");
        *v = name == gl::kLinkStatus ? 1 : 0;
    };
    // The location is the position in kStd, so "in_TextureCoord" gives 2; an unlisted name gives
    // -1, GL's answer for an attribute that is not there.
    t.GetAttribLocation = [](uint32_t, const char* name) -> int32_t {
        s_calls.push_back("GetAttribLocation");
        static const char* const kStd[] = {"in_Position", "in_Colour", "in_TextureCoord", "in_Normal"};
        for (int32_t i = 0; i < 4; i++)
            if (std::strcmp(name, kStd[i]) == 0)
                return i;
        return -1;
    };
    // Every uniform name is found, and all share location 1, so calls cannot be told apart by
    // location.
    t.GetUniformLocation = [](uint32_t, const char*) -> int32_t {
        s_calls.push_back("GetUniformLocation");
        return 1;
    };
}
}  // namespace

// Device over the table.
GLCounter::GLCounter()
{
    Fill(table);
    // Cleared before the device starts, so a log left by an earlier test cannot fail the built-in
    // shaders. A test must therefore call FailCompiles after constructing the counter.
    s_failLog = nullptr;
    GR_D3D_InitGLState(&table, 64, 48, 0);
    // Drops the calls made by the start-up, so counts begin at zero for the test.
    Clear();
}

// Device off.
GLCounter::~GLCounter()
{
    s_failLog = nullptr;
    // Runs while the table member still exists, as members are destroyed only after this body.
    GR_D3D_Finish();
}

// Forget.
void GLCounter::Clear() { s_calls.clear(); }

// Count of one entry.
int GLCounter::Count(const std::string& entry) const
{
    // Names must match exactly and carry no gl prefix: "BlendFunc" counts, while a misspelled
    // entry quietly gives 0.
    int n = 0;
    for (const std::string& c : s_calls)
        n += c == entry;
    return n;
}

// All calls.
const std::vector<std::string>& GLCounter::Calls() const { return s_calls; }

// Compiles fail.
void GLCounter::FailCompiles(const char* log) { s_failLog = log; }
