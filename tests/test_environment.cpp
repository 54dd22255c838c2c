// tests/test_environment.cpp: the SDL drivers of every test binary (linked into each one by
// sq_test). A window opens on the offscreen driver and sound goes to the dummy device, so no
// test needs a display or a sound card; a variable already set in the environment wins.
//
// They are set here rather than through CTest: gtest_discover_tests takes one ENVIRONMENT
// value per test, so a list of variables there reached the tests as its first variable only.
#include <cstdlib>

namespace {
// Runs before main, before any test touches SDL.
[[maybe_unused]] const bool g_TestEnvironment = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace
