// game/models/model_form.cpp: the model-script form: the calls of a generated model script,
// in their order, with their frame lines, scratch resets and argument lists.
#include "models/model_form.h"

#include "scripts/model/model_layer.h"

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

// One run of a script: what every statement needs.
struct FormRun {
    const ModelScript& s;
    StackFrame& frame;
    QXObjectBase* self;
    QXObjectBase* other;
    RValue* model;    // the global's cell, the local of the returned form, or self's baked_model
    RValue* scratch;  // the script's scratch value

    // Calls builtin bf with the arguments into the scratch value, then resets it.
    void Builtin(int32_t bf, GameArgs args)
    {
        Game_Call(bf, self, other, scratch, args);
        Reset(scratch);
    }
    // Calls a wrapper into the scratch value, then resets it.
    void Wrapper(CompiledScriptFn fn, int32_t argc, RValue** args)
    {
        fn(self, other, scratch, argc, args);
        Reset(scratch);
    }
    // The legacy break: the builtins end and begin the primitive on the model directly. A vertex
    // buffer's number means nothing to the legacy model table and may name an unrelated legacy
    // model there (a snow track, a teleporter), which the two builtins would change: through the
    // model layer the break is made only on the legacy back end, where the handle is a legacy model.
    void Split()
    {
        frame.line = s.lines.split;
        if (s.variant != ModelVariant::Legacy && !ModelLayer_Legacy(self))
            return;
        Builtin(bf::d3d_model_primitive_end, {model});
        RValue kind{{double(s.kind)}, 0, VALUE_NUMBER};
        Builtin(bf::d3d_model_primitive_begin, {model, &kind});
    }
    // One statement per vertex of the table: its line set, then emit(vertex), the legacy break
    // before vertex splitAfter.
    template <class Vertex, class Emit>
    void EachVertex(std::span<const Vertex> vertices, Emit emit)
    {
        for (int32_t k = 0; k < int32_t(vertices.size()); ++k) {
            if (k == s.splitAfter)
                Split();
            frame.line = VertexLine(s.lines, k);
            emit(vertices[size_t(k)]);
        }
    }
    // The vertices through the model layer: coloured (alpha from the argument in the returned
    // form) or textured.
    void LayerVertices(RValue* alpha)
    {
        if (s.textured) {
            EachVertex(s.texVertices ? s.texVertices() : std::span<const ModelTexVertex>(), [this](const ModelTexVertex& t) {
                Numbers a(model, {t.x, t.y, t.z, t.u, t.v});
                Wrapper(cll_Script_d3d_model_vertex_texture_2, 6, a.p);
            });
            return;
        }
        EachVertex(Coloured(), [this, alpha](const ModelVertex& c) {
            Numbers a(model, {c.x, c.y, c.z, c.colour, c.alpha});
            if (alpha)
                a.p[5] = alpha;
            Wrapper(cll_Script_d3d_model_vertex_color_2, 6, a.p);
        });
    }
    // The coloured (or positions-only) vertices.
    std::span<const ModelVertex> Coloured() const { return s.vertices ? s.vertices() : std::span<const ModelVertex>(); }

    // The building forms: create, format and begin, the vertices, end.
    void Build(RValue* format, RValue* alpha)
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
        Wrapper(cll_Script_d3d_model_primitive_begin_2, 3, begin);
        Reset(format);
        LayerVertices(alpha);
        frame.line = s.lines.end;
        Wrapper(cll_Script_d3d_model_primitive_end_2, 1, &model);
    }
    // The legacy form: the legacy builtins through the dispatcher, positions only.
    void BuildLegacy()
    {
        frame.line = s.lines.create;
        Game_Call(bf::d3d_model_create, self, other, scratch);
        rvalue_assign(model, scratch);
        Reset(scratch);
        frame.line = s.lines.begin;
        RValue kind{{double(s.kind)}, 0, VALUE_NUMBER};
        Builtin(bf::d3d_model_primitive_begin, {model, &kind});
        EachVertex(Coloured(), [this](const ModelVertex& c) {
            Numbers a(model, {c.x, c.y, c.z});
            Builtin(bf::d3d_model_vertex, {a.p[0], a.p[1], a.p[2], a.p[3]});
        });
        frame.line = s.lines.end;
        Builtin(bf::d3d_model_primitive_end, {model});
    }
    // The baking form: each vertex placed into the model (self's baked_model).
    void Bake()
    {
        EachVertex(Coloured(), [this](const ModelVertex& c) {
            Numbers a(model, {c.x, c.y, c.z, c.colour, c.alpha});
            Wrapper(cll_Script_d3d_model_vertex_color_baked, 6, a.p);
        });
    }
};
}  // namespace

RValue* ModelForm_Run(const ModelScript& s, QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                      RValue** args)
{
    ScopedStackFrame scoped(s.name, 0);
    FormRun run{s, scoped.frame, self, other, nullptr, &s.scratch->v};
    if (s.variant == ModelVariant::Baking) {
        Game_ResultZero(result);
        scoped.frame.line = s.lines.vertex;
        run.model = Game_Instance(self, iv::baked_model);
        run.Bake();
        return result;
    }
    GameValue format(0.0), local;  // released on every way out
    run.model = s.variant == ModelVariant::Returned ? local.p() : Game_Global(s.slot);
    Game_ResultZero(result);
    if (s.variant == ModelVariant::Legacy) {
        run.BuildLegacy();
        return result;
    }
    run.Build(format.p(), s.variant == ModelVariant::Returned ? Game_Arg(argc, args, 0) : nullptr);
    if (s.variant == ModelVariant::Returned) {
        scoped.frame.line = s.lines.result;
        rvalue_assign(result, local.p());
    }
    return result;
}

int32_t ModelForm_VertexCount(const ModelScript& s)
{
    if (s.textured)
        return s.texVertices ? int32_t(s.texVertices().size()) : 0;
    return s.vertices ? int32_t(s.vertices().size()) : 0;
}
