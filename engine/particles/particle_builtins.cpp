// particles/particle_builtins.cpp: the particle builtins. Each reads its arguments with the
// engine's readers and calls one operation; bad indices are ignored by the operations, whose
// console messages and runtime error are the only reports.
#include "particles/particle_builtins.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/rvalue.h"
#include "particles/particle_draw.h"
#include "particles/particle_effects.h"
#include "particles/particle_system.h"
#include "particles/particle_type.h"

// Puts the particle functions within reach of game scripts: a thin static wrapper per operation,
// then tables that pair script names with wrappers. A call arrives with a result slot, an argument
// count and an argument array; the wrapper converts the arguments through the short readers,
// reorders them where the operation wants another order, and stores a result only when there is
// one to give. The wrappers keep no state of their own, and the layer ones reach the room through
// g_ParticleRoomHooks. RegisterParticleBuiltins has to run before scripts can find these names,
// and it decides at that moment whether the layer builtins exist. The macro fixes the signature
// that TBuiltinFunction expects and leaves the two object parameters unnamed, since no wrapper
// uses them.
#define BUILTIN(name) static void name(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)

namespace {
// Readers by the argument's use.
int32_t I(RValue* args, int k) { return arg_int32(args, k); }
float F(RValue* args, int k) { return arg_float(args, k); }
bool B(RValue* args, int k) { return arg_bool(args, k); }

// A truth value as 1 or 0.
void Flag(RValue* result, bool on) { rvalue_set_real(result, on ? 1 : 0); }

// The target room's layer named by a text or an id; -1 when there is none.
int32_t LayerArg(RValue* args, int k)
{
    // Looked up on every call, so hooks installed or replaced after registration take effect.
    // Either hook may be null, and the layer then counts as not found.
    const ParticleRoomHooks& h = g_ParticleRoomHooks;
    // The kind is tested before any conversion, so a text is always taken as a layer name, even
    // one made of digits such as "12".
    if (rvalue_kind(&args[k]) == VALUE_STRING) {
        const char* name = arg_string(args, k);
        // The hook's answer is passed on unchanged, so it has to use -1 for an unknown name: both
        // callers compare against exactly that value.
        return name && h.findTargetLayerByName ? h.findTargetLayerByName(name) : -1;
    }
    const int32_t id = arg_int32(args, k);
    // Both are only there for the hook to write to; their values are dropped, since just the
    // hook's yes or no matters here.
    int32_t depth = 0;
    bool current = false;
    // Answers the id that was passed in, once the hook confirms that the target room has it.
    return h.findTargetLayer && h.findTargetLayer(id, &depth, &current) ? id : -1;
}
}  // namespace

