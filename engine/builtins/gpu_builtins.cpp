// builtins/gpu_builtins.cpp: scripts set and read the wanted render and sampler states, push
// and pop them, and export or import them as a ds_map. Setters answer -1; a wrong argument
// count is a non-fatal runtime error that changes nothing.
#include "builtins/gpu_builtins.h"

#include "builtins/result_array.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "core/value_getters.h"
#include "ds/ds_handles.h"
#include "ds/ds_map.h"
#include "graphics/gpu_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

// Lets scripts change, read, save and restore the wanted GPU states, which are held behind the
// GPUState_ calls as 32-bit words, floats included as their bits. Plain one-value functions are
// table driven: each table row becomes a template instance whose index selects the row, and
// RegisterGpuBuiltins expands the tables into script names. Functions with several values are
// written out by hand and accept separate arguments or one array. The map export and import use
// two key tables of their own, so both directions agree on keys, state numbers and number formats.
#define BUILTIN(name) static void name(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)

namespace {
// The map keys of the render states, in order, and whether each holds a float.
struct RenderKey {
    // For a sampler this is only a prefix; the stage digit is appended on export and split off on
    // import.
    const char* key;
    // The number given to GPUState_GetState and GPUState_SetState, or to the stage-state pair for
    // sampler keys.
    int state;
    // When true the state word holds the bits of a float and must be converted both ways; reading
    // it as an integer would give a meaningless large number.
    bool real;
};
// Export and import both walk this table, so a state added here appears in the map and is accepted
// back from it without further code. The keys are matched exactly, case included.
constexpr RenderKey kRenderKeys[] = {
    {"blendenable", 12, false}, {"ztestenable", 1, false}, {"zfunc", 9, false}, {"zwriteenable", 4, false},
    {"fogenable", 13, false}, {"fogcolor", 15, false}, {"fogstart", 17, true}, {"fogend", 18, true},
    {"cullmode", 8, false}, {"srcblend", 6, false}, {"destblend", 7, false}, {"srcblendalpha", 34, false},
    {"destblendalpha", 35, false}, {"sepalphaenable", 33, false}, {"colorwriteenable", 24, false},
    {"alphatestenable", 5, false}, {"alphatestref", 10, false}, {"alphatestfunc", 11, false},
};
// The sampler key prefixes, in order.
constexpr RenderKey kSamplerKeys[] = {
    {"magfilter", 0, false}, {"minfilter", 1, false}, {"mipfilter", 4, false}, {"addressu", 2, false},
    {"addressv", 3, false}, {"mipmip", 5, true}, {"maxmip", 6, true}, {"mipbias", 7, true},
    {"maxaniso", 8, false}, {"mipenable", 9, false},
};

// A stored value as the script sees it: unsigned, or the float it holds.
double Shown(int32_t v, bool real) { return real ? double(GPUState_BitsFloat(v)) : double(uint32_t(v)); }

// The first row of an array argument with exactly (or, when atLeast, at least) n cells.
const ArrayRow* ArrayArg(RValue* v, int n, bool atLeast)
{
    // The kind is tested first because pArr may only be read when the value is an array. A missing
    // array or one without rows is treated like a wrong length.
    if (rvalue_kind(v) != VALUE_ARRAY || !v->pArr || v->pArr->row_count < 1)
        return nullptr;
    const ArrayRow* row = &v->pArr->rows[0];
    // Only row 0 counts; further rows are ignored. With atLeast set, cells past the n-th are
    // allowed and simply never read.
    return (atLeast ? row->length >= n : row->length == n) ? row : nullptr;
}

// Argument i of either form: the arguments, or the cells of an array.
int32_t ItemInt(RValue* args, const ArrayRow* row, int i) { return row ? rvalue_int32(&row->cells[i]) : arg_int32(args, i); }
// The caller passes a null row for separate arguments. Array cells are read as a double and
// narrowed to float, so both forms end in the same precision.
float ItemFloat(RValue* args, const ArrayRow* row, int i)
{
    return row ? float(rvalue_real(&row->cells[i])) : arg_float(args, i);
}

// Reads n values from the arguments or one array argument; false after reporting.
bool Forms(int argc, RValue* args, int n, bool atLeast, const char* countText, const char* arrayText,
           const ArrayRow** row)
{
    *row = nullptr;
    // A matching argument count wins at once and leaves the row null, which tells ItemInt and
    // ItemFloat to read the arguments.
    if (argc == n)
        return true;
    // A single array is the only other accepted form. It gets its own message when its length is
    // wrong, while every other count falls through to the count message.
    if (argc == 1 && rvalue_kind(&args[0]) == VALUE_ARRAY) {
        *row = ArrayArg(&args[0], n, atLeast);
        if (*row)
            return true;
        runtime_error(arrayText, false);
        return false;
    }
    runtime_error(countText, false);
    return false;
}

// One-state setters: (state, argument count text, read as bool).
struct StateSetter {
    // Script name under which RegisterStates enters the row.
    const char* name;
    int state;
    // Chooses between storing a strict 0 or 1 and storing the argument's integer unchanged.
    bool asBool;
    const char* countText;
};
// The row's position is the template index of its setter. Registration takes name and function
// from the same position, so rows can be added or moved without touching other code.
constexpr StateSetter kStateSetters[] = {
    {"gpu_set_blendenable", 12, false, "gpu_set_blendenable() - wrong number of parameters (takes a single true\false parameter)"},
    {"gpu_set_ztestenable", 1, false, "gpu_set_ztestenable() - wrong number of parameters (takes a single true\false parameter)"},
    {"gpu_set_zfunc", 9, false, "gpu_set_zfunc() - should be passed a single parameter"},
    {"gpu_set_zwriteenable", 4, true, "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\false parameter)"},
    {"gpu_set_cullmode", 8, false, "gpu_set_cullmode() - should be passed a single parameter"},
    {"gpu_set_alphatestenable", 5, true, "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\false parameter)"},
    {"gpu_set_alphatestref", 10, false, "gpu_set_alphatestref() - should be passed a single parameter"},
    {"gpu_set_alphatestfunc", 11, false, "gpu_set_alphatestfunc() - should be passed a single parameter"},
};

// A registered builtin is a bare function pointer and receives nothing about its table row, so the
// row index is compiled in as a template parameter.
template <int I>
void F_SetState(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    const StateSetter& s = kStateSetters[I];
    // Set before the count check, so the answer is -1 on success and on failure alike; a script
    // cannot tell them apart by the result.
    rvalue_set_real(result, -1);
    if (argc != 1) {
        runtime_error(s.countText, false);
        return;
    }
    // Rows not marked asBool store the integer as given, so gpu_set_blendenable(5) stores 5. The
    // matching getter turns any nonzero word into 1.
    GPUState_SetState(s.state, s.asBool ? int32_t(arg_bool(args, 0)) : arg_int32(args, 0));
}

// One-state getters: (state, as 0/1, preset result, text).
struct StateGetter {
    const char* name;
    int state;
    // Makes the getter answer 0 or 1 whatever nonzero word is stored, since setters and
    // gpu_set_state may store other integers.
    bool asFlag;
    const char* countText;
};
constexpr StateGetter kStateGetters[] = {
    {"gpu_get_blendenable", 12, true, "gpu_get_blendenable() - shouldn't take any arguments"},
    {"gpu_get_ztestenable", 1, true, "gpu_get_ztestenable() - shouldn't take any arguments"},
    {"gpu_get_zfunc", 9, false, "gpu_get_zfunc() - shouldn't take any arguments"},
    {"gpu_get_zwriteenable", 4, true, "gpu_get_zwriteenable() - shouldn't take any arguments"},
    {"gpu_get_cullmode", 8, false, "gpu_get_cullmode() - shouldn't take any arguments"},
    {"gpu_get_blendmode_src", 6, false, "gpu_get_blendmode_src() - shouldn't take any arguments"},
    {"gpu_get_blendmode_dest", 7, false, "gpu_get_blendmode_dest() - shouldn't take any arguments"},
    {"gpu_get_blendmode_srcalpha", 34, false, "gpu_get_blendmode_srcalpha() - shouldn't take any arguments"},
    {"gpu_get_blendmode_destalpha", 35, false, "gpu_get_blendmode_destalpha() - shouldn't take any arguments"},
    {"gpu_get_alphatestenable", 5, true, "gpu_get_alphatestenable() - shouldn't take any arguments"},
    {"gpu_get_alphatestref", 10, false, "gpu_get_alphatestref() - shouldn't take any arguments"},
    {"gpu_get_alphatestfunc", 11, false, "gpu_get_alphatestfunc() - shouldn't take any arguments"},
};

template <int I>
void F_GetState(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue*)
{
    const StateGetter& g = kStateGetters[I];
    // This 0 remains the answer after a wrong argument count, so it can look like a real state
    // value.
    rvalue_set_real(result, 0);
    if (argc != 0) {
        runtime_error(g.countText, false);
        return;
    }
    const int32_t v = GPUState_GetState(g.state);
    // Non-flag words are shown as unsigned, so a stored -1 reads back as 4294967295.
    rvalue_set_real(result, g.asFlag ? (v != 0 ? 1 : 0) : double(uint32_t(v)));
}

// Sampler setters: all stages or one (the _ext form), with the value's reading.
enum SamplerKind { kFilter, kRepeat, kInt, kFloat, kAniso };
// One row serves both the all-stages function and its _ext form, which differ only in where the
// stage comes from and in their error texts.
struct SamplerSetter {
    const char* name;
    const char* extName;
    // The first stage state written. The filter and repeat kinds also write the one after it: by
    // the key table, 0 and 1 are magfilter and minfilter, 2 and 3 are addressu and addressv.
    int number;
    SamplerKind kind;
    const char* countText;
    const char* extCountText;
};
// Rows 0 and 1 must stay the filter and repeat rows: RegisterGpuBuiltins names them by index for
// the alternative spellings.
constexpr SamplerSetter kSamplerSetters[] = {
    {"gpu_set_texfilter", "gpu_set_texfilter_ext", 0, kFilter, "gpu_set_texfilter() - should be passed a single parameter",
     "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)"},
    {"gpu_set_texrepeat", "gpu_set_texrepeat_ext", 2, kRepeat, "gpu_set_texrepeat() - should be passed a single parameter",
     "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)"},
    {"gpu_set_tex_mip_filter", "gpu_set_tex_mip_filter_ext", 4, kInt, "gpu_set_texmipfilter() - should be passed a single parameter",
     "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)"},
    {"gpu_set_tex_mip_bias", "gpu_set_tex_mip_bias_ext", 7, kFloat, "gpu_set_texmipbias() - should be passed a single parameter",
     "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)"},
    {"gpu_set_tex_min_mip", "gpu_set_tex_min_mip_ext", 5, kFloat, "gpu_set_texminmip() - should be passed a single parameter",
     "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)"},
    {"gpu_set_tex_max_mip", "gpu_set_tex_max_mip_ext", 6, kFloat, "gpu_set_texmaxmip() - should be passed a single parameter",
     "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)"},
    {"gpu_set_tex_max_aniso", "gpu_set_tex_max_aniso_ext", 8, kAniso, "gpu_set_texmaxaniso() - should be passed a single parameter",
     "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)"},
    {"gpu_set_tex_mip_enable", "gpu_set_tex_mip_enable_ext", 9, kInt, "gpu_set_texmipenable() - should be passed a single parameter",
     "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)"},
};

// Writes a sampler setter's value to one stage (-1: all); false when refused.
void SetSampler(const SamplerSetter& s, int stage, RValue* args, int valueIndex)
{
    // Room for the paired kinds; n says how many entries are filled, and just those are written
    // below.
    int32_t values[2];
    int n = 1;
    switch (s.kind) {
    case kFilter: values[0] = values[1] = arg_bool(args, valueIndex) ? 1 : 0; n = 2; break;
    // The repeat flag is stored inverted: true writes 0 and false writes 1. GetSampler undoes this
    // by testing for 0.
    case kRepeat: values[0] = values[1] = arg_bool(args, valueIndex) ? 0 : 1; n = 2; break;
    case kFloat: values[0] = GPUState_FloatBits(arg_float(args, valueIndex)); break;
    case kInt: values[0] = arg_int32(args, valueIndex); break;
    case kAniso:
        values[0] = arg_int32(args, valueIndex);
        // A value outside 1 to 16 only prints a console line. It is no runtime error, and no stage
        // is changed.
        if (values[0] < 1 || values[0] > 16) {
            g_OutputConsole->Output("gpu_set_tex_max_aniso() - value must be between 1 and 16\n");
            return;
        }
        break;
    }
    // The unsigned compare catches negative stages as well as those above 7, since -2 becomes
    // 4294967294. Such a stage is ignored without a message; -1 is let through first because it
    // means all stages.
    if (stage != -1 && uint32_t(stage) > 7)
        return;
    // For stage -1 the loop runs from 0 to 7, otherwise once. Setting repeat to true on stage 3,
    // for instance, writes 0 to states 2 and 3 of that stage alone.
    for (int st = stage == -1 ? 0 : stage; st <= (stage == -1 ? 7 : stage); st++)
        for (int k = 0; k < n; k++)
            GPUState_SetStageState(st, s.number + k, values[k]);
}

template <int I>
void F_SetSampler(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_real(result, -1);
    if (argc != 1) {
        runtime_error(kSamplerSetters[I].countText, false);
        return;
    }
    // The fixed -1 addresses all eight stages, and the value is argument 0.
    SetSampler(kSamplerSetters[I], -1, args, 0);
}

template <int I>
void F_SetSamplerExt(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_real(result, -1);
    if (argc != 2) {
        runtime_error(kSamplerSetters[I].extCountText, false);
        return;
    }
    // The stage comes first and moves the value to index 1. A script that passes -1 as the stage
    // reaches all stages, just like the plain form.
    SetSampler(kSamplerSetters[I], arg_int32(args, 0), args, 1);
}

// Sampler getters.
struct SamplerGetter {
    const char* name;
    const char* extName;
    // The single stage state read. For the paired kinds this is the first of the two the setter
    // writes.
    int number;
    SamplerKind kind;
    // The answer kept when the call is refused: 0 for filter and repeat, -1 for the other rows.
    double preset;
    const char* countText;
    const char* extCountText;
};
// Filter and repeat must keep rows 0 and 1 here as well, for the alternative getter names. The
// anisotropy row uses kInt because the range check matters only when setting.
constexpr SamplerGetter kSamplerGetters[] = {
    {"gpu_get_texfilter", "gpu_get_texfilter_ext", 0, kFilter, 0, "gpu_get_texfilter() - shouldn't take any arguments",
     "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index"},
    {"gpu_get_texrepeat", "gpu_get_texrepeat_ext", 2, kRepeat, 0, "gpu_get_texrepeat() - shouldn't take any arguments",
     "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index"},
    {"gpu_get_tex_mip_filter", "gpu_get_tex_mip_filter_ext", 4, kInt, -1, "gpu_get_texmipfilter() - shouldn't take any arguments",
     "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index"},
    {"gpu_get_tex_mip_bias", "gpu_get_tex_mip_bias_ext", 7, kFloat, -1, "gpu_get_texmipbias() - shouldn't take any parameters",
     "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index"},
    {"gpu_get_tex_min_mip", "gpu_get_tex_min_mip_ext", 5, kFloat, -1, "gpu_get_texminmip() - shouldn't take any parameters",
     "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index"},
    {"gpu_get_tex_max_mip", "gpu_get_tex_max_mip_ext", 6, kFloat, -1, "gpu_get_texmaxmip() - shouldn't take any parameters",
     "gpu_get_texmaxmip_ext() - should take stage index"},
    {"gpu_get_tex_max_aniso", "gpu_get_tex_max_aniso_ext", 8, kInt, -1, "gpu_get_texmaxaniso() - shouldn't take any parameters",
     "gpu_get_texmaxaniso_ext() - should take stage index"},
    {"gpu_get_tex_mip_enable", "gpu_get_tex_mip_enable_ext", 9, kInt, -1, "gpu_get_texmipenable() - shouldn't take any parameters",
     "gpu_get_texmipenable_ext() - should take stage index"},
};

// A sampler getter's answer for a stage.
void GetSampler(RValue* result, const SamplerGetter& g, int stage)
{
    // For filter and repeat only the first state of the pair is read. The setters keep both equal,
    // but gpu_set_state can set them apart, and then the second does not show here.
    const int32_t v = GPUState_GetStageState(stage, g.number);
    switch (g.kind) {
    // Only a stored 1 counts as filtering on and, in the next case, only a stored 0 as repeating;
    // any other word reads as false.
    case kFilter: rvalue_set_real(result, v == 1 ? 1 : 0); break;
    case kRepeat: rvalue_set_real(result, v == 0 ? 1 : 0); break;
    case kFloat: rvalue_set_real(result, double(GPUState_BitsFloat(v))); break;
    // Integer kinds are shown unsigned, in the same way as the render states and the exported map.
    default: rvalue_set_real(result, double(uint32_t(v))); break;
    }
}

template <int I>
void F_GetSampler(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue*)
{
    rvalue_set_real(result, kSamplerGetters[I].preset);
    if (argc != 0) {
        runtime_error(kSamplerGetters[I].countText, false);
        return;
    }
    // The plain form reports stage 0 alone. After an _ext setter has changed another stage, the
    // answer does not speak for all of them.
    GetSampler(result, kSamplerGetters[I], 0);
}

template <int I>
void F_GetSamplerExt(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_real(result, kSamplerGetters[I].preset);
    if (argc != 1) {
        runtime_error(kSamplerGetters[I].extCountText, false);
        return;
    }
    const int32_t stage = arg_int32(args, 0);
    // One unsigned compare rejects negative stages and those above 7. The preset then stays as the
    // answer, with no error reported.
    if (uint32_t(stage) <= 7)
        GetSampler(result, kSamplerGetters[I], stage);
}

// gpu_set_fog (enable, colour, start, end) or one array of four.
BUILTIN(F_GPU_SetFog)
{
    rvalue_set_real(result, -1);
    const ArrayRow* row;
    if (!Forms(argc, args, 4, false, "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))",
               "gpu_set_fog() - invalid array (must be 4 values)", &row))
        return;
    // The first item decides how much is done. Turning fog off writes this one state and leaves
    // the stored colour and distances as they were, although the call must still supply four
    // values.
    const int32_t enable = ItemInt(args, row, 0);
    GPUState_SetState(kRSFogEnable, enable);
    if (enable == 0)
        return;
    // The script's top byte is dropped and replaced by 255, so colour 255 is stored as 0xFF0000FF.
    GPUState_SetState(kRSFogColour, int32_t((uint32_t(ItemInt(args, row, 1)) & 0xFFFFFFu) | 0xFF000000u));
    // State words are integers, so the distances are stored as float bits, and F_GPU_GetFog must
    // convert them back the same way.
    GPUState_SetState(kRSFogStart, GPUState_FloatBits(ItemFloat(args, row, 2)));
    GPUState_SetState(kRSFogEnd, GPUState_FloatBits(ItemFloat(args, row, 3)));
}

// gpu_get_fog: [enable, colour, start, end].
BUILTIN(F_GPU_GetFog)
{
    (void)argc;
    (void)args;
    // The argument count is not checked here. The colour comes back as the whole unsigned word, so
    // after gpu_set_fog with colour 255 the script reads 4278190335, not 255.
    ResultArrayFromReals(result, 4, GPUState_GetState(kRSFogEnable) != 0 ? 1.0 : 0.0,
                         double(uint32_t(GPUState_GetState(kRSFogColour))),
                         double(GPUState_BitsFloat(GPUState_GetState(kRSFogStart))),
                         double(GPUState_BitsFloat(GPUState_GetState(kRSFogEnd))));
}

// Writes the four blend states and the separate-alpha flag.
void Blend(int32_t s, int32_t d, int32_t sa, int32_t da, int32_t sep)
{
    // All five states are written each time, so a simple blend mode set after a separate-alpha one
    // also replaces the alpha factors and clears the flag.
    GPUState_SetState(kRSSrcBlend, s);
    GPUState_SetState(kRSDestBlend, d);
    GPUState_SetState(kRSSrcBlendAlpha, sa);
    GPUState_SetState(kRSDestBlendAlpha, da);
    GPUState_SetState(kRSSepAlpha, sep);
}

// gpu_set_blendmode (mode).
BUILTIN(F_GPU_SetBlendMode)
{
    rvalue_set_real(result, -1);
    if (argc != 1) {
        runtime_error("gpu_set_blendmode() - should be passed a single parameter", false);
        return;
    }
    // Mode 0 has no case of its own: it shares the default with unknown modes. F_GPU_GetBlendMode
    // lists the same factor pairs in reverse, so the two must be changed together.
    switch (arg_int32(args, 0)) {
    case 1: Blend(5, 2, 5, 2, 0); break;
    case 2: Blend(5, 4, 5, 4, 0); break;
    case 3: Blend(1, 4, 1, 4, 0); break;
    default: Blend(5, 6, 5, 6, 0); break;
    }
}

// gpu_set_blendmode_ext (src, dest) or one array of at least two.
BUILTIN(F_GPU_SetBlendModeExt)
{
    rvalue_set_real(result, -1);
    const ArrayRow* row;
    // This is the one array form that accepts extra cells; an array of three works and its third
    // cell is ignored. The other array setters want the exact length.
    if (!Forms(argc, args, 2, true, "gpu_set_blendmode_ext() - should be passed two parameters",
               "gpu_set_blendmode_ext() - invalid array (must be 2 values)", &row))
        return;
    const int32_t s = ItemInt(args, row, 0), d = ItemInt(args, row, 1);
    // The same two factors serve colour and alpha, with the separate-alpha flag off.
    Blend(s, d, s, d, 0);
}

// gpu_set_blendmode_ext_sepalpha (src, dest, srcalpha, destalpha) or one array of four.
BUILTIN(F_GPU_SetBlendModeExtSepAlpha)
{
    rvalue_set_real(result, -1);
    const ArrayRow* row;
    if (!Forms(argc, args, 4, false, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters",
               "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)", &row))
        return;
    // The flag is set to 1 even when the alpha factors equal the colour factors.
    Blend(ItemInt(args, row, 0), ItemInt(args, row, 1), ItemInt(args, row, 2), ItemInt(args, row, 3), 1);
}

// gpu_set_colourwriteenable (r, g, b, a) or one array of four.
BUILTIN(F_GPU_SetColourWriteEnable)
{
    rvalue_set_real(result, -1);
    const ArrayRow* row;
    if (!Forms(argc, args, 4, false, "gpu_set_colourwriteenable() - should be passed four parameters",
               "gpu_set_colourwriteenable() - invalid array (must be 4 values)", &row))
        return;
    // Item i sets bit i when it is nonzero, so (1, 0, 1, 1) gives 1 + 4 + 8 = 13.
    // F_GPU_GetColourWriteEnable takes the bits apart in the same order.
    int32_t mask = 0;
    for (int i = 0; i < 4; i++)
        mask |= (ItemInt(args, row, i) != 0 ? 1 : 0) << i;
    GPUState_SetState(kRSColourWrite, mask);
}

// gpu_get_blendmode: the mode the four factors make, else -1.
BUILTIN(F_GPU_GetBlendMode)
{
    rvalue_set_real(result, -1);
    if (argc != 0) {
        runtime_error("gpu_get_blendmode() - shouldn't take any arguments", false);
        return;
    }
    // These are the numbers listed under srcblend and destblend in the render key table; 34 and 35
    // below are their alpha counterparts.
    const int32_t s = GPUState_GetState(6), d = GPUState_GetState(7);
    // Alpha factors that differ from the colour factors fit no simple mode, so the answer stays
    // -1. The separate-alpha flag is not looked at: factors 5, 6, 5, 6 read as mode 0 even when
    // set through the four-value form.
    if (s != GPUState_GetState(34) || d != GPUState_GetState(35))
        return;
    if (s == 5 && d == 6)
        rvalue_set_real(result, 0);
    else if (s == 5 && d == 2)
        rvalue_set_real(result, 1);
    else if (s == 5 && d == 4)
        rvalue_set_real(result, 2);
    else if (s == 1 && d == 4)
        rvalue_set_real(result, 3);
}

// gpu_get_blendmode_ext: [src, dest].
BUILTIN(F_GPU_GetBlendModeExt)
{
    rvalue_set_real(result, -1);
    if (argc != 0) {
        runtime_error("gpu_get_blendmode_ext() - shouldn't take any arguments", false);
        return;
    }
    // Replaces the -1 with the array; that number is left only after a wrong argument count.
    ResultArrayFromReals(result, 2, Shown(GPUState_GetState(6), false), Shown(GPUState_GetState(7), false));
}

// gpu_get_blendmode_ext_sepalpha: [src, dest, srcalpha, destalpha].
BUILTIN(F_GPU_GetBlendModeExtSepAlpha)
{
    rvalue_set_real(result, -1);
    if (argc != 0) {
        runtime_error("gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments", false);
        return;
    }
    ResultArrayFromReals(result, 4, Shown(GPUState_GetState(6), false), Shown(GPUState_GetState(7), false),
                         Shown(GPUState_GetState(34), false), Shown(GPUState_GetState(35), false));
}

// gpu_get_colourwriteenable: [r, g, b, a].
BUILTIN(F_GPU_GetColourWriteEnable)
{
    // The refused answer is 0 here, not the -1 of the blend getters.
    rvalue_set_real(result, 0);
    if (argc != 0) {
        runtime_error("gpu_get_colorwriteenable_r() - shouldn't take any arguments", false);
        return;
    }
    const int32_t m = GPUState_GetState(kRSColourWrite);
    // Shift binds tighter than the bitwise and, so each term isolates one bit: a mask of 13 gives
    // [1, 0, 1, 1].
    ResultArrayFromReals(result, 4, double(m & 1), double(m >> 1 & 1), double(m >> 2 & 1), double(m >> 3 & 1));
}

// gpu_push_state.
BUILTIN(F_GPU_PushState)
{
    (void)result, (void)argc, (void)args;
    // The saved states are kept by the GPU state module, not returned, so a later pop needs no
    // handle. The script's result is left untouched by both functions.
    GPUState_Push();
}

// gpu_pop_state.
BUILTIN(F_GPU_PopState)
{
    (void)result, (void)argc, (void)args;
    GPUState_Pop();
}

// Adds key -> number to a map.
void MapAdd(CDS_Map* map, const char* key, double number)
{
    RValue k{}, v{};
    RValue_InitString(&k, key);
    rvalue_set_real(&v, number);
    map->Replace(&k, &v);
    // The string key built here is released once the map call has returned. The value is a plain
    // number and is left without a release.
    rvalue_free(&k);
}

// gpu_get_state: a new map of 98 keys.
BUILTIN(F_GPU_GetState)
{
    rvalue_set_real(result, -1);
    (void)argc, (void)args;
    // The lock spans creating and filling, so another thread that takes it cannot meet a
    // half-filled map.
    DsMutex_Lock();
    const int32_t h = Ds_CreateMap();
    // If the new handle gives no map, nothing is filled and the answer stays -1.
    if (CDS_Map* map = GetDsMap(h)) {
        for (const RenderKey& k : kRenderKeys)
            MapAdd(map, k.key, Shown(GPUState_GetState(k.state), k.real));
        for (const RenderKey& k : kSamplerKeys)
            for (int st = 0; st < 8; st++) {
                // The longest prefix has nine letters, so with one digit and the terminator 11 of
                // the 32 bytes are used. Keys run from magfilter0 to mipenable7.
                char key[32];
                std::snprintf(key, sizeof key, "%s%d", k.key, st);
                MapAdd(map, key, Shown(GPUState_GetStageState(st, k.state), k.real));
            }
        // Every call makes another map and nothing here destroys it, so that is left to the script
        // holding the handle.
        rvalue_set_real(result, h);
    }
    DsMutex_Unlock();
}

// gpu_set_state (map): every recognised key applied.
BUILTIN(F_GPU_SetState)
{
    rvalue_set_real(result, -1);
    if (argc != 1) {
        runtime_error("gpu_set_state() - wrong number of arguments - should take ds_map", false);
        return;
    }
    // Held from the lookup to the end of the walk, because the map and its nodes are used directly
    // and must not change under the loop.
    DsMutex_Lock();
    CDS_Map* map = GetDsMap(arg_int32(args, 0));
    if (!map) {
        // The lock is released before the error is reported; every way out after taking it has to
        // unlock.
        DsMutex_Unlock();
        runtime_error("gpu_set_state() - ds_map index is invalid", false);
        return;
    }
    for (DsMapNode* n = map->FindFirst(); n; n = map->Next(n)) {
        // Number keys and other non-string keys are skipped, so a map may carry unrelated entries.
        if (rvalue_kind(&n->key) != VALUE_STRING)
            continue;
        RValue* value = &n->value;
        // A string without text becomes "", which equals no render key and starts with no sampler
        // prefix, so the entry is passed over.
        const char* key = n->key.pStr && n->key.pStr->m_text ? n->key.pStr->m_text : "";
        // Converting is put off until a key is recognised, so the values of unknown keys are never
        // read as numbers. Float states are narrowed and stored as bits, the reverse of what Shown
        // does on export.
        auto read = [&](bool real) {
            return real ? GPUState_FloatBits(float(rvalue_real(value))) : rvalue_int32(value);
        };
        bool matched = false;
        for (const RenderKey& k : kRenderKeys)
            if (std::strcmp(key, k.key) == 0) {
                GPUState_SetState(k.state, read(k.real));
                matched = true;
                break;
            }
        // A render key is finished here and is not tried against the sampler prefixes.
        if (matched)
            continue;
        for (const RenderKey& k : kSamplerKeys) {
            const size_t l = std::strlen(k.key);
            // Compares only the prefix; what follows it is read as the stage. In magfilter3 the
            // prefix takes 9 characters and the rest gives 3.
            if (std::strncmp(key, k.key, l) != 0)
                continue;
            // atoi gives 0 when no digits follow, so a bare magfilter addresses stage 0.
            const int stage = std::atoi(key + l);
            // A stage outside 0 to 7, as in magfilter12, is ignored without an error and the walk
            // goes on.
            if (stage >= 0 && stage <= 7)
                GPUState_SetStageState(stage, k.state, read(k.real));
            // Stopping at the first matching prefix works because no prefix in the table begins
            // another. A new key has to keep that property.
            break;
        }
    }
    DsMutex_Unlock();
}

// The index pack expands to one registration per row, in table order, pairing each name with the
// instance compiled for the same index.
template <size_t... I>
void RegisterStates(std::index_sequence<I...>)
{
    (register_builtin(kStateSetters[I].name, F_SetState<int(I)>, 1), ...);
}
template <size_t... I>
void RegisterGetters(std::index_sequence<I...>)
{
    (register_builtin(kStateGetters[I].name, F_GetState<int(I)>, 0), ...);
}
// One index pack walks the setter and the getter table together, so both must have the same number
// of rows; each index yields four script names.
template <size_t... I>
void RegisterSamplers(std::index_sequence<I...>)
{
    (register_builtin(kSamplerSetters[I].name, F_SetSampler<int(I)>, 1), ...);
    (register_builtin(kSamplerSetters[I].extName, F_SetSamplerExt<int(I)>, 2), ...);
    (register_builtin(kSamplerGetters[I].name, F_GetSampler<int(I)>, 0), ...);
    (register_builtin(kSamplerGetters[I].extName, F_GetSamplerExt<int(I)>, 1), ...);
}
}  // namespace

