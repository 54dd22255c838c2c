// game/models/model_form.cpp: the model-script form: the calls of a generated model script,
// in their order, with their frame lines, scratch resets and argument lists.
#include "models/model_form.h"

namespace {
// Resets a scratch value: released when it holds something, then undefined.
void Reset(RValue* v) { rvalue_set_undefined(v); }

// A call's argument list of numbers: the values live as long as the list.
struct Numbers {
    RValue v[5];
    RValue* p[6];
    // Sets the first n numbers after the model cell.
    Numbers(RValue* model, std::initializer_list<double> numbers)
    {
        p[0] = model;
        int32_t i = 0;
        for (double d : numbers) {
            v[i] = RValue{{d}, 0, VALUE_NUMBER};
            p[i + 1] = &v[i];
            ++i;
        }
    }
};

// The frame line of vertex k.
int32_t VertexLine(const ModelLines& lines, int32_t k) { return lines.vertexLine ? lines.vertexLine(k) : lines.vertex; }

// The legacy break: the builtins end and begin the primitive on the model directly.
void Split(const ModelScript& s, StackFrame& frame, QXObjectBase* self, QXObjectBase* other, RValue* model, RValue* scratch)
{
    frame.line = s.lines.split;
    Game_Call(bf::d3d_model_primitive_end, self, other, scratch, {model});
    Reset(scratch);
    RValue kind{{double(s.kind)}, 0, VALUE_NUMBER};
    Game_Call(bf::d3d_model_primitive_begin, self, other, scratch, {model, &kind});
    Reset(scratch);
}

// The vertices through the model layer: coloured (alpha from the argument in the returned
// form) or textured.
void LayerVertices(const ModelScript& s, StackFrame& frame, QXObjectBase* self, QXObjectBase* other, RValue* model,
                   RValue* scratch, RValue* alpha)
{
    if (s.textured) {
        const std::span<const ModelTexVertex> vertices = s.texVertices ? s.texVertices() : std::span<const ModelTexVertex>();
        for (int32_t k = 0; k < int32_t(vertices.size()); ++k) {
            if (k == s.splitAfter)
                Split(s, frame, self, other, model, scratch);
            const ModelTexVertex& t = vertices[size_t(k)];
            frame.line = VertexLine(s.lines, k);
            Numbers a(model, {t.x, t.y, t.z, t.u, t.v});
            cll_Script_d3d_model_vertex_texture_2(self, other, scratch, 6, a.p);
            Reset(scratch);
        }
        return;
    }
    const std::span<const ModelVertex> vertices = s.vertices ? s.vertices() : std::span<const ModelVertex>();
    for (int32_t k = 0; k < int32_t(vertices.size()); ++k) {
        if (k == s.splitAfter)
            Split(s, frame, self, other, model, scratch);
        const ModelVertex& c = vertices[size_t(k)];
        frame.line = VertexLine(s.lines, k);
        Numbers a(model, {c.x, c.y, c.z, c.colour, c.alpha});
        if (alpha)
            a.p[5] = alpha;
        cll_Script_d3d_model_vertex_color_2(self, other, scratch, 6, a.p);
        Reset(scratch);
    }
}

// The building forms: create, format and begin, the vertices, end.
void Build(const ModelScript& s, StackFrame& frame, QXObjectBase* self, QXObjectBase* other, RValue* model,
           RValue* scratch, RValue* format, RValue* alpha)
{
    frame.line = s.lines.create;
    cll_Script_d3d_model_create_2(self, other, scratch, 0, nullptr);
    rvalue_assign(model, scratch);
    Reset(scratch);
    frame.line = s.lines.format;
    Numbers flags(nullptr, {s.textured ? 1.0 : 0.0, 1, 0});
    cll_Script_d3d_model_create_format_2(self, other, format, 3, flags.p + 1);
    frame.line = s.lines.begin;
    RValue kind{{double(s.kind)}, 0, VALUE_NUMBER};
    RValue* begin[3] = {model, format, &kind};
    cll_Script_d3d_model_primitive_begin_2(self, other, scratch, 3, begin);
    Reset(scratch);
    Reset(format);
    LayerVertices(s, frame, self, other, model, scratch, alpha);
    frame.line = s.lines.end;
    cll_Script_d3d_model_primitive_end_2(self, other, scratch, 1, &model);
    Reset(scratch);
}

// The legacy form: the legacy builtins through the dispatcher, positions only.
void BuildLegacy(const ModelScript& s, StackFrame& frame, QXObjectBase* self, QXObjectBase* other, RValue* model,
                 RValue* scratch)
{
    frame.line = s.lines.create;
    Game_Call(bf::d3d_model_create, self, other, scratch);
    rvalue_assign(model, scratch);
    Reset(scratch);
    frame.line = s.lines.begin;
    RValue kind{{double(s.kind)}, 0, VALUE_NUMBER};
    Game_Call(bf::d3d_model_primitive_begin, self, other, scratch, {model, &kind});
    Reset(scratch);
    const std::span<const ModelVertex> vertices = s.vertices ? s.vertices() : std::span<const ModelVertex>();
    for (int32_t k = 0; k < int32_t(vertices.size()); ++k) {
        const ModelVertex& c = vertices[size_t(k)];
        frame.line = VertexLine(s.lines, k);
        Numbers a(model, {c.x, c.y, c.z});
        Game_Call(bf::d3d_model_vertex, self, other, scratch, {a.p[0], a.p[1], a.p[2], a.p[3]});
        Reset(scratch);
    }
    frame.line = s.lines.end;
    Game_Call(bf::d3d_model_primitive_end, self, other, scratch, {model});
    Reset(scratch);
}

// The baking form: each vertex placed into self's baked_model.
void Bake(const ModelScript& s, StackFrame& frame, QXObjectBase* self, QXObjectBase* other, RValue* scratch)
{
    frame.line = s.lines.vertex;
    RValue* model = Game_Instance(self, iv::baked_model);
    const std::span<const ModelVertex> vertices = s.vertices ? s.vertices() : std::span<const ModelVertex>();
    for (int32_t k = 0; k < int32_t(vertices.size()); ++k) {
        const ModelVertex& c = vertices[size_t(k)];
        frame.line = VertexLine(s.lines, k);
        Numbers a(model, {c.x, c.y, c.z, c.colour, c.alpha});
        cll_Script_d3d_model_vertex_color_baked(self, other, scratch, 6, a.p);
        Reset(scratch);
    }
}
}  // namespace

