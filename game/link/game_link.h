// game/link/game_link.h: the compiled game's names for its link record: variable slots (gv::,
// iv::), builtin-variable records (bv::), builtin references (bf::), and the declarations of
// every compiled function of the code table.
#pragma once
#include <cstdint>

struct RValue;
struct QXObjectBase;
struct CompiledVariableRef;
struct CompiledFunctionRef;
struct CompiledCodeEntry;

// Global variables by slot (records 0-452).
namespace gv {
enum : int32_t {
#define GAME_GLOBAL(n) n,
#define GAME_INSTANCE(n)
#define GAME_BUILTIN_VARIABLE(n)
#include "link/variables.inc"
#undef GAME_GLOBAL
#undef GAME_INSTANCE
#undef GAME_BUILTIN_VARIABLE
    kCount
};
}  // namespace gv

// Instance variables by slot (records 453-780): every slot number is the record number.
namespace iv {
enum : int32_t {
    kFirst = gv::kCount - 1,
#define GAME_GLOBAL(n)
#define GAME_INSTANCE(n) n,
#define GAME_BUILTIN_VARIABLE(n)
#include "link/variables.inc"
#undef GAME_GLOBAL
#undef GAME_INSTANCE
#undef GAME_BUILTIN_VARIABLE
    kEnd
};
}  // namespace iv

// Builtin-variable records (records 781-832), numbered from 0.
namespace bv {
enum : int32_t {
#define GAME_GLOBAL(n)
#define GAME_INSTANCE(n)
#define GAME_BUILTIN_VARIABLE(n) n,
#include "link/variables.inc"
#undef GAME_GLOBAL
#undef GAME_INSTANCE
#undef GAME_BUILTIN_VARIABLE
    kCount
};
}  // namespace bv

// Builtin references, numbered in reference order.
namespace bf {
enum : int32_t {
#define GAME_BUILTIN(n) n,
#include "link/builtins.inc"
#undef GAME_BUILTIN
    kCount
};
}  // namespace bf

// Builtins called as typed natives, numbered in list order (bound by name when first called).
namespace bn {
enum : int32_t {
#define GAME_NATIVE(n) n,
#include "link/natives.inc"
#undef GAME_NATIVE
    kCount
};
}  // namespace bn

constexpr int32_t kGameGlobalCount = gv::kCount;
constexpr int32_t kGameInstanceCount = int32_t(iv::kEnd) - int32_t(gv::kCount);
constexpr int32_t kGameSlotCount = iv::kEnd;
constexpr int32_t kGameVariableRecordCount = kGameSlotCount + int32_t(bv::kCount);
constexpr int32_t kGameCodeEntryCount = 3130;

// The records themselves (bound by the engine at load).
extern CompiledVariableRef g_GameVariables[kGameVariableRecordCount];
extern CompiledFunctionRef g_GameBuiltins[bf::kCount];
extern const CompiledCodeEntry g_GameCodeTable[kGameCodeEntryCount];

// Every compiled function of the code table.
#define CODE_SCRIPT(n) RValue* n(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args);
#define CODE_EVENT(n) void n(QXObjectBase* self, QXObjectBase* other);
#include "link/code_table.inc"
#undef CODE_SCRIPT
#undef CODE_EVENT

// The code-table entries no part of the game has built yet, in table order.
int32_t GameCode_PendingCount();
const char* GameCode_PendingName(int32_t i);

// The slot of a global or instance variable named by the first length characters of name, or -1.
int32_t GameVariable_Slot(const char* name, int32_t length);
