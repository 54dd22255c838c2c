// graphics/vertex_builtins.cpp: vertex-buffer builtins. The element writers exist twice: validating
// forms that check the call and place each element at its slot of the format, and fast forms
// that write elements in call order (a call whose arguments are all plain numbers, the usual
// case, is checked once and encoded straight into the buffer); SetVertexWriterMode swaps them by
// name.
#include "graphics/vertex_builtins.h"

#include "core/arg_readers.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "core/value_convert.h"
#include "graphics/vertex_builder.h"
#include "graphics/vertex_format.h"
#include "io/buffer.h"
#include "io/buffer_table.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#define BUILTIN(name) static void name(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)

namespace {

// One element writer: its builtin name, argument count (handle included), the element it
// fills in the validating form (usage -1: any usage of the type), its size, its encoder and its
// encoder of arguments known to be plain numbers (the same bytes, without the readers' checks).
struct WriterSpec {
    const char* name;
    int argc;
    int usage;
    int type;
    uint32_t bytes;
    void (*encode)(const RValue* args, unsigned char* out);
    void (*encodeNumbers)(const RValue* args, unsigned char* out);
};

// A plain number as the argument readers convert it: a float, a uint32 and an int32.
inline float NumberFloat(const RValue& v) { return Value_DoubleToFloat(v.val); }
inline uint32_t NumberU32(const RValue& v) { return uint32_t(uint64_t(Value_DoubleToInt64(v.val))); }
inline int32_t NumberI32(const RValue& v) { return int32_t(NumberU32(v)); }

// Whether arguments 0..n-1 are all plain numbers.
inline bool PlainNumbers(const RValue* args, int n)
{
    for (int i = 0; i < n; ++i)
        if (rvalue_kind(&args[i]) != VALUE_NUMBER)
            return false;
    return true;
}

// Encodes plain numbers 1..n as floats.
template <int N>
void Numbers_Floats(const RValue* args, unsigned char* out)
{
    float f[N];
    for (int i = 0; i < N; ++i)
        f[i] = NumberFloat(args[i + 1]);
    std::memcpy(out, f, sizeof f);
}

// Encodes plain numbers (colour, alpha) as the colour element.
void Numbers_Colour(const RValue* args, unsigned char* out)
{
    uint32_t w = VertexBuilder_Colour(NumberU32(args[1]), NumberFloat(args[2]));
    std::memcpy(out, &w, 4);
}

// Encodes a plain-number argb value as the colour element.
void Numbers_Argb(const RValue* args, unsigned char* out)
{
    uint32_t w = VertexBuilder_Argb(NumberU32(args[1]));
    std::memcpy(out, &w, 4);
}

// Encodes the low bytes of four plain numbers.
void Numbers_UByte4(const RValue* args, unsigned char* out)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(NumberU32(args[i + 1]));
}

// Encodes arguments 1..n as floats.
template <int N>
void Encode_Floats(const RValue* args, unsigned char* out)
{
    float f[N];
    for (int i = 0; i < N; ++i)
        f[i] = arg_float(args, i + 1);
    std::memcpy(out, f, sizeof f);
}

// Encodes (colour, alpha) as the colour element.
void Encode_Colour(const RValue* args, unsigned char* out)
{
    uint32_t w = VertexBuilder_Colour(arg_uint32(args, 1), arg_float(args, 2));
    std::memcpy(out, &w, 4);
}

// Encodes an argb value as the colour element.
void Encode_Argb(const RValue* args, unsigned char* out)
{
    uint32_t w = VertexBuilder_Argb(arg_uint32(args, 1));
    std::memcpy(out, &w, 4);
}

// Encodes the low bytes of four numbers.
void Encode_UByte4(const RValue* args, unsigned char* out)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(arg_uint32(args, i + 1));
}

