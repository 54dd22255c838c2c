// tests/runner/particle_room_test.cpp: the particle builtins in a running game: their
// registration (the layer builtins only with layers), the colour and alpha aliases, systems
// on layers across room changes, effects cleared at room start and particles stepped by the
// frame.
#include "game_support.h"

#include "core/builtin_table.h"
#include "particles/particle_draw.h"
#include "particles/particle_effects.h"
#include "particles/particle_system.h"
#include "particles/particle_type.h"
#include "runner/commands.h"
#include "runner/layer.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"

#include <string>
#include <vector>

namespace {
// The particle builtins in registration order, with their argument counts (the three layer
// builtins come after part_system_drawit).
const std::pair<const char*, int> kParticleOrder[] = {
    {"part_type_create", 0}, {"part_type_destroy", 1}, {"part_type_exists", 1}, {"part_type_clear", 1},
    {"part_type_shape", 2}, {"part_type_sprite", 5}, {"part_type_size", 5}, {"part_type_scale", 3},
    {"part_type_life", 3}, {"part_type_step", 3}, {"part_type_death", 3}, {"part_type_speed", 5},
    {"part_type_direction", 5}, {"part_type_orientation", 6}, {"part_type_gravity", 3},
    {"part_type_color_mix", 3}, {"part_type_color_rgb", 7}, {"part_type_color_hsv", 7}, {"part_type_color1", 2},
    {"part_type_color2", 3}, {"part_type_color3", 4}, {"part_type_color", 4}, {"part_type_colour_mix", 3},
    {"part_type_colour_rgb", 7}, {"part_type_colour_hsv", 7}, {"part_type_colour1", 2}, {"part_type_colour2", 3},
    {"part_type_colour3", 4}, {"part_type_colour", 4}, {"part_type_alpha1", 2}, {"part_type_alpha2", 3},
    {"part_type_alpha3", 4}, {"part_type_alpha", 4}, {"part_type_blend", 2}, {"part_system_create", 0},
    {"part_system_destroy", 1}, {"part_system_exists", 1}, {"part_system_clear", 1}, {"part_system_draw_order", 2},
    {"part_system_depth", 2}, {"part_system_position", 3}, {"part_system_automatic_update", 2},
    {"part_system_automatic_draw", 2}, {"part_system_update", 1}, {"part_system_drawit", 1},
    {"part_system_create_layer", 2}, {"part_system_get_layer", 1}, {"part_system_layer", 2},
    {"part_particles_create", 5}, {"part_particles_create_color", 6}, {"part_particles_create_colour", 6},
    {"part_particles_clear", 1}, {"part_particles_count", 1}, {"part_emitter_create", 1},
    {"part_emitter_destroy", 2}, {"part_emitter_destroy_all", 1}, {"part_emitter_exists", 2},
    {"part_emitter_clear", 2}, {"part_emitter_region", 8}, {"part_emitter_burst", 4}, {"part_emitter_stream", 4},
    {"effect_create_below", 5}, {"effect_create_above", 5}, {"effect_clear", 0},
};

// Two rooms built from layers: "rm" with "Actors" (depth 0) and "Smoke" (depth 100), "rm_two"
// with "Far" (depth 40).
class ParticleRoomTest : public GameTest, public BuiltinCaller {
protected:
    // Smoke starts as a copy of Actors, so the two layers differ only in name and depth. The rooms
    // are added in the order the tests rely on: "rm" is index 0, where the game starts, and
    // "rm_two" is index 1, the target of GoTo(1).
    void SetUp() override
    {
        GameTest::SetUp();
        datafile::Room r;
        r.name = "rm";
        datafile::Layer actors;
        actors.name = "Actors";
        datafile::Layer smoke = actors;
        smoke.name = "Smoke";
        smoke.depth = 100;
        r.layers = {actors, smoke};
        w.AddRoom(r);
        datafile::Room two;
        two.name = "rm_two";
        datafile::Layer far;
        far.name = "Far";
        far.depth = 40;
        two.layers = {far};
        w.AddRoom(two);
    }
    // The layer holding a system's element in the current room, or null.
    static const CLayer* LayerOf(int32_t system)
    {
        // Null covers three cases: no such system, a system on no layer (elementId -1), and an
        // element that is not in the current room. The search covers only Run_Room(), so the
        // answer for one system can change with the room.
        const ParticleSystem* s = ParticleSystem_Get(system);
        CLayer* layer = nullptr;
        if (!s || s->elementId == -1 || !Layer_FindElementById(&Run_Room()->layers, s->elementId, &layer))
            return nullptr;
        return layer;
    }
    // The id of a layer of the current room.
    static int32_t LayerId(const char* name) { return Layer_FindByName(&Run_Room()->layers, name)->id; }
    // To another room.
    void GoTo(int32_t room)
    {
        // The request alone is not enough: a frame has to run before the new room is current. That
        // frame also steps whatever updates automatically. A failed ASSERT_EQ leaves only this
        // helper, and the calling test goes on.
        Command_RoomGoto(room);
        Frames(1);
        ASSERT_EQ(Run_RoomIndex(), room);
    }

