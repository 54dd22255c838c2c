// tests/particles/particle_fixture.h: a clean particle area for each test (no types, systems
// or effects; the game's rooms not built from layers; a seeded generator) and a room side
// whose current room and measured frame rate the test sets.
#pragma once
#include "core/builtin_resources.h"
#include "core/random.h"
#include "object/game_settings.h"
#include "particles/particle_effects.h"
#include "particles/particle_system.h"
#include "particles/particle_type.h"

#include <gtest/gtest.h>

// The room the fake room side answers with.
struct FakeRoom {
    int32_t speed = 30, width = 640, height = 480;
    int32_t measured = 30;
    bool present = true;
};
inline FakeRoom g_FakeRoom;

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedLayers_ = g_ObjectSettings.usesLayers;
        savedHooks_ = g_ParticleRoomHooks;
        g_ObjectSettings.usesLayers = false;
        g_FakeRoom = FakeRoom();
        g_ParticleRoomHooks = {};
        g_ParticleRoomHooks.currentRoom = [](int32_t* speed, int32_t* width, int32_t* height) {
            *speed = g_FakeRoom.speed;
            *width = g_FakeRoom.width;
            *height = g_FakeRoom.height;
            return g_FakeRoom.present;
        };
        g_ParticleRoomHooks.measuredFrameRate = [] { return g_FakeRoom.measured; };
        Resources_SetTable(Resources_BuiltinTable());  // the built-in shapes
        Particle_Init();
        Random_SetSeed(1234);
    }
    void TearDown() override
    {
        Particle_FreeAll();
        g_ParticleRoomHooks = savedHooks_;
        g_ObjectSettings.usesLayers = savedLayers_;
    }
    // The particles of a system.
    static std::vector<Particle>& Particles(int32_t system) { return ParticleSystem_Get(system)->particles; }

private:
    bool savedLayers_ = false;
    ParticleRoomHooks savedHooks_ = {};
};