constexpr WriterSpec kWriters[] = {
    {"vertex_position", 3, kUsagePosition, kVertexFloat2, 8, Encode_Floats<2>, Numbers_Floats<2>},
    {"vertex_position_3d", 4, kUsagePosition, kVertexFloat3, 12, Encode_Floats<3>, Numbers_Floats<3>},
    {"vertex_colour", 3, kUsageColour, kVertexColour, 4, Encode_Colour, Numbers_Colour},
    {"vertex_color", 3, kUsageColour, kVertexColour, 4, Encode_Colour, Numbers_Colour},
    {"vertex_argb", 2, kUsageColour, kVertexColour, 4, Encode_Argb, Numbers_Argb},
    {"vertex_texcoord", 3, kUsageTexcoord, kVertexFloat2, 8, Encode_Floats<2>, Numbers_Floats<2>},
    {"vertex_normal", 4, kUsageNormal, kVertexFloat3, 12, Encode_Floats<3>, Numbers_Floats<3>},
    {"vertex_float1", 2, -1, kVertexFloat1, 4, Encode_Floats<1>, Numbers_Floats<1>},
    {"vertex_float2", 3, -1, kVertexFloat2, 8, Encode_Floats<2>, Numbers_Floats<2>},
    {"vertex_float3", 4, -1, kVertexFloat3, 12, Encode_Floats<3>, Numbers_Floats<3>},
    {"vertex_float4", 5, -1, kVertexFloat4, 16, Encode_Floats<4>, Numbers_Floats<4>},
    {"vertex_ubyte4", 5, -1, kVertexUByte4, 4, Encode_UByte4, Numbers_UByte4},
};
constexpr int kWriterCount = int(sizeof kWriters / sizeof kWriters[0]);

// Validating writer W: checks the call, finds the element's slot in the vertex being built.
template <int W>
void F_Vertex_Checked(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    const WriterSpec& w = kWriters[W];
    rvalue_set_real(result, 0);
    if (argc != w.argc) {
        runtime_error("VERTEX BUILDER: Illegal argument count", true);
        return;
    }
    VertexBufferEntry* e = vertex_buffer_get(arg_int32(args, 0));
    if (!e || e->frozen) {
        runtime_error("VERTEX BUILDER: Illegal vertex buffer specified.", true);
        return;
    }
    if (e->buildingFormat == -1) {
        runtime_error("VERTEX BUILDER: Must use vertex_begin() before writing to buffer", true);
        return;
    }
    const VertexFormat* f = e->format;
    if (!f) {
        runtime_error("VERTEX BUILDER: vertex format invalid\n\n", true);
        return;
    }
    uint32_t stride = uint32_t(f->stride);
    if (e->writtenMask == 0 && uint64_t(e->capacity) < uint64_t(e->writeOffset) + stride &&
        !VertexBuilder_Grow(e, stride)) {
        runtime_error("VERTEX BUILDER: out of memory", true);
        return;
    }
    const VertexElement* slot = nullptr;
    bool matched = false;
    for (const VertexElement& el : f->elements) {
        if (el.type != w.type || (w.usage >= 0 && el.usage != w.usage))
            continue;
        matched = true;
        if (!(e->writtenMask & el.bit)) {
            slot = &el;
            break;
        }
    }
    if (!slot) {
        runtime_error(matched ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
                              : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n",
                      true);
        return;
    }
    e->writtenMask |= slot->bit;
    w.encode(args, e->data + e->writeOffset + slot->offset);
    if (e->writtenMask == f->mask) {
        e->writtenMask = 0;
        e->writeOffset += stride;
        ++e->vertexCount;
    }
}

// Fast writer W: the element goes where the previous one ended. Plain-number arguments are
// checked once and encoded straight into the buffer; others go through the argument readers.
template <int W>
void F_Vertex_Fast(RValue*, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    const WriterSpec& w = kWriters[W];
    if (argc < w.argc)
        return;
    if (PlainNumbers(args, w.argc)) {
        if (unsigned char* p = VertexBuilder_FastSlot(vertex_buffer_get(NumberI32(args[0])), w.bytes))
            w.encodeNumbers(args, p);
        return;
    }
    if (unsigned char* p = VertexBuilder_FastSlot(vertex_buffer_get(arg_int32(args, 0)), w.bytes))
        w.encode(args, p);
}

// The validating and fast functions of every writer, in table order.
template <size_t... I>
constexpr auto Writer_Forms(std::index_sequence<I...>)
{
    return std::array<std::pair<TBuiltinFunction, TBuiltinFunction>, sizeof...(I)>{
        {{F_Vertex_Checked<int(I)>, F_Vertex_Fast<int(I)>}...}};
}
constexpr auto kWriterForms = Writer_Forms(std::make_index_sequence<kWriterCount>());