// Registers every gpu_ builtin.
void RegisterGpuBuiltins()
{
    // The counts come from the tables themselves, so a new row is registered without a number to
    // update. The sampler count is taken from the setter table alone.
    RegisterStates(std::make_index_sequence<std::size(kStateSetters)>());
    RegisterGetters(std::make_index_sequence<std::size(kStateGetters)>());
    RegisterSamplers(std::make_index_sequence<std::size(kSamplerSetters)>());
    // The spellings that share a function.
    register_builtin("gpu_set_tex_filter", F_SetSampler<0>, 1);
    // Index 0 is the filter row and index 1 the repeat row. These names run the same instances as
    // the table names, so their error messages show the table spelling.
    register_builtin("gpu_set_tex_filter_ext", F_SetSamplerExt<0>, 2);
    register_builtin("gpu_set_tex_repeat", F_SetSampler<1>, 1);
    register_builtin("gpu_set_tex_repeat_ext", F_SetSamplerExt<1>, 2);
    register_builtin("gpu_get_tex_filter", F_GetSampler<0>, 0);
    register_builtin("gpu_get_tex_filter_ext", F_GetSamplerExt<0>, 1);
    register_builtin("gpu_get_tex_repeat", F_GetSampler<1>, 0);
    register_builtin("gpu_get_tex_repeat_ext", F_GetSamplerExt<1>, 1);
    // The entries with -1 are the ones that take either separate arguments or one array; no single
    // count fits them, so Forms does the checking inside the function.
    register_builtin("gpu_set_fog", F_GPU_SetFog, -1);
    register_builtin("gpu_get_fog", F_GPU_GetFog, 0);
    register_builtin("gpu_set_blendmode", F_GPU_SetBlendMode, 1);
    register_builtin("gpu_set_blendmode_ext", F_GPU_SetBlendModeExt, -1);
    register_builtin("gpu_set_blendmode_ext_sepalpha", F_GPU_SetBlendModeExtSepAlpha, -1);
    register_builtin("gpu_set_colorwriteenable", F_GPU_SetColourWriteEnable, -1);
    register_builtin("gpu_set_colourwriteenable", F_GPU_SetColourWriteEnable, -1);
    register_builtin("gpu_get_blendmode", F_GPU_GetBlendMode, 0);
    register_builtin("gpu_get_blendmode_ext", F_GPU_GetBlendModeExt, 0);
    register_builtin("gpu_get_blendmode_ext_sepalpha", F_GPU_GetBlendModeExtSepAlpha, 0);
    register_builtin("gpu_get_colorwriteenable", F_GPU_GetColourWriteEnable, 0);
    register_builtin("gpu_get_colourwriteenable", F_GPU_GetColourWriteEnable, 0);
    register_builtin("gpu_push_state", F_GPU_PushState, 0);
    register_builtin("gpu_pop_state", F_GPU_PopState, 0);
    register_builtin("gpu_get_state", F_GPU_GetState, 0);
    register_builtin("gpu_set_state", F_GPU_SetState, 1);
}
