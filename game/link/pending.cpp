// game/link/pending.cpp: the do-nothing functions of the code-table entries not built yet (listed
// in pending.inc), and that list by name for the command and tests that show what remains.
#include "link/game_link.h"

#include "core/rvalue.h"

#define PENDING_SCRIPT(n)                                                         \
    RValue* n(QXObjectBase*, QXObjectBase*, RValue* result, int32_t, RValue**) \
    {                                                                             \
        rvalue_set_real(result, 0);                                               \
        return result;                                                            \
    }
#define PENDING_EVENT(n) \
    void n(QXObjectBase*, QXObjectBase*) {}
#include "link/pending.inc"
#undef PENDING_SCRIPT
#undef PENDING_EVENT

namespace {
const char* const kPendingNames[] = {
#define PENDING_SCRIPT(n) #n,
#define PENDING_EVENT(n) #n,
#include "link/pending.inc"
#undef PENDING_SCRIPT
#undef PENDING_EVENT
    nullptr};
}  // namespace

int32_t GameCode_PendingCount() { return int32_t(sizeof kPendingNames / sizeof kPendingNames[0]) - 1; }

const char* GameCode_PendingName(int32_t i)
{
    return i >= 0 && i < GameCode_PendingCount() ? kPendingNames[i] : nullptr;
}
