// game/framework/game_natives.cpp: the builtins the game calls as typed natives: each is looked
// up in the builtin table by name on its first call, the position kept while it still names the
// same builtin (a restarted engine registers its table anew).
#include "framework/game_code.h"

#include "core/builtin_table.h"
#include "core/console.h"

#include <cstring>

namespace {
const char* const kNativeNames[bn::kCount] = {
#define GAME_NATIVE(n) #n,
#include "link/natives.inc"
#undef GAME_NATIVE
};
int32_t s_index[bn::kCount];   // the last position found, -1 before any
bool s_reported[bn::kCount];   // a missing native has been reported

// The table position of native bn, or -1 (reported once) when no builtin has its name.
int32_t Resolve(int32_t bn)
{
    const char* name = nullptr;
    const int32_t known = s_index[bn] - 1;  // stored + 1 so that zero-initialised means unknown
    if (known >= 0 && builtin_get_info(known, &name, nullptr, nullptr) && std::strcmp(name, kNativeNames[bn]) == 0)
        return known;
    int32_t index = -1;
    if (find_function(kNativeNames[bn], &index) && index >= 0 && index < FUNCTION_SCRIPT_BASE) {
        s_index[bn] = index + 1;
        s_reported[bn] = false;
        return index;
    }
    if (!s_reported[bn]) {
        s_reported[bn] = true;
        g_ErrorConsole->Output("Unable to find function %s\n", kNativeNames[bn]);
    }
    return -1;
}
}  // namespace

const char* Game_NativeName(int32_t bn) { return bn >= 0 && bn < bn::kCount ? kNativeNames[bn] : ""; }

RValue* Game_Native(int32_t bn, QXObjectBase* self, QXObjectBase* other, RValue* result, GameArgs args)
{
    rvalue_free(result);
    rvalue_set_undefined(result);
    const int32_t index = bn >= 0 && bn < bn::kCount ? Resolve(bn) : -1;
    if (index < 0)
        return result;
    return Call_BuiltinFunction(self, other, result, args.count, index, args.list);
}

void Game_NativeDiscard(int32_t bn, QXObjectBase* self, QXObjectBase* other, GameArgs args)
{
    GameValue scratch;
    Game_Native(bn, self, other, scratch.p(), args);
}

double Game_NativeReal(int32_t bn, QXObjectBase* self, QXObjectBase* other, GameNumbers args)
{
    const int32_t index = bn >= 0 && bn < bn::kCount ? Resolve(bn) : -1;
    return index < 0 ? 0 : Game_CallPositionNumbers(index, self, other, args);
}