// vertex_create_buffer (): an entry of 32,768 bytes.
BUILTIN(F_Vertex_Create_Buffer)
{
    if (argc != 0) {
        runtime_error("vertex_create_buffer: Illegal argument count", true);
        rvalue_set_real(result, -1);
        return;
    }
    rvalue_set_real(result, vertex_buffer_new(kVertexBufferDefaultSize));
}

// vertex_create_buffer_ext (size): at least 256 bytes; a negative or huge size is refused.
BUILTIN(F_Vertex_Create_Buffer_Ext)
{
    const int64_t size = arg_int64(args, 0);
    if (size < 0 || size > int64_t(kVertexBufferMaxSize)) {
        runtime_error("vertex_create_buffer_ext: size must be 0 to 268435456 bytes", false);
        rvalue_set_real(result, -1);
        return;
    }
    const uint32_t bytes = std::max(uint32_t(size), kVertexBufferMinSize);
    int handle = vertex_buffer_new(bytes);
    if (handle < 0)
        runtime_error("vertex_create_buffer_ext: could not create vertex buffer", false);
    rvalue_set_real(result, handle);
}

// vertex_delete_buffer (buffer): -1 always.
BUILTIN(F_Vertex_Delete_Buffer)
{
    rvalue_set_real(result, -1);
    if (argc != 1) {
        runtime_error("vertex_delete_buffer: Illegal argument count", true);
        return;
    }
    if (!vertex_buffer_delete(arg_int32(args, 0)))
        runtime_error("vertex_delete_buffer: Invalid vertex buffer specified", true);
}

// vertex_begin (buffer, format).
BUILTIN(F_Vertex_Begin) { VertexBuilder_Begin(arg_int32(args, 0), arg_int32(args, 1)); }

// vertex_end (buffer).
BUILTIN(F_Vertex_End) { VertexBuilder_End(arg_int32(args, 0)); }

// vertex_submit, fast form: no checks beyond the handle.
BUILTIN(F_Vertex_Submit_Fast)
{
    rvalue_set_real(result, -1);
    if (argc < 3)
        return;
    VertexBuilder_Submit(vertex_buffer_get(arg_int32(args, 0)), arg_int32(args, 1), arg_number_or_pointer(args, 2));
}

// vertex_submit (buffer, primitive kind, texture), validating form: -1 always.
BUILTIN(F_Vertex_Submit)
{
    rvalue_set_real(result, -1);
    if (argc != 3) {
        runtime_error("vertex_submit: Illegal argument count", true);
        return;
    }
    VertexBufferEntry* e = vertex_buffer_get(arg_int32(args, 0));
    if (!e) {
        runtime_error("vertex_submit: Illegal vertex buffer specified.", true);
        return;
    }
    if (e->contentsFormat == -1) {
        runtime_error("vertex_submit: Must finish with vertex_end() before submitting.", true);
        return;
    }
    int kind = arg_int32(args, 1);
    if (kind < 1 || kind > (e->frozen ? 5 : 6)) {
        runtime_error("vertex_submit: Primitive type error.", true);
        return;
    }
    VertexBuilder_Submit(e, kind, arg_number_or_pointer(args, 2));
}

// vertex_freeze, fast form.
BUILTIN(F_Vertex_Freeze_Fast)
{
    rvalue_set_real(result, -1);
    if (argc >= 1)
        VertexBufferEntry_Freeze(vertex_buffer_get(arg_int32(args, 0)));
}

// vertex_freeze (buffer), validating form: -1 always.
BUILTIN(F_Vertex_Freeze)
{
    rvalue_set_real(result, -1);
    if (argc != 1) {
        runtime_error("vertex_freeze: Illegal argument count", true);
        return;
    }
    VertexBufferEntry* e = vertex_buffer_get(arg_int32(args, 0));
    if (!e || e->frozen) {
        runtime_error("vertex_freeze: Illegal vertex buffer specified.", true);
        return;
    }
    if (e->buildingFormat != -1) {
        runtime_error("vertex_freeze: must end the vertex builder first", true);
        return;
    }
    VertexBufferEntry_Freeze(e);
}

