// game/framework/game_assets.h: the asset numbers and fixed names the game's code relies on.
#pragma once
#include <cstdint>

// Objects by index.
constexpr int32_t kObjGlobal = 0;
constexpr int32_t kObjCompanyLogo = 1;
constexpr int32_t kObjMenu = 2;
constexpr int32_t kObjMenuItem = 3;
constexpr int32_t kObjButton = 4;
constexpr int32_t kObjMenuImage = 5;
constexpr int32_t kObjMenuText = 6;
constexpr int32_t kObjMenuTextEdit = 7;
constexpr int32_t kObjDialog = 8;
constexpr int32_t kObjHud = 10;
constexpr int32_t kObjProjection = 11;
constexpr int32_t kObjInGameInput = 12;
constexpr int32_t kObjBackground = 13;
constexpr int32_t kObjSnowFloor = 15;
constexpr int32_t kObjMushroom = 17;
constexpr int32_t kObjBlueFlower = 18;
constexpr int32_t kObjTallGrass = 19;
constexpr int32_t kObjFallenLeaf = 20;
constexpr int32_t kObjDirt = 21;
constexpr int32_t kObjRainPuddle = 22;
constexpr int32_t kObjBlackBranch = 29;
constexpr int32_t kObjTreeBranch = 30;
constexpr int32_t kObjVine = 35;
constexpr int32_t kObjBlueBerry = 36;
constexpr int32_t kObjPlayer = 39;
constexpr int32_t kObjOrb = 40;
constexpr int32_t kObjOrbShadow = 41;
constexpr int32_t kObjTopDownArea = 42;
constexpr int32_t kObjTeleporter = 43;
constexpr int32_t kObjLeafParachute = 44;
constexpr int32_t kObjWall = 46;
constexpr int32_t kObjHeightWall = 47;
constexpr int32_t kObjPlatform = 48;
constexpr int32_t kObjIce = 49;
constexpr int32_t kObjPushableBlock = 50;
constexpr int32_t kObjMovingPlatform = 51;
constexpr int32_t kObjCrumblingRock = 52;
constexpr int32_t kObjRockChunk = 53;
constexpr int32_t kObjBouncyFlower = 54;
constexpr int32_t kObjDaisy = 55;
constexpr int32_t kObjFlowerStem = 56;
constexpr int32_t kObjBigTree = 57;
constexpr int32_t kObjStick = 58;
constexpr int32_t kObjSnowWall = 61;
constexpr int32_t kObjSnowWallShort = 62;

// Rooms by their place in the room order.
constexpr int32_t kRoomCompanyLogo = 0;
constexpr int32_t kRoomTitleScreen = 1;
constexpr int32_t kRoomProfileSelect = 2;
constexpr int32_t kRoomMainMenu = 3;
constexpr int32_t kRoomWorldSelect = 4;
constexpr int32_t kRoomLevelSelect1 = 5;   // rm_level_select_1; worlds 2-4 follow
constexpr int32_t kRoomLevelSelectBonus = 9;
constexpr int32_t kRoomSettings = 11;
constexpr int32_t kRoomSettingsDisplay = 13;
constexpr int32_t kRoomViewControls = 16;
constexpr int32_t kRoomMpSetup = 20;
constexpr int32_t kRoomTouchCustomize = 21;
constexpr int32_t kRoomNameSaveFile = 22;
constexpr int32_t kRoomModelSelect = 23;
constexpr int32_t kRoomModelViewer = 24;
constexpr int32_t kRoomFirstLevel = 25;     // rm_level_1_1
constexpr int32_t kRoomLevel2_2 = 34;       // rm_level_2_2
constexpr int32_t kRoomLevel2_6 = 38;       // rm_level_2_6
constexpr int32_t kRoomLastWorldLevel = 56;  // rm_level_4_8
constexpr int32_t kRoomFirstBonus = 57;     // rm_level_b_1
constexpr int32_t kRoomLastBonus = 64;      // rm_level_b_8

// Shaders: the fog shader of fog levels, the other platform's build of it, the fog shader of the
// other levels and its other build, the passthrough adjustment and the application-surface one.
constexpr int32_t kShaderFog = 0;
constexpr int32_t kShaderFogOther = 1;
constexpr int32_t kShaderPlainFog = 2;
constexpr int32_t kShaderPlainFogOther = 3;
constexpr int32_t kShaderPassthrough = 4;
constexpr int32_t kShaderSurface = 5;

// Other assets by index: fonts, backgrounds (cursor, menu), sprites.
constexpr int32_t kFontHeading = 1;
constexpr int32_t kFontMain = 2;
constexpr int32_t kFontBold = 3;
constexpr int32_t kFontFps = 4;
constexpr int32_t kBackgroundCursor = 126;
constexpr int32_t kBackgroundLogo = 3;
constexpr int32_t kBackgroundMenu = 125;
constexpr int32_t kBackgroundGrass = 1;
constexpr int32_t kBackgroundSnow = 2;
constexpr int32_t kSpriteControls = 2;  // the on-screen control icons
constexpr int32_t kSpriteGamepad = 45;
constexpr int32_t kSpriteSnowWallBig = 61;  // the big snow heap's footprint, its sprite and mask

// Sound effects the hero plays, by index.
constexpr int32_t kSndJump = 3;
constexpr int32_t kSndJump2 = 4;
constexpr int32_t kSndCeilingHit = 5;
constexpr int32_t kSndLand = 6;
constexpr int32_t kSndLevelFinish = 8;
constexpr int32_t kSndIceSkate = 10;
constexpr int32_t kSndIceHop = 11;
constexpr int32_t kSndTeleport = 12;
constexpr int32_t kSndParachute = 13;
constexpr int32_t kSndCrumbleRock = 15;
constexpr int32_t kSndRainPuddle = 16;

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