    // As a fixture member it is constructed before SetUp and destroyed after TearDown, so it spans
    // the whole test, including StartGame.
    ErrorCapture errors_;
};
}  // namespace

TEST_F(ParticleRoomTest, EveryParticleBuiltinIsRegisteredInOrder)
{
    // The table includes the three layer builtins, so this needs the header as GameTest sets it
    // up; with major version 1 they would be absent.
    ASSERT_TRUE(StartGame());
    Builtin_ExpectRegisteredInOrder(kParticleOrder);
}

TEST_F(ParticleRoomTest, WithoutLayersTheLayerBuiltinsAreNotRegistered)
{
    // Both changes come before StartGame, because registration and room building happen there. The
    // loop dereferences each optional unchecked, so every room slot must be filled.
    w.header.major_version = 1;
    for (std::optional<datafile::Room>& r : w.rooms)
        r->layers.clear();
    ASSERT_TRUE(StartGame());
    // Only the found or not found answer matters here. Finding part_system_drawit first shows that
    // the other particle builtins are registered, so the misses below concern the layer builtins
    // alone.
    int32_t index = -1;
    EXPECT_TRUE(find_function("part_system_drawit", &index));
    for (const char* name : {"part_system_create_layer", "part_system_get_layer", "part_system_layer"})
        EXPECT_FALSE(find_function(name, &index)) << name;
    // Without layers systems survive rooms untouched and are drawn by depth.
    const double ps = Num("part_system_create");
    // This is the only system given a depth, so after the room change the greatest depth must be
    // its 25. An elementId of -1 confirms that it was never put on a layer.
    Call("part_system_depth", ps, 25);
    GoTo(1);
    EXPECT_EQ(Num("part_system_exists", ps), 1);
    EXPECT_EQ(ParticleSystem_Get(int32_t(ps))->elementId, -1);
    EXPECT_FLOAT_EQ(ParticleSystem_MaxDepth(), 25);
}

TEST_F(ParticleRoomTest, ColourAndAlphaAliasesAreTheThreeValueSetters)
{
    ASSERT_TRUE(StartGame());
    const double t = Num("part_type_create");
    // All four names must store three colours. The part_type_color1 call ending each round
    // replaces the colour setting, so the next alias has to set the mode and the third value
    // itself instead of passing on what the previous one left.
    for (const char* name : {"part_type_color", "part_type_colour", "part_type_color3", "part_type_colour3"}) {
        Call(name, t, 1, 2, 3);
        const ParticleType* p = ParticleType_Get(int32_t(t));
        EXPECT_EQ(p->colourMode, PT_COLOUR_THREE) << name;
        EXPECT_EQ(p->colour[2], 3) << name;
        Call("part_type_color1", t, 9);
    }
    Call("part_type_alpha", t, 0.1, 0.2, 0.3);
    EXPECT_FLOAT_EQ(ParticleType_Get(int32_t(t))->alpha2, 0.2f);
    EXPECT_FLOAT_EQ(ParticleType_Get(int32_t(t))->alpha3, 0.3f);
    // After the type come minimum 1, maximum 2, increment 3, wiggle 4 and the relative flag 1; the
    // last two are read back.
    Call("part_type_orientation", t, 1, 2, 3, 4, 1);
    EXPECT_TRUE(ParticleType_Get(int32_t(t))->orientationRelative);
    EXPECT_FLOAT_EQ(ParticleType_Get(int32_t(t))->orientationWiggle, 4);
    EXPECT_EQ(Num("part_type_exists", t), 1);
    // Only one type was created, so the next id is unused and must be reported as missing.
    EXPECT_EQ(Num("part_type_exists", t + 1), 0);
}

