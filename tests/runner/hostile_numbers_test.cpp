// tests/runner/hostile_numbers_test.cpp: numbers that no integer holds (NaN, infinities,
// +-1e300) given to every builtin and written to every writable builtin variable, in a running
// game with instances, sprites, views, paths and data structures; frames then run and the game
// is saved over what the writes left. The test build traps every double converted to an
// integer it does not fit (float-cast-overflow), so a conversion left unchecked fails here.
#include "fuzz_builtins.h"
#include "game_support.h"

#include "core/builtin_table.h"
#include "core/pending_room.h"
#include "core/rvalue.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "object/builtin_vars.h"
#include "object/instance.h"
#include "runner/commands.h"
#include "runner/game_save.h"
#include "support/builtin_calls.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {
constexpr double kHostile[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), 1e300, -1e300};

// Builtins that take the world the others work on away (they run last, once each value).
bool TakesTheWorldAway(const char* name)
{
    for (const char* part : {"delete", "destroy", "free", "clear", "deactivate", "room_", "game_"})
        if (std::strstr(name, part))
            return true;
    return false;
}

class HostileNumbers : public GameTest, public BuiltinCaller {
protected:
    // A room of solid and plain box-sprite instances with a view, and one of every kind of
    // handle at index 0 (so a number that reads as 0 names something).
    void SetUp() override
    {
        GameTest::SetUp();
        UseBoxSprite(w);
        const int32_t hit = Code("hit");
        w.AddObject(Sprited("obj_solid", {{datafile::kEvCollision, 0, hit}}, true));
        w.AddObject(Sprited("obj_plain", {{datafile::kEvCollision, 0, hit}}));
        datafile::Room r = RoomWith({{0, 100, 100}, {0, 108, 100}, {1, 300, 200}, {1, 40, 40}});
        r.views.resize(1);
        r.views[0].visible = true;
        r.views_enabled = true;
        w.AddRoom(r);
        w.AddRoom(RoomWith({}));
        ASSERT_TRUE(StartGame());
        for (const char* create : {"ds_map_create", "ds_list_create", "ds_stack_create", "ds_queue_create",
                                   "ds_priority_create", "path_add", "vertex_format_begin"})
            Call(create);
        Call("ds_grid_create", 4, 4);
        Call("buffer_create", 64, 1, 1);
        Call("mp_grid_create", 0, 0, 8, 8, 16, 16);
        Call("path_add_point", 0, 10, 10, 100);
        Call("path_add_point", 0, 90, 50, 100);
    }
    void TearDown() override { GameTest::TearDown(); }

    // The instance that calls, made again when a call destroyed it.
    CInstance* Self()
    {
        if (!self_ || !Instance(self_->i_id) || self_->i_marked)
            self_ = Command_InstanceCreate(0, 120, 100);
        return self_;
    }
    CInstance* self_ = nullptr;
};
}  // namespace

// Every builtin with each hostile number as all of its arguments (and, for any argument count,
// with one to four of them), then frames and a save over the state the calls left.
TEST_F(HostileNumbers, EveryBuiltinTakesThemWithoutAnUncheckedConversion)
{
    std::vector<int32_t> last;
    auto callAll = [&](int32_t n) {
        int32_t argc = 0;
        builtin_get_info(n, nullptr, nullptr, &argc);
        for (const double v : kHostile) {
            const std::vector<double> numbers(16, v);
            if (argc >= 0) {
                FuzzBuiltins_CallWithNumbers(n, argc, numbers.data(), Self());
            } else {
                for (int k = 1; k <= 4; k++)
                    FuzzBuiltins_CallWithNumbers(n, k, numbers.data(), Self());
            }
        }
    };
    for (int32_t n = 0; n < builtin_count(); n++) {
        const char* name = nullptr;
        builtin_get_info(n, &name, nullptr, nullptr);
        if (TakesTheWorldAway(name))
            last.push_back(n);
        else
            callAll(n);
    }
    Frames(2);
    const int32_t h = buffer_new(1024, buffer_grow, 1);
    GameSave_WriteBuffer(h);
    buffer_free(h);
    for (int32_t n : last)
        callAll(n);
    Frames(2);
}

// Every writable builtin variable, element 0 and 1, takes each hostile number; each write is
// followed by a frame and a save, which read what it stored.
TEST_F(HostileNumbers, EveryBuiltinVariableTakesThem)
{
    const int32_t h = buffer_new(1024, buffer_grow, 1);
    for (int32_t id = 0; id < Variable_BuiltinCount(); id++) {
        const BuiltinVarRecord* record = Variable_BuiltinRecord(id);
        if (!record || !record->canSet || std::strcmp(record->name, "room") == 0)
            continue;
        for (const double v : kHostile)
            for (int32_t element : {0, 1}) {
                RValue value{};
                rvalue_set_real(&value, v);
                Variable_SetSelf(Self(), id, element, &value);
                Run_SetPendingRoom(kPendingNone);
                Frames(1);
                buffer_get(h)->Seek(buffer_seek_start, 0);
                GameSave_WriteBuffer(h);
            }
    }
    buffer_free(h);
}
