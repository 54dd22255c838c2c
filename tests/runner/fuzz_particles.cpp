// tests/runner/fuzz_particles.cpp: the fuzz entry over the physics particle builtins. A world
// is made for the input and stands as the current room's for its run; each operation takes one
// byte, then what it needs: numbers as eight bytes each (so NaN, infinities and huge values come
// up), flags as four, counts as two. Operations: radius, maximum count, a run of single
// particles (until one is refused), group definition (begin, circle, box, polygon points, end), flags of particles,
// categories and groups, joins, deletes, settings (the particles' and the world's update speed and
// iterations), and frames of the world's step. Nothing may
// crash, hang, leak or convert out of range. Built alone with -fsanitize=fuzzer (SQ_FUZZ) as
// fuzz_particles; the runner tests call FuzzParticles_Run.
#include "fuzz_particles.h"

#include "core/builtin_table.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "physics/physics_world.h"

#include <cstring>
#include <vector>

namespace {
// The bytes of the input, read from the front; past the end everything reads 0.
struct FuzzParticlesReader {
    const uint8_t* data;
    size_t size, at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    double Number()
    {
        double d = 0;
        if (at + sizeof d <= size)
            std::memcpy(&d, data + at, sizeof d);
        at += sizeof d;
        return d;
    }
    double Flags()
    {
        uint32_t v = 0;
        if (at + sizeof v <= size)
            std::memcpy(&v, data + at, sizeof v);
        at += sizeof v;
        return double(v);
    }
    int Count() { return Byte() | Byte() << 8; }
};

// Calls a particle builtin by name with numbers; its number result (0 when it gives none).
double FuzzParticlesCall(const char* name, std::vector<double> numbers)
{
    int32_t index = -1;
    if (!find_function(name, &index))
        return 0;
    std::vector<RValue> args(numbers.size());
    std::vector<RValue*> pointers;
    for (size_t k = 0; k < numbers.size(); k++) {
        rvalue_set_real(&args[k], numbers[k]);
        pointers.push_back(&args[k]);
    }
    RValue result{};
    rvalue_set_undefined(&result);
    Error_SetReportsSuppressed(false);
    Call_BuiltinFunction(nullptr, nullptr, &result, int(args.size()), index, pointers.data());
    const double value = rvalue_kind(&result) == VALUE_NUMBER ? result.val : 0;
    rvalue_free(&result);
    return value;
}

CPhysicsWorld* g_fuzzParticlesWorld = nullptr;
int g_fuzzParticlesRoom = 0;
}  // namespace

// One input against a world of its own, standing as the current room's while it runs.
int FuzzParticles_Run(const uint8_t* data, size_t size)
{
    const PhysicsRoomHooks saved = g_PhysicsRoomHooks;
    g_fuzzParticlesWorld = PhysicsWorld_Create(60, 0.1f);
    g_PhysicsRoomHooks.currentRoom = []() -> void* { return &g_fuzzParticlesRoom; };
    g_PhysicsRoomHooks.worldOf = [](void*) { return g_fuzzParticlesWorld; };
    g_PhysicsRoomHooks.attachWorld = nullptr;
    FuzzParticlesReader in{data, size};
    int frames = 0;  // steps are bounded so that an input runs in a bounded time
    for (int op = 0; op < 64 && in.More(); op++) {
        switch (in.Byte() % 16) {
        case 0: FuzzParticlesCall("physics_particle_set_radius", {in.Number()}); break;
        case 1: FuzzParticlesCall("physics_particle_set_max_count", {in.Number()}); break;
        case 2: {
            const int count = in.Count() % 2048;
            const double flags = in.Flags(), x = in.Number(), y = in.Number(), vx = in.Number();
            for (int k = 0; k < count; k++)  // until one is refused
                if (FuzzParticlesCall("physics_particle_create", {flags, x + k % 32 * 6, y + k / 32 * 6, vx, 0, 255, 1, double(k % 3)}) < 0)
                    break;
            break;
        }
        case 3:
            FuzzParticlesCall("physics_particle_group_begin",
                              {in.Flags(), in.Flags(), in.Number(), in.Number(), in.Number(), in.Number(), in.Number(),
                               in.Number(), 0xFF00FF, 1, in.Number(), 1});
            break;
        case 4: FuzzParticlesCall("physics_particle_group_circle", {in.Number()}); break;
        case 5: FuzzParticlesCall("physics_particle_group_box", {in.Number(), in.Number()}); break;
        case 6: {
            FuzzParticlesCall("physics_particle_group_polygon", {});
            for (int k = in.Byte() % 10; k > 0; k--)
                FuzzParticlesCall("physics_particle_group_add_point", {in.Number(), in.Number()});
            break;
        }
        case 7: FuzzParticlesCall("physics_particle_group_end", {}); break;
        case 8: FuzzParticlesCall("physics_particle_set_flags", {in.Number(), in.Flags()}); break;
        case 9: FuzzParticlesCall("physics_particle_set_group_flags", {in.Number(), in.Flags()}); break;
        case 10: FuzzParticlesCall("physics_particle_group_join", {in.Number(), in.Number()}); break;
        case 11: FuzzParticlesCall("physics_particle_group_delete", {in.Number()}); break;
        case 12: FuzzParticlesCall("physics_particle_delete_region_circle", {in.Number(), in.Number(), in.Number()}); break;
        case 13: FuzzParticlesCall("physics_particle_set_category_flags", {in.Number(), in.Flags()}); break;
        case 14: {
            static const char* const kSetters[] = {"physics_particle_set_density", "physics_particle_set_damping",
                                                   "physics_particle_set_gravity_scale", "physics_world_update_speed",
                                                   "physics_world_update_iterations"};
            FuzzParticlesCall(kSetters[in.Byte() % 5], {in.Number()});
            break;
        }
        case 15:
            for (int k = in.Byte() % 4; k >= 0 && frames < 8; k--, frames++)
                PhysicsWorld_Update(g_fuzzParticlesWorld, 60, false);
            break;
        }
    }
    if (frames < 8)
        PhysicsWorld_Update(g_fuzzParticlesWorld, 60, false);
    PhysicsWorld_Destroy(g_fuzzParticlesWorld);
    g_fuzzParticlesWorld = nullptr;
    g_PhysicsRoomHooks = saved;
    Error_SetReportsSuppressed(false);
    Error_SetErrorsFatal(false);
    return 0;
}

#ifdef SQ_FUZZ_PARTICLES_ENTRY
#include "runner/builtin_areas.h"
#include "runner/startup.h"
// The fuzz target's entry: the areas start with their builtins for each input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Error_SetHeadless(true);
    if (InitRunnerSubsystems()) {
        RegisterBuiltinAreas();
        FuzzParticles_Run(data, size);
    }
    RunnerFreeAreas();
    Error_SetReportsSuppressed(false);
    return 0;
}
#endif
