// tests/runner/game_support.h: a whole game driven frame by frame without a window: the
// writer builds the data file, the logging code table is the game's link record, the clock is
// injected (sleeping advances it at once) and the display records every presented frame.
#pragma once
#include "loader_support.h"
#include "support/object_world.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

struct CInstance;
struct CompiledCodeLink;

// One frame the display was asked to present.
struct PresentedFrame {
    bool flip;
    int32_t swapInterval;
};

class GameTest : public LoaderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Loads w (padded to the code table's size), prepares it and enters the main loop.
    bool StartGame();
    // Runs n main ticks (fewer when the game ends).
    void Frames(int n);
    // The code index of a name in w (appended when missing).
    int32_t Code(const std::string& name) { return w.Code(name); }
    // The codes run so far, in order, and the logged runs.
    std::vector<int32_t> Codes() const;
    const std::vector<CodeRun>& Runs() const { return TestCode_Runs(); }
    void ClearRuns() { TestCode_Clear(); }
    // The live instance of an id, or null.
    CInstance* Instance(int32_t id) const;

    datafile::Writer w = BasicGame();

public:
    static int64_t s_clock;                      // the injected clock, microseconds
    static std::vector<int64_t> s_sleeps;        // every sleep asked of the clock
    static std::vector<PresentedFrame> s_frames; // every endFrame of the display
    static double s_refreshRate;
    static bool s_swapWaits;                     // whether the display's swap waits (vsync)
};

// Link records of the logging code table: without variable slots (the fixture's), and with four
// global and four instance variable slots.
void TestLink_Logging(CompiledCodeLink* record);
void TestLink_FourSlots(CompiledCodeLink* record);

// An object with events {type, subtype, code} (and a parent, and flags).
datafile::Object GameObject(const std::string& name, std::vector<datafile::ObjectEvent> events, bool persistent = false,
                            int32_t depth = 0);

// Adds a square sprite (the box sprite: 16 x 16): one frame, box collisions, origin at the top left.
void UseBoxSprite(datafile::Writer& w, const char* name = "spr_box", int32_t side = 16);
// An object drawn with sprite 0 (solid when asked).
datafile::Object Sprited(const std::string& name, std::vector<datafile::ObjectEvent> events, bool solid = false);
// A 640 x 480 room "rm" holding instances {object, x, y}.
datafile::Room RoomWith(std::vector<std::tuple<int32_t, int32_t, int32_t>> placed);