TEST_F(ParticleRoomTest, BuiltinsMakeMoveAndCountParticles)
{
    ASSERT_TRUE(StartGame());
    const double ps = Num("part_system_create"), t = Num("part_type_create");
    // Minimum and maximum speed are both 2, with no increment or wiggle, so each step moves a
    // particle exactly 2 pixels and the positions below can be predicted.
    Call("part_type_speed", t, 2, 2, 0, 0);
    Call("part_particles_create", ps, 10, 20, t, 3);
    // New particles go to the end: the first call filled indices 0 to 2 and this one fills 3 and
    // 4, so index 4 must carry the given colour.
    Call("part_particles_create_colour", ps, 10, 20, t, 0xFF, 2);
    EXPECT_EQ(Num("part_particles_count", ps), 5);
    EXPECT_EQ(ParticleSystem_Get(int32_t(ps))->particles[4].colour, 0xFF);
    const double em = Num("part_emitter_create", ps);
    // The bounds come as xmin, xmax, ymin, ymax, so the 10 read back as xmax is the second of
    // them.
    Call("part_emitter_region", ps, em, 0, 10, 0, 10, PS_SHAPE_LINE, PS_DISTR_LINEAR);
    EXPECT_EQ(ParticleSystem_Get(int32_t(ps))->emitters[0].shape, PS_SHAPE_LINE);
    EXPECT_FLOAT_EQ(ParticleSystem_Get(int32_t(ps))->emitters[0].xmax, 10);
    // The burst adds its four at once, without waiting for a frame: 5 + 4 = 9.
    Call("part_emitter_burst", ps, em, t, 4);
    EXPECT_EQ(Num("part_particles_count", ps), 9);
    // The frame steps it after the end step.
    Frames(1);
    EXPECT_FLOAT_EQ(ParticleSystem_Get(int32_t(ps))->particles[0].x, 12);
    // With automatic update off a frame leaves x at 12, while an explicit update still moves it,
    // to 14.
    Call("part_system_automatic_update", ps, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(ParticleSystem_Get(int32_t(ps))->particles[0].x, 12);
    Call("part_system_update", ps);
    EXPECT_FLOAT_EQ(ParticleSystem_Get(int32_t(ps))->particles[0].x, 14);
    Call("part_particles_clear", ps);
    EXPECT_EQ(Num("part_particles_count", ps), 0);
    Call("part_system_destroy", ps);
    EXPECT_EQ(Num("part_system_exists", ps), 0);
}

TEST_F(ParticleRoomTest, SystemsOnLayersAcrossRooms)
{
    ASSERT_TRUE(StartGame());
    // An unknown name and an unknown id both give -1, and the count of 0 shows that neither failed
    // call left a system behind.
    EXPECT_EQ(Num("part_system_create_layer", "Nowhere"), -1);
    EXPECT_EQ(Num("part_system_create_layer", 98765), -1);
    const int32_t count = ParticleSystem_Count();
    EXPECT_EQ(count, 0);
    // The three systems differ in how they meet a room change: onName is tied to its room, onId is
    // made persistent by the extra argument 1, and loose names no layer and is placed by depth.
    const double onName = Num("part_system_create_layer", "Smoke");
    const double onId = Num("part_system_create_layer", LayerId("Smoke"), 1);
    const double loose = Num("part_system_create");
    ASSERT_GE(onName, 0);
    ASSERT_GE(onId, 0);
    EXPECT_EQ(LayerOf(int32_t(onName)), Layer_FindByName(&Run_Room()->layers, "Smoke"));
    EXPECT_FLOAT_EQ(ParticleSystem_Get(int32_t(onName))->depth, 100);
    EXPECT_EQ(Num("part_system_get_layer", onId), LayerId("Smoke"));
    ASSERT_NE(LayerOf(int32_t(loose)), nullptr);
    EXPECT_EQ(LayerOf(int32_t(loose))->depth, 0);

    GoTo(1);
    EXPECT_EQ(Num("part_system_exists", onName), 0);  // made for the room
    EXPECT_EQ(Num("part_system_exists", onId), 1);     // persistent
    // "rm_two" was built with a single layer at depth 40, so the layers found here at depths 0 and
    // 100 were made at run time to hold the two systems.
    ASSERT_NE(LayerOf(int32_t(loose)), nullptr);
    EXPECT_EQ(LayerOf(int32_t(loose))->depth, 0);  // put back by its depth
    ASSERT_NE(LayerOf(int32_t(onId)), nullptr);   // its layer is not in this room: by depth
    EXPECT_EQ(LayerOf(int32_t(onId))->depth, 100);

    // part_system_layer answers -1 but moves the system.
    EXPECT_EQ(Num("part_system_layer", loose, "Far"), -1);
    EXPECT_EQ(LayerOf(int32_t(loose)), Layer_FindByName(&Run_Room()->layers, "Far"));
    // An unknown name leaves the system where it was. The result is -1 here as well, so only the
    // layer itself tells success from failure.
    EXPECT_EQ(Num("part_system_layer", loose, "Nowhere"), -1);
    EXPECT_EQ(LayerOf(int32_t(loose)), Layer_FindByName(&Run_Room()->layers, "Far"));

    // Clear takes a system off its layer; it comes back at depth 0 with the next room.
    Call("part_system_clear", onId);
    EXPECT_EQ(LayerOf(int32_t(onId)), nullptr);
    Call("part_system_depth", loose, 7);
    EXPECT_EQ(LayerOf(int32_t(loose))->depth, 7);
    // "rm" has Smoke at 100, the old depth of onId, yet the system returns at 0: the clear reset
    // its depth too. The depth of 7 given to loose carries over.
    GoTo(0);
    ASSERT_NE(LayerOf(int32_t(onId)), nullptr);
    EXPECT_EQ(LayerOf(int32_t(onId))->depth, 0);
    EXPECT_EQ(LayerOf(int32_t(loose))->depth, 7);
}

TEST_F(ParticleRoomTest, EffectsAreClearedAtRoomStartButTheirSystemsStay)
{
    ASSERT_TRUE(StartGame());
    Call("effect_create_below", EF_EXPLOSION, 10, 10, 1, 0xFF);
    Call("effect_create_above", EF_RING, 10, 10, 1, 0xFF);
    // The ids are kept so that the check after the room change can tell an emptied system from one
    // destroyed and made again.
    const int32_t below = Effect_BelowSystem(), above = Effect_AboveSystem();
    EXPECT_EQ(ParticleSystem_CountParticles(below), 21);
    EXPECT_EQ(ParticleSystem_CountParticles(above), 1);
    // In the layer mode the below system is at depth 50 and the above one at -15000.
    EXPECT_EQ(LayerOf(below)->depth, 50);
    EXPECT_EQ(LayerOf(above)->depth, -15000);
    GoTo(1);
    EXPECT_EQ(ParticleSystem_CountParticles(below), 0);
    EXPECT_EQ(ParticleSystem_CountParticles(above), 0);
    EXPECT_EQ(Effect_BelowSystem(), below);
    // No layer of "rm_two" was built at depth 50, so the system was given one again in the new
    // room, at its own depth.
    EXPECT_EQ(LayerOf(below)->depth, 50);
    // The kept system is used again in the new room, and this time effect_clear has to empty it
    // without a room change.
    Call("effect_create_above", EF_STAR, 10, 10, 0, 0xFF);
    Call("effect_clear");
    EXPECT_EQ(ParticleSystem_CountParticles(above), 0);
}
