// runner/platform_builtins_internal.h: what the platform-service area's files share: the
// builtin signature, the argument checks of the area and each file's builtins.
#pragma once
#include "core/rvalue.h"

struct QXObjectBase;

#define TAVO_BUILTIN(name) \
    void name([[maybe_unused]] RValue* result, QXObjectBase*, QXObjectBase*, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

// The area's own checks: the count first ("Illegal argument count"), then each argument's kind
// ("Illegal argument type"): 's' a string, 'n' a plain number (kind 0), '.' anything. Reported
// as non-fatal runtime errors; false when the builtin must return.
bool Tavo_CheckArgs(int argc, const RValue* args, const char* kinds);
// Reports a non-fatal runtime error.
void Tavo_Error(const char* text);
// Says once per builtin name that the service it asks for is not offered on this platform.
void Tavo_NoService();

// Display, GUI and device input.
TAVO_BUILTIN(F_VirtualKeyAdd);
TAVO_BUILTIN(F_VirtualKeyDelete);
TAVO_BUILTIN(F_VirtualKeyShow);
TAVO_BUILTIN(F_VirtualKeyHide);
TAVO_BUILTIN(F_DisplayGetDpiX);
TAVO_BUILTIN(F_DisplayGetDpiY);
TAVO_BUILTIN(F_DisplaySetGuiSize);
TAVO_BUILTIN(F_DisplayGetGuiWidth);
TAVO_BUILTIN(F_DisplayGetGuiHeight);
TAVO_BUILTIN(F_DisplaySetGuiMaximise);
TAVO_BUILTIN(F_DeviceMouseCheckButton);
TAVO_BUILTIN(F_DeviceMouseCheckButtonPressed);
TAVO_BUILTIN(F_DeviceMouseCheckButtonReleased);
TAVO_BUILTIN(F_DeviceMouseX);
TAVO_BUILTIN(F_DeviceMouseY);
TAVO_BUILTIN(F_DeviceMouseRawX);
TAVO_BUILTIN(F_DeviceMouseRawY);
TAVO_BUILTIN(F_DeviceMouseXToGui);
TAVO_BUILTIN(F_DeviceMouseYToGui);
TAVO_BUILTIN(F_ApplicationSurfaceDrawEnable);
TAVO_BUILTIN(F_ApplicationGetPosition);
TAVO_BUILTIN(F_ApplicationSurfaceEnable);
TAVO_BUILTIN(F_ApplicationSurfaceIsEnabled);

// URLs, operating system and device.
TAVO_BUILTIN(F_UrlOpen);
TAVO_BUILTIN(F_UrlOpenExt);
TAVO_BUILTIN(F_UrlGetDomain);
TAVO_BUILTIN(F_GetTimer);
TAVO_BUILTIN(F_GetPlatform);
TAVO_BUILTIN(F_GetDevice);
TAVO_BUILTIN(F_GetCPUDetails);
TAVO_BUILTIN(F_OsGetConfig);
TAVO_BUILTIN(F_OsGetInfo);
TAVO_BUILTIN(F_OsGetLanguage);
TAVO_BUILTIN(F_OsGetRegion);
TAVO_BUILTIN(F_OsPermission);
TAVO_BUILTIN(F_One);
TAVO_BUILTIN(F_Zero);
TAVO_BUILTIN(F_OsIsPaused);
TAVO_BUILTIN(F_OsIsNetworkConnected);
TAVO_BUILTIN(F_OsPowersaveEnable);
TAVO_BUILTIN(F_OsLockOrientation);
TAVO_BUILTIN(F_PlayerRun);
TAVO_BUILTIN(F_PlayerRestarted);
TAVO_BUILTIN(F_PlayerLaunchArgs);
TAVO_BUILTIN(F_CllReleaseMode);

// Base64 and digests.
TAVO_BUILTIN(F_Base64Encode);
TAVO_BUILTIN(F_Base64Decode);
TAVO_BUILTIN(F_Md5StringUnicode);
TAVO_BUILTIN(F_Md5StringUtf8);
TAVO_BUILTIN(F_Md5File);
TAVO_BUILTIN(F_Sha1StringUnicode);
TAVO_BUILTIN(F_Sha1StringUtf8);
TAVO_BUILTIN(F_Sha1File);

// Achievements and cloud.
TAVO_BUILTIN(F_AchievementLogin);
TAVO_BUILTIN(F_AchievementLogout);
TAVO_BUILTIN(F_AchievementPost);
TAVO_BUILTIN(F_AchievementAvailable);
TAVO_BUILTIN(F_AchievementEvent);
TAVO_BUILTIN(F_AchievementNothing);
TAVO_BUILTIN(F_AchievementZero);
TAVO_BUILTIN(F_CloudFileSave);
TAVO_BUILTIN(F_CloudStringSave);
TAVO_BUILTIN(F_CloudSynchronise);

// Services this platform does not offer.
TAVO_BUILTIN(F_AdsEnable);
TAVO_BUILTIN(F_TavoEnableAds);
TAVO_BUILTIN(F_AdsDisable);
TAVO_BUILTIN(F_AdsMove);
TAVO_BUILTIN(F_AdsDisplaySize);
TAVO_BUILTIN(F_NoServiceUndefined);
TAVO_BUILTIN(F_NoServiceZero);
TAVO_BUILTIN(F_NoServiceEmptyText);
TAVO_BUILTIN(F_FacebookStatus);
TAVO_BUILTIN(F_AnalyticsEvent);
TAVO_BUILTIN(F_AnalyticsEventExt);
TAVO_BUILTIN(F_WinphoneNotice);
TAVO_BUILTIN(F_WinphoneNoticeZero);
TAVO_BUILTIN(F_WinphoneTileCycleImages);
TAVO_BUILTIN(F_ExtensionStubReal);
TAVO_BUILTIN(F_ExtensionStubString);
TAVO_BUILTIN(F_OtherPlatform);
TAVO_BUILTIN(F_WinphoneOneString);
