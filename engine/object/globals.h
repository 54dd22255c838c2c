// object/globals.h: global variables (the slots of the global object), the declared-global
// flags, the interpreter's access through the chain of scope objects, and the block of a
// saved game that holds the globals and the flags.
#pragma once
#include <cstdint>

class IBuffer;
struct QXObjectBase;
struct RValue;

// Makes the global object (slot count = the larger of the global and instance variable
// counts) and points the scope chain head at it.
QXObjectBase* Variable_CreateGlobalObject();
// The global object (null before the game data is loaded).
QXObjectBase* Variable_GlobalObject();
// Disposes of the global object (shut-down and tests).
void Variable_FreeGlobalObject();
// Forgets the global object without freeing it (after the collector disposed of every object).
void Variable_ClearGlobalObject();
// The head of the scope chain.
QXObjectBase* Variable_ScopeHead();
void Variable_SetScopeHead(QXObjectBase* head);

bool Variable_GetGlobalSlot(int32_t id, int32_t arrayIndex, RValue* result);
// True when the global object has slot id - 100000 and it holds a value (not unset).
bool Variable_GlobalSlotExists(int32_t id);
void Variable_SetGlobalSlot(int32_t id, int32_t arrayIndex, RValue* value);
// Sizes the declared-global flags to 10000 zero bytes.
void Variable_InitGlobalSlots();
bool Variable_IsDeclaredGlobal(int32_t id);
// Frees the declared-global flags.
void Variable_FreeDeclaredGlobals();
// Length of the declared-global flags.
int32_t Variable_DeclaredGlobalCount();

bool Variable_DeleteScoped(int32_t id, int32_t arrayIndex);
void Variable_SetScoped(int32_t id, int32_t arrayIndex, RValue* value);
bool Variable_GetScoped(int32_t id, int32_t arrayIndex, RValue* result);

// The variable save block: G, the G global values, L, the L flags.
void Variable_SaveGlobals(IBuffer* buffer);
// Reads the block back; false (with a message, the flags left as they were) when the stated
// flag count is more than the bytes left can hold.
bool Variable_LoadGlobals(IBuffer* buffer);

// A variable save block read but not yet applied (a load applies it only once the whole save
// was read without fault).
struct GlobalsBlock {
    int32_t count = 0;
    RValue* values = nullptr;
    int32_t flagCount = 0;
    uint8_t* flags = nullptr;
};
// Reads the block into staging; false (with a message) when the global count differs from the
// game's, a value is cut short or the flags do not fit the bytes left.
bool Variable_ReadGlobalsBlock(IBuffer* buffer, GlobalsBlock* block);
// Moves a staged block into the global object and the declared-global flags.
void Variable_ApplyGlobalsBlock(GlobalsBlock* block);
// Frees what a staged block holds.
void Variable_FreeGlobalsBlock(GlobalsBlock* block);