// vertex_get_number (buffer): complete vertices.
BUILTIN(F_Vertex_Get_Number)
{
    rvalue_set_real(result, 0);
    if (argc != 1) {
        runtime_error("vertex_get_number: Illegal argument count", true);
        return;
    }
    VertexBufferEntry* e = vertex_buffer_get(arg_int32(args, 0));
    if (!e) {
        runtime_error("vertex_get_number: specified vertex buffer doesn't exists", true);
        return;
    }
    rvalue_set_real(result, e->vertexCount);
}

// vertex_get_buffer_size (buffer): the data block's size.
BUILTIN(F_Vertex_Get_Buffer_Size)
{
    rvalue_set_real(result, -1);
    VertexBufferEntry* e = vertex_buffer_get(arg_int32(args, 0));
    if (!e) {
        Error_Formatted("%s", "Vertex Buffer index is out of range");
        return;
    }
    rvalue_set_real(result, double(e->capacity));
}

// The checks shared by the two vertex_create_buffer_from_buffer forms; the format or null.
const VertexFormat* Vertex_FromBufferChecks(const char* builtin, int argc, int wantArgc, RValue* args, IBuffer** buffer)
{
    char text[160];
    const char* problem = nullptr;
    const VertexFormat* f = nullptr;
    if (argc != wantArgc) {
        problem = "Illegal argument count";
    } else if (!(*buffer = buffer_get(arg_int32(args, 0)))) {
        problem = "specified buffer doesn't exists";
    } else if (!(f = VertexFormat_Find(arg_int32(args, 1)))) {
        problem = "specified vertex format doesn't exist";
    }
    if (problem) {
        std::snprintf(text, sizeof text, "%s: %s", builtin, problem);
        runtime_error(text, true);
    }
    return f;
}

// vertex_create_buffer_from_buffer (buffer, format): the buffer's used bytes as vertices.
BUILTIN(F_Vertex_Create_Buffer_From_Buffer)
{
    rvalue_set_real(result, -1);
    IBuffer* b = nullptr;
    const VertexFormat* f = Vertex_FromBufferChecks("vertex_create_buffer_from_buffer", argc, 2, args, &b);
    if (!f)
        return;
    uint32_t used = uint32_t(std::max(b->m_UsedSize, 0));
    int handle = vertex_buffer_new(std::max(used, kVertexBufferMinSize));
    VertexBufferEntry* e = vertex_buffer_get(handle);
    if (!e) {
        runtime_error("vertex_create_buffer_from_buffer: could not create vertex buffer", true);
        return;
    }
    if (used)
        std::memcpy(e->data, b->m_pAlignedData, used);
    e->contentsFormat = f->code;
    e->writeOffset = used;
    e->vertexCount = f->stride > 0 ? int32_t(used / uint32_t(f->stride)) : 0;
    rvalue_set_real(result, handle);
}

// vertex_create_buffer_from_buffer_ext (buffer, format, offset, count).
BUILTIN(F_Vertex_Create_Buffer_From_Buffer_Ext)
{
    rvalue_set_real(result, -1);
    IBuffer* b = nullptr;
    const VertexFormat* f = Vertex_FromBufferChecks("vertex_create_buffer_from_buffer_ext", argc, 4, args, &b);
    if (!f)
        return;
    int offset = arg_int32(args, 2);
    int count = arg_int32(args, 3);
    int64_t n = int64_t(f->stride) * std::max(count, 0);
    int handle = n <= INT32_MAX ? vertex_buffer_new(uint32_t(n)) : -1;
    VertexBufferEntry* e = vertex_buffer_get(handle);
    if (!e) {
        runtime_error("vertex_create_buffer_from_buffer_ext: could not create vertex buffer", true);
        return;
    }
    int64_t size = b->m_Size;
    if (size > 0 && n > 0) {
        if (b->m_Kind == buffer_wrap) {
            int64_t at = ((offset % size) + size) % size;
            for (int64_t done = 0; done < n;) {
                int64_t chunk = std::min(n - done, size - at);
                std::memcpy(e->data + done, b->m_pAlignedData + at, size_t(chunk));
                done += chunk;
                at = 0;
            }
        } else {
            int64_t at = std::clamp<int64_t>(offset, 0, size - 1);
            std::memcpy(e->data, b->m_pAlignedData + at, size_t(std::min(n, size - at)));
        }
    }
    e->contentsFormat = f->code;
    e->writeOffset = uint32_t(n);
    e->vertexCount = std::max(count, 0);
    rvalue_set_real(result, handle);
}