// ---- types
BUILTIN(F_TypeCreate) { (void)argc, (void)args, rvalue_set_real(result, ParticleType_Create()); }
// Like the other wrappers that cast result to void, this leaves the result slot as the caller set
// it.
BUILTIN(F_TypeDestroy) { (void)result, (void)argc, ParticleType_Destroy(I(args, 0)); }
BUILTIN(F_TypeExists) { (void)argc, Flag(result, ParticleType_Exists(I(args, 0))); }
BUILTIN(F_TypeClear) { (void)result, (void)argc, ParticleType_Clear(I(args, 0)); }
BUILTIN(F_TypeShape) { (void)result, (void)argc, ParticleType_SetShape(I(args, 0), I(args, 1)); }
// part_type_sprite (ind, sprite, animate, stretch, random).
BUILTIN(F_TypeSprite)
{
    (void)result, (void)argc;
    // The last three arguments are read as truth values, in the same order as the script gives
    // them.
    ParticleType_SetSprite(I(args, 0), I(args, 1), B(args, 2), B(args, 3), B(args, 4));
}
BUILTIN(F_TypeSize)
{
    (void)result, (void)argc;
    // C++ does not fix the order in which these readers run, so nothing may depend on which
    // argument is converted first.
    ParticleType_SetSize(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
BUILTIN(F_TypeScale) { (void)result, (void)argc, ParticleType_SetScale(I(args, 0), F(args, 1), F(args, 2)); }
BUILTIN(F_TypeLife) { (void)result, (void)argc, ParticleType_SetLife(I(args, 0), I(args, 1), I(args, 2)); }
// part_type_step / part_type_death (ind, number, type).
BUILTIN(F_TypeStep) { (void)result, (void)argc, ParticleType_SetStep(I(args, 0), I(args, 1), I(args, 2)); }
BUILTIN(F_TypeDeath) { (void)result, (void)argc, ParticleType_SetDeath(I(args, 0), I(args, 1), I(args, 2)); }
BUILTIN(F_TypeSpeed)
{
    (void)result, (void)argc;
    ParticleType_SetSpeed(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
BUILTIN(F_TypeDirection)
{
    (void)result, (void)argc;
    ParticleType_SetDirection(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
// part_type_orientation (ind, min, max, increment, wiggle, relative).
BUILTIN(F_TypeOrientation)
{
    (void)result, (void)argc;
    // The script's last argument, relative, moves up to second place: (3, 0, 90, 2, 1, true)
    // becomes SetOrientation(3, true, 0, 90, 2, 1).
    ParticleType_SetOrientation(I(args, 0), B(args, 5), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
BUILTIN(F_TypeGravity) { (void)result, (void)argc, ParticleType_SetGravity(I(args, 0), F(args, 1), F(args, 2)); }
BUILTIN(F_TypeColourMix)
{
    (void)result, (void)argc;
    ParticleType_SetColourMix(I(args, 0), I(args, 1), I(args, 2));
}
BUILTIN(F_TypeColourRGB)
{
    (void)result, (void)argc;
    ParticleType_SetColourRGB(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6));
}
BUILTIN(F_TypeColourHSV)
{
    (void)result, (void)argc;
    ParticleType_SetColourHSV(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6));
}
BUILTIN(F_TypeColour1) { (void)result, (void)argc, ParticleType_SetColour1(I(args, 0), I(args, 1)); }
BUILTIN(F_TypeColour2) { (void)result, (void)argc, ParticleType_SetColour2(I(args, 0), I(args, 1), I(args, 2)); }
BUILTIN(F_TypeColour3)
{
    (void)result, (void)argc;
    ParticleType_SetColour3(I(args, 0), I(args, 1), I(args, 2), I(args, 3));
}
BUILTIN(F_TypeAlpha1) { (void)result, (void)argc, ParticleType_SetAlpha1(I(args, 0), F(args, 1)); }
BUILTIN(F_TypeAlpha2) { (void)result, (void)argc, ParticleType_SetAlpha2(I(args, 0), F(args, 1), F(args, 2)); }
BUILTIN(F_TypeAlpha3)
{
    (void)result, (void)argc;
    ParticleType_SetAlpha3(I(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
BUILTIN(F_TypeBlend) { (void)result, (void)argc, ParticleType_SetBlend(I(args, 0), B(args, 1)); }

// ---- systems
BUILTIN(F_SystemCreate) { (void)argc, (void)args, rvalue_set_real(result, ParticleSystem_Create(-1, true)); }
BUILTIN(F_SystemDestroy) { (void)result, (void)argc, ParticleSystem_Destroy(I(args, 0)); }
BUILTIN(F_SystemExists) { (void)argc, Flag(result, ParticleSystem_Exists(I(args, 0))); }
BUILTIN(F_SystemClear) { (void)result, (void)argc, ParticleSystem_Clear(I(args, 0)); }
BUILTIN(F_SystemDrawOrder) { (void)result, (void)argc, ParticleSystem_SetDrawOrder(I(args, 0), B(args, 1)); }
BUILTIN(F_SystemDepth) { (void)result, (void)argc, ParticleSystem_SetDepth(I(args, 0), F(args, 1)); }
BUILTIN(F_SystemPosition)
{
    (void)result, (void)argc;
    ParticleSystem_SetPosition(I(args, 0), F(args, 1), F(args, 2));
}
BUILTIN(F_SystemAutoUpdate) { (void)result, (void)argc, ParticleSystem_SetAutoUpdate(I(args, 0), B(args, 1)); }
BUILTIN(F_SystemAutoDraw) { (void)result, (void)argc, ParticleSystem_SetAutoDraw(I(args, 0), B(args, 1)); }
BUILTIN(F_SystemUpdate) { (void)result, (void)argc, ParticleSystem_Update(I(args, 0)); }
BUILTIN(F_SystemDrawIt) { (void)result, (void)argc, ParticleSystem_DrawIt(I(args, 0)); }
// part_system_create_layer (layer, persistent): -1 for a layer the target room lacks.
BUILTIN(F_SystemCreateLayer)
{
    // Resolved before anything is created, so an unknown layer leaves no system behind.
    const int32_t layer = LayerArg(args, 0);
    if (layer == -1) {
        rvalue_set_real(result, -1);
        return;
    }
    // The count is tested first, so args[1] is not read when only the layer is given; the system
    // is then not persistent. F_SystemCreate, by contrast, passes true here, with -1 as its layer.
    rvalue_set_real(result, ParticleSystem_Create(layer, argc >= 2 && B(args, 1)));
}
BUILTIN(F_SystemGetLayer) { (void)argc, rvalue_set_real(result, ParticleSystem_GetLayer(I(args, 0))); }
// part_system_layer (ind, layer): always -1, also when the system moved.
BUILTIN(F_SystemLayer)
{
    (void)argc;
    // Set ahead of the lookup so that both paths below leave the same result.
    rvalue_set_real(result, -1);
    const int32_t layer = LayerArg(args, 1);
    // Stops -1 from reaching ParticleSystem_SetLayer as if it were a layer id; the system stays
    // where it is.
    if (layer != -1)
        ParticleSystem_SetLayer(I(args, 0), layer);
}

// ---- particles
// part_particles_create (ind, x, y, parttype, number).
BUILTIN(F_ParticlesCreate)
{
    (void)result, (void)argc;
    // Type and number go before the position: (2, 10, 20, 5, 50) becomes CreateParticles(2, 5, 50,
    // 10, 20).
    ParticleSystem_CreateParticles(I(args, 0), I(args, 3), I(args, 4), F(args, 1), F(args, 2));
}
// part_particles_create_color (ind, x, y, parttype, colour, number).
BUILTIN(F_ParticlesCreateColour)
{
    (void)result, (void)argc;
    // The three integers again precede the position, with the colour between type and number: (2,
    // 10, 20, 5, 255, 50) becomes (2, 5, 255, 50, 10, 20). Swapping colour and number would still
    // compile, as both are int32_t.
    ParticleSystem_CreateParticlesColour(I(args, 0), I(args, 3), I(args, 4), I(args, 5), F(args, 1), F(args, 2));
}
BUILTIN(F_ParticlesClear) { (void)result, (void)argc, ParticleSystem_ClearParticles(I(args, 0)); }
BUILTIN(F_ParticlesCount) { (void)argc, rvalue_set_real(result, ParticleSystem_CountParticles(I(args, 0))); }

// ---- emitters
BUILTIN(F_EmitterCreate) { (void)argc, rvalue_set_real(result, ParticleEmitter_Create(I(args, 0))); }
// An emitter is named by two numbers, the system first and then the emitter, so the emitter
// wrappers other than create and destroy-all read both.
BUILTIN(F_EmitterDestroy) { (void)result, (void)argc, ParticleEmitter_Destroy(I(args, 0), I(args, 1)); }
BUILTIN(F_EmitterDestroyAll) { (void)result, (void)argc, ParticleEmitter_DestroyAll(I(args, 0)); }
BUILTIN(F_EmitterExists) { (void)argc, Flag(result, ParticleEmitter_Exists(I(args, 0), I(args, 1))); }
BUILTIN(F_EmitterClear) { (void)result, (void)argc, ParticleEmitter_Clear(I(args, 0), I(args, 1)); }
// part_emitter_region (ps, ind, xmin, xmax, ymin, ymax, shape, distribution).
BUILTIN(F_EmitterRegion)
{
    (void)result, (void)argc;
    // Shape and distribution move ahead of the four bounds: (0, 1, 10, 20, 30, 40, 2, 1) becomes
    // SetRegion(0, 1, 2, 1, 10, 20, 30, 40). The bounds keep the order xmin, xmax, ymin, ymax.
    ParticleEmitter_SetRegion(I(args, 0), I(args, 1), I(args, 6), I(args, 7), F(args, 2), F(args, 3), F(args, 4),
                              F(args, 5));
}
// part_emitter_burst / part_emitter_stream (ps, ind, parttype, number).
BUILTIN(F_EmitterBurst)
{
    (void)result, (void)argc;
    ParticleEmitter_Burst(I(args, 0), I(args, 1), I(args, 2), I(args, 3));
}
BUILTIN(F_EmitterStream)
{
    (void)result, (void)argc;
    ParticleEmitter_Stream(I(args, 0), I(args, 1), I(args, 2), I(args, 3));
}

// ---- effects: (kind, x, y, size, colour)
BUILTIN(F_EffectBelow)
{
    (void)result, (void)argc;
    // The leading flag is the one difference from F_EffectAbove: true puts the effect below, false
    // above.
    Effect_Create(true, I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4));
}
BUILTIN(F_EffectAbove)
{
    (void)result, (void)argc;
    Effect_Create(false, I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4));
}
BUILTIN(F_EffectClear) { (void)result, (void)argc, (void)args, Effect_Clear(); }

namespace {
// One script name bound to a wrapper. Several names may share a wrapper: both spellings of a
// colour builtin do, and part_type_color and part_type_alpha are further names for the three-value
// forms.
struct Entry {
    // Points at a string literal, which lives as long as the program.
    const char* name;
    TBuiltinFunction function;
    // The number of script arguments. It has to cover the highest index the wrapper reads without
    // a check, so F_EmitterRegion, which reads args[7], has 8.
    int32_t argc;
};

// In registration order: the types, the "color" then the "colour" spellings, the alphas, then
// the systems (the layer builtins after part_system_drawit), particles, emitters and effects.
const Entry kTypes[] = {
    {"part_type_create", F_TypeCreate, 0},       {"part_type_destroy", F_TypeDestroy, 1},
    {"part_type_exists", F_TypeExists, 1},       {"part_type_clear", F_TypeClear, 1},
    {"part_type_shape", F_TypeShape, 2},         {"part_type_sprite", F_TypeSprite, 5},
    {"part_type_size", F_TypeSize, 5},           {"part_type_scale", F_TypeScale, 3},
    {"part_type_life", F_TypeLife, 3},           {"part_type_step", F_TypeStep, 3},
    {"part_type_death", F_TypeDeath, 3},         {"part_type_speed", F_TypeSpeed, 5},
    {"part_type_direction", F_TypeDirection, 5}, {"part_type_orientation", F_TypeOrientation, 6},
    {"part_type_gravity", F_TypeGravity, 3},
    {"part_type_color_mix", F_TypeColourMix, 3}, {"part_type_color_rgb", F_TypeColourRGB, 7},
    {"part_type_color_hsv", F_TypeColourHSV, 7}, {"part_type_color1", F_TypeColour1, 2},
    {"part_type_color2", F_TypeColour2, 3},      {"part_type_color3", F_TypeColour3, 4},
    {"part_type_color", F_TypeColour3, 4},
    {"part_type_colour_mix", F_TypeColourMix, 3}, {"part_type_colour_rgb", F_TypeColourRGB, 7},
    {"part_type_colour_hsv", F_TypeColourHSV, 7}, {"part_type_colour1", F_TypeColour1, 2},
    {"part_type_colour2", F_TypeColour2, 3},      {"part_type_colour3", F_TypeColour3, 4},
    {"part_type_colour", F_TypeColour3, 4},
    {"part_type_alpha1", F_TypeAlpha1, 2},       {"part_type_alpha2", F_TypeAlpha2, 3},
    {"part_type_alpha3", F_TypeAlpha3, 4},       {"part_type_alpha", F_TypeAlpha3, 4},
    {"part_type_blend", F_TypeBlend, 2},
    {"part_system_create", F_SystemCreate, 0},   {"part_system_destroy", F_SystemDestroy, 1},
    {"part_system_exists", F_SystemExists, 1},   {"part_system_clear", F_SystemClear, 1},
    {"part_system_draw_order", F_SystemDrawOrder, 2}, {"part_system_depth", F_SystemDepth, 2},
    {"part_system_position", F_SystemPosition, 3},    {"part_system_automatic_update", F_SystemAutoUpdate, 2},
    {"part_system_automatic_draw", F_SystemAutoDraw, 2}, {"part_system_update", F_SystemUpdate, 1},
    {"part_system_drawit", F_SystemDrawIt, 1},
};
// Kept apart from the other lists because these names are registered only when layers are in use.
const Entry kLayers[] = {
    {"part_system_create_layer", F_SystemCreateLayer, 2},
    {"part_system_get_layer", F_SystemGetLayer, 1},
    {"part_system_layer", F_SystemLayer, 2},
};
const Entry kRest[] = {
    {"part_particles_create", F_ParticlesCreate, 5},
    {"part_particles_create_color", F_ParticlesCreateColour, 6},
    {"part_particles_create_colour", F_ParticlesCreateColour, 6},
    {"part_particles_clear", F_ParticlesClear, 1},
    {"part_particles_count", F_ParticlesCount, 1},
    {"part_emitter_create", F_EmitterCreate, 1},
    {"part_emitter_destroy", F_EmitterDestroy, 2},
    {"part_emitter_destroy_all", F_EmitterDestroyAll, 1},
    {"part_emitter_exists", F_EmitterExists, 2},
    {"part_emitter_clear", F_EmitterClear, 2},
    {"part_emitter_region", F_EmitterRegion, 8},
    {"part_emitter_burst", F_EmitterBurst, 4},
    {"part_emitter_stream", F_EmitterStream, 4},
    {"effect_create_below", F_EffectBelow, 5},
    {"effect_create_above", F_EffectAbove, 5},
    {"effect_clear", F_EffectClear, 0},
};

// Registers a list with flag 1.
template <size_t N>
void Register(const Entry (&list)[N])
{
    // N is deduced from the array itself, so a row added to a list is registered without a count
    // to update.
    for (const Entry& e : list)
        register_builtin(e.name, e.function, e.argc, 1);
}
}  // namespace

// Every particle builtin in its order.
void RegisterParticleBuiltins()
{
    // Despite its name this list also holds the system builtins, ending with part_system_drawit,
    // so the layer names come right after it.
    Register(kTypes);
    if (Particle_UsesLayers())
        Register(kLayers);
    // Stays last, so the particle, emitter and effect names follow the layer ones when those are
    // present and part_system_drawit when they are not.
    Register(kRest);
}
