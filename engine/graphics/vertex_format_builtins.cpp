// graphics/vertex_format_builtins.cpp: the builtins that describe user vertex formats. Misuse
// is reported as a non-fatal runtime error and changes nothing.
#include "graphics/vertex_format_builtins.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_format.h"

#include <cstdio>

#define BUILTIN(name) static void name(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)

namespace {

// One fixed element builtin: the name its messages use, its element type and usage.
struct ElementSpec {
    const char* reportName;
    int type;
    int usage;
};
constexpr ElementSpec kElements[] = {
    {"vertex_format_add_position", kVertexFloat2, kUsagePosition},
    {"vertex_format_add_position_3d", kVertexFloat3, kUsagePosition},
    {"vertex_format_add_normal", kVertexFloat3, kUsageNormal},
    {"vertex_format_add_colour", kVertexColour, kUsageColour},
    {"vertex_format_add_textcoord", kVertexFloat2, kUsageTexcoord},
};

// Adds fixed element E to the format being built.
template <int E>
void F_VertexFormat_Add(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    const ElementSpec& e = kElements[E];
    int r = VertexFormat_BuildAdd(e.type, e.usage, true);
    if (r == 0)
        return;
    char text[128];
    std::snprintf(text, sizeof text, r == -1 ? "%s(): haven't started a new format." : "%s(): Too many elements",
                  e.reportName);
    runtime_error(text, false);
}

// vertex_format_begin (): -1.
BUILTIN(F_VertexFormat_Begin)
{
    rvalue_set_real(result, -1);
    if (argc != 0)
        runtime_error("vertex_format_begin(): Illegal argument count", false);
    else if (!VertexFormat_BuildBegin())
        runtime_error("vertex_format_begin(): Can't start a new format, still creating another one.", false);
}

// vertex_format_end (): the new format's code.
BUILTIN(F_VertexFormat_End)
{
    int code = VertexFormat_BuildEnd();
    if (code == -1)
        runtime_error("vertex_format_end(): Can't end format, you haven't started one yet.", false);
    rvalue_set_real(result, code);
}

// vertex_format_delete (code): flushes the batch first.
BUILTIN(F_VertexFormat_Delete)
{
    VertexBatch_Flush();
    VertexFormat_Delete(VertexFormat_Find(arg_int32(args, 0)));
}

// vertex_format_add_custom (type, usage): the same 32-element limit as the fixed elements.
BUILTIN(F_VertexFormat_Add_Custom)
{
    int type = arg_int32(args, 0), usage = arg_int32(args, 1);
    if (type < kVertexFloat1 || type > kVertexUByte4)
        runtime_error("vertex_format_add_custom(): illegal types", false);
    else if (usage < 1 || usage > 14)
        runtime_error("vertex_format_add_custom(): illegal usage", false);
    else if (VertexFormat_BuildAdd(type, usage, true) == -2)
        runtime_error("vertex_format_add_custom(): Too many elements", false);
}

}  // namespace

// The vertex format builtins.
void VertexFormat_Register()
{
    register_builtin("vertex_format_begin", F_VertexFormat_Begin, 0);
    register_builtin("vertex_format_end", F_VertexFormat_End, 0);
    register_builtin("vertex_format_delete", F_VertexFormat_Delete, 1);
    register_builtin("vertex_format_add_position", F_VertexFormat_Add<0>, 0);
    register_builtin("vertex_format_add_position_3d", F_VertexFormat_Add<1>, 0);
    register_builtin("vertex_format_add_normal", F_VertexFormat_Add<2>, 0);
    register_builtin("vertex_format_add_colour", F_VertexFormat_Add<3>, 0);
    register_builtin("vertex_format_add_color", F_VertexFormat_Add<3>, 0);
    register_builtin("vertex_format_add_textcoord", F_VertexFormat_Add<4>, 0);
    register_builtin("vertex_format_add_texcoord", F_VertexFormat_Add<4>, 0);
    register_builtin("vertex_format_add_custom", F_VertexFormat_Add_Custom, 2);
}