// The entry checks shared by the vertex-to-buffer conversions (non-fatal reports): the entry
// exists, is not frozen and holds finished vertices. False after a report.
bool Vertex_ToBufferChecks(const char* builtin, const VertexBufferEntry* e)
{
    const char* problem = nullptr;
    if (!e)
        problem = "Specified vertex buffer doesn't exist.";
    else if (e->frozen)
        problem = "Can't create buffer from frozen vertex buffer.";
    else if (e->vertexCount <= 0 || e->contentsFormat == -1 || !e->data)
        problem = "Can't create buffer from empty vertex buffer.";
    if (!problem)
        return true;
    char text[160];
    std::snprintf(text, sizeof text, "%s: %s", builtin, problem);
    runtime_error(text, false);
    return false;
}

// The contents format of an entry, or null after "<builtin>: vertex format is invalid.".
const VertexFormat* Vertex_ContentsFormat(const char* builtin, const VertexBufferEntry* e)
{
    const VertexFormat* f = VertexFormat_Find(e->contentsFormat);
    if (!f) {
        char text[160];
        std::snprintf(text, sizeof text, "%s: vertex format is invalid.", builtin);
        runtime_error(text, false);
    }
    return f;
}

// Makes a buffer of n vertices from start of an entry; -1 after a report.
int Vertex_NewBufferFrom(VertexBufferEntry* e, const VertexFormat* f, int kind, int alignment, int start, int n)
{
    int64_t bytes = int64_t(f->stride) * n;
    int handle = bytes > 0 && bytes <= INT32_MAX && int64_t(start) * f->stride + bytes <= e->capacity
                     ? buffer_new(int(bytes), kind, alignment)
                     : -1;
    IBuffer* b = buffer_get(handle);
    if (!b) {
        runtime_error("buffer_create_from_vertex_buffer: Error occurred created buffer", false);
        return -1;
    }
    std::memcpy(b->m_pAlignedData, e->data + int64_t(start) * f->stride, size_t(bytes));
    return handle;
}

// Reports a bad alignment argument of a conversion; true when it is fine.
bool Vertex_AlignmentOk(const char* builtin, int alignment)
{
    if (alignment >= 1 && alignment <= 1024)
        return true;
    char text[160];
    std::snprintf(text, sizeof text, "%s: Illegal alignment size", builtin);
    runtime_error(text, false);
    return false;
}

}  // namespace

// The whole contents in a new buffer.
void F_BUFFER_Create_From_Vertex_Buffer(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    rvalue_set_real(result, -1);
    const char* name = "buffer_create_from_vertex_buffer";
    VertexBufferEntry* e = vertex_buffer_get(arg_int32(args, 0));
    int alignment = arg_int32(args, 2);
    if (!Vertex_ToBufferChecks(name, e) || !Vertex_AlignmentOk(name, alignment))
        return;
    if (const VertexFormat* f = Vertex_ContentsFormat(name, e))
        rvalue_set_real(result, Vertex_NewBufferFrom(e, f, arg_int32(args, 1), alignment, 0, e->vertexCount));
}

// Vertices from start in a new buffer.
void F_BUFFER_Create_From_Vertex_Buffer_Ext(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    rvalue_set_real(result, -1);
    const char* name = "buffer_create_from_vertex_buffer_ext";
    VertexBufferEntry* e = vertex_buffer_get(arg_int32(args, 0));
    int alignment = arg_int32(args, 2), start = arg_int32(args, 3), count = arg_int32(args, 4);
    if (!Vertex_ToBufferChecks(name, e) || !Vertex_AlignmentOk(name, alignment))
        return;
    if (count <= 0) {
        runtime_error("buffer_create_from_vertex_buffer_ext: Specified number of verts invalid.", false);
        return;
    }
    if (start < 0 || start >= e->vertexCount) {
        runtime_error("buffer_create_from_vertex_buffer_ext: Specified start vertex out of range.", false);
        return;
    }
    if (const VertexFormat* f = Vertex_ContentsFormat(name, e)) {
        int n = std::min(count, e->vertexCount - start);
        rvalue_set_real(result, Vertex_NewBufferFrom(e, f, arg_int32(args, 1), alignment, start, n));
    }
}

