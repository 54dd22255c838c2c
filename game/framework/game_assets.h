// game/framework/game_assets.h: the asset numbers and fixed names the game's code relies on.
#pragma once
#include <cstdint>

// Objects by index.
constexpr int32_t kObjGlobal = 0;
constexpr int32_t kObjInGameInput = 12;

// Platform codes of os_type that the game tests.
enum : int32_t {
    kOsWindows = 0,
    kOsMacOs = 1,
    kOsIos = 3,
    kOsAndroid = 4,
    kOsLinux = 6,
    kOsWindowsPhone = 7,
    kOsTizen = 8,
    kOsWin8Native = 9,
    kOsUwp = 18,
};
// os_version of macOS 10.6.8 (major << 24 | minor << 12 | patch).
constexpr double kOsVersion1068 = 167796744;

// The key of "Main" that marks a file as a save of this game: the application's identifier.
constexpr const char* kGameBundleId = "com.tavogames.sporyquon";
