// game/scripts/device/device_query.h: the tests the device queries share: the platform code
// (os_type, read afresh for every test), the macOS version and the platform stub queries.
#pragma once
#include "framework/game_assets.h"
#include "framework/game_code.h"

// True when os_type equals code (within the comparison epsilon).
inline bool Device_Os(QXObjectBase* self, int32_t code) { return Game_Equal(Game_BuiltinReal(self, bv::os_type), code); }
// True when os_version is after macOS 10.6.8.
inline bool Device_AfterMac1068(QXObjectBase* self) { return Game_Greater(Game_BuiltinReal(self, bv::os_version), kOsVersion1068); }
// A platform query this build does not have (the engine's stub): true when it answers above 0.5.
inline bool Device_PlatformQuery(QXObjectBase* self, QXObjectBase* other, GameArgs args = {})
{
    return Game_CallReal(bf::extension_stubfunc_real, self, other, args) > 0.5;
}
// The Windows touchscreen query: true when it answers above 0.5.
inline bool Device_Win8Touch(QXObjectBase* self, QXObjectBase* other)
{
    return Game_CallReal(bf::win8_device_touchscreen_available, self, other) > 0.5;
}
// Sets a query's result (1 or 0, or a number) and returns it.
inline RValue* Device_Answer(RValue* result, double answer)
{
    rvalue_set_real(result, answer);
    return result;
}