// Vertices from start copied into an existing buffer.
void F_BUFFER_Copy_From_Vertex_Buffer(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    VertexBufferEntry* e = vertex_buffer_get(arg_int32(args, 0));
    int start = arg_int32(args, 1), count = arg_int32(args, 2);
    const char* problem = nullptr;
    const VertexFormat* f = nullptr;
    IBuffer* dst = nullptr;
    if (!e)
        problem = "buffer_copy_from_vertex_buffer: Illegal Vertex Buffer Index";
    else if (e->frozen)
        problem = "buffer_copy_from_vertex_buffer: Can't copy from frozen vertex buffer.";
    else if (e->vertexCount <= 0 || e->contentsFormat == -1 || !e->data)
        problem = "buffer_copy_from_vertex_buffer: Can't copy from empty vertex buffer.";
    else if (count <= 0)
        problem = "buffer_copy_from_vertex_buffer: Specified number of verts invalid.";
    else if (start < 0 || start >= e->vertexCount)
        problem = "buffer_copy_from_vertex_buffer: Specified start vertex out of range.";
    else if (!(f = VertexFormat_Find(e->contentsFormat)))
        problem = "buffer_copy_from_vertex_buffer: vertex format is invalid.";
    else if (!(dst = buffer_get(arg_int32(args, 3))))
        problem = "buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index";
    if (problem) {
        runtime_error(problem, false);
        return;
    }
    int64_t n = std::min(count, e->vertexCount - start);
    int64_t length = std::min<int64_t>(int64_t(e->vertexCount) * f->stride, e->capacity);
    int64_t from = int64_t(start) * f->stride;
    if (length > INT32_MAX || from >= length)
        return;
    dst->CopyFromMemory(e->data, int(length), int(from), int(std::min<int64_t>(n * f->stride, INT32_MAX)),
                        arg_int32(args, 4), dst->m_Kind == buffer_grow || dst->m_Size == 0, dst->m_Kind == buffer_wrap,
                        false);
}

// Replaces the functions by name, leaving the table's numbering alone.
void SetVertexWriterMode(bool validating)
{
    for (int i = 0; i < kWriterCount; ++i)
        replace_builtin(kWriters[i].name, validating ? kWriterForms[size_t(i)].first : kWriterForms[size_t(i)].second);
    replace_builtin("vertex_submit", validating ? F_Vertex_Submit : F_Vertex_Submit_Fast);
    replace_builtin("vertex_freeze", validating ? F_Vertex_Freeze : F_Vertex_Freeze_Fast);
}

// Registers the validating forms.
void RegisterVertexBuiltins()
{
    register_builtin("vertex_create_buffer", F_Vertex_Create_Buffer, 0);
    register_builtin("vertex_create_buffer_ext", F_Vertex_Create_Buffer_Ext, 1);
    register_builtin("vertex_delete_buffer", F_Vertex_Delete_Buffer, 1);
    register_builtin("vertex_begin", F_Vertex_Begin, 2);
    register_builtin("vertex_end", F_Vertex_End, 1);
    for (int i = 0; i < kWriterCount; ++i)
        register_builtin(kWriters[i].name, kWriterForms[size_t(i)].first, kWriters[i].argc);
    register_builtin("vertex_submit", F_Vertex_Submit, 3);
    register_builtin("vertex_freeze", F_Vertex_Freeze, 1);
    register_builtin("vertex_get_number", F_Vertex_Get_Number, 1);
    register_builtin("vertex_get_buffer_size", F_Vertex_Get_Buffer_Size, 1);
    register_builtin("vertex_create_buffer_from_buffer", F_Vertex_Create_Buffer_From_Buffer, 2);
    register_builtin("vertex_create_buffer_from_buffer_ext", F_Vertex_Create_Buffer_From_Buffer_Ext, 4);
}

// The conversions, in their place among the buffer builtins.
void RegisterVertexBufferConversions()
{
    register_builtin("buffer_create_from_vertex_buffer", F_BUFFER_Create_From_Vertex_Buffer, 3);
    register_builtin("buffer_create_from_vertex_buffer_ext", F_BUFFER_Create_From_Vertex_Buffer_Ext, 5);
    register_builtin("buffer_copy_from_vertex_buffer", F_BUFFER_Copy_From_Vertex_Buffer, 5);
}