RValue* ModelForm_Run(const ModelScript& s, QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                      RValue** args)
{
    ScopedStackFrame scoped(s.name, 0);
    StackFrame& frame = scoped.frame;
    RValue* scratch = &s.scratch->v;
    if (s.variant == ModelVariant::Baking) {
        Game_ResultZero(result);
        Bake(s, frame, self, other, scratch);
        return result;
    }
    RValue* global = s.variant == ModelVariant::Returned ? nullptr : Game_Global(s.slot);
    GameValue format(0.0), local;  // released on every way out
    Game_ResultZero(result);
    if (s.variant == ModelVariant::Legacy) {
        BuildLegacy(s, frame, self, other, global, scratch);
        return result;
    }
    if (s.variant == ModelVariant::Global) {
        Build(s, frame, self, other, global, scratch, format.p(), nullptr);
        return result;
    }
    Build(s, frame, self, other, local.p(), scratch, format.p(), Game_Arg(argc, args, 0));
    frame.line = s.lines.result;
    rvalue_assign(result, local.p());
    return result;
}

int32_t ModelForm_VertexCount(const ModelScript& s)
{
    if (s.textured)
        return s.texVertices ? int32_t(s.texVertices().size()) : 0;
    return s.vertices ? int32_t(s.vertices().size()) : 0;
}
