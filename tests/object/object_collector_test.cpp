// tests/object/object_collector_test.cpp: the object collectors with the collector switch:
// roots (the global object, instances, data structures), disposal with "dispose" methods, the
// sweep's last word, queries, freeing everything with its bound, the generational collector's
// statistics, promotion and compaction, the integer lists, the finaliser thread and the
// dispose queue.
#include "core/script_hooks.h"
#include "ds/ds_handles.h"
#include "ds/ds_map.h"
#include "object/active_list.h"
#include "object/collector.h"
#include "object/finaliser.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "support/console_capture.h"
#include "support/object_world.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

namespace {
// Objects that have a callable "dispose" (a number 42 stands for the method) and the objects
// whose method ran, in order.
std::set<QXObjectBase*> s_withDispose;
std::vector<QXObjectBase*> s_disposed;

void FakeGetProperty(QXObjectBase* o, RValue* result, const char* name)
{
    if (std::string(name) == "dispose" && s_withDispose.count(o))
        rvalue_set_real(result, 42);
}
bool FakeIsCallable(const RValue* v) { return rvalue_kind(v) == VALUE_NUMBER && v->val == 42; }
int FakeMethodCall(QXObjectBase* o, RValue*, RValue*, int, RValue*)
{
    s_disposed.push_back(o);
    return 0;
}

// A world with the collector switch on, an empty object table and the fake script services.
class Collector : public ::testing::Test {
protected:
    Collector()
    {
        world.emplace();
        g_ObjectSettings.collectorSwitch = true;
        GC_FreeAllObjects();  // whatever earlier tests left behind
        GC_ResetGenerations();
        EXPECT_TRUE(world->Load({TestObject("o")}));
        g_ObjectSettings.collectorSwitch = true;
        saved = g_ScriptObjectHooks;
        g_ScriptObjectHooks.get_property = FakeGetProperty;
        g_ScriptObjectHooks.is_callable = FakeIsCallable;
        g_ScriptObjectHooks.method_call = FakeMethodCall;
        s_withDispose.clear();
        s_disposed.clear();
    }
    ~Collector() override
    {
        DsFreeAll();
        g_ObjectSettings.collectorSwitch = true;
        world.reset();  // the shut-down frees every object with the switch on
        g_ObjectSettings.collectorSwitch = false;
        g_ScriptObjectHooks = saved;
    }
    // A new plain object.
    static QXObjectBase* New() { return QXObjectBase::Alloc(0, VALUE_UNSET, false); }
    // Whether an object is still in the table.
    static bool Alive(const QXObjectBase* o) { return o->tableIndex >= 0; }
    // Stores a reference to target in slot s of holder.
    static void Hold(QXObjectBase* holder, int32_t s, QXObjectBase* target)
    {
        RValue* cell = holder->SlotCell(s);
        cell->kind = VALUE_OBJECT;
        cell->pObj = target;
    }

    std::optional<ObjectWorld> world;
    ScriptObjectHooks saved{};
};

// Switch clear: nothing is collected, however much is unreachable.
TEST_F(Collector, SwitchClearCollectsNothing)
{
    g_ObjectSettings.collectorSwitch = false;
    QXObjectBase* a = New();
    QXObjectBase* b = New();
    EXPECT_EQ(GC_Collect(nullptr), 0);
    EXPECT_EQ(GC_Collect(a), 0);
    GC_CollectRepeated();
    GC_CollectGeneration(3, 1, true);
    EXPECT_TRUE(Alive(a));
    EXPECT_TRUE(Alive(b));
    GC_FreeAllObjects();
    EXPECT_TRUE(Alive(a));
    g_ObjectSettings.collectorSwitch = true;
}

// The roots keep what they reach: the global object, the room's instances, instances outside
// every list, and data structures; the rest goes, its "dispose" method called once.
TEST_F(Collector, RootsKeepWhatTheyReachTheRestIsDisposed)
{
    QXObjectBase* global = Variable_CreateGlobalObject();
    QXObjectBase* viaGlobal = New();
    Hold(global, 0, viaGlobal);
    QXObjectBase* chained = New();
    Hold(viaGlobal, 3, chained);

    CInstance* inRoom = Instance_Create(0, 0, 0);
    QXObjectBase* viaInstance = New();
    Hold(inRoom, 1, viaInstance);
    CInstance* outside = CInstance::Create(0, -1, false, 0, 0);  // a layer-script-like holder
    QXObjectBase* viaOutside = New();
    Hold(outside, 1, viaOutside);

    const int32_t map = Ds_CreateMap();
    QXObjectBase* viaMap = New();
    RValue key{}, value{};
    rvalue_set_real(&key, 1);
    value.kind = VALUE_OBJECT;
    value.pObj = viaMap;
    g_DsMaps.Get(map)->Add(&key, &value);

    QXObjectBase* lost = New();
    QXObjectBase* lostChild = New();
    Hold(lost, 0, lostChild);
    s_withDispose.insert(lost);

    EXPECT_EQ(GC_Collect(lostChild), 1);  // only an unreachable object refers to it
    EXPECT_EQ(GC_Collect(viaMap), 0);
    EXPECT_TRUE(Alive(lost));

    EXPECT_EQ(GC_Collect(nullptr), 0);
    for (QXObjectBase* o : {global, viaGlobal, chained, static_cast<QXObjectBase*>(inRoom), viaInstance,
                            static_cast<QXObjectBase*>(outside), viaOutside, viaMap})
        EXPECT_TRUE(Alive(o));
    EXPECT_FALSE(Alive(lost));
    EXPECT_FALSE(Alive(lostChild));
    EXPECT_EQ(s_disposed, std::vector<QXObjectBase*>{lost});
    GC_Collect(nullptr);
    EXPECT_EQ(s_disposed.size(), 1u);
    delete outside;
}

// A table of 432 slots ends in a half-used word: its last slot is examined, nothing beyond.
TEST_F(Collector, SweepReachesTheLastSlotOfAPartWord)
{
    QXObjectBase* global = Variable_CreateGlobalObject();
    std::vector<QXObjectBase*> made;
    while (ObjectBase_TableLength() < 432 || ObjectBase_RegisteredCount() < 432)
        made.push_back(New());
    ASSERT_EQ(ObjectBase_TableLength(), 432);
    QXObjectBase* last = ObjectBase_TableEntry(431);
    QXObjectBase* kept = ObjectBase_TableEntry(430);
    ASSERT_NE(last, nullptr);
    Hold(global, 0, kept);
    GC_Collect(nullptr);
    EXPECT_FALSE(Alive(last));
    EXPECT_TRUE(Alive(kept));
    EXPECT_EQ(ObjectBase_RegisteredCount(), 2);
}

// GC_CollectRepeated disposes of what nothing refers to, then of the rest through its full
// collection.
TEST_F(Collector, RepeatedCollection)
{
    QXObjectBase* global = Variable_CreateGlobalObject();
    QXObjectBase* kept = New();
    Hold(global, 0, kept);
    QXObjectBase* a = New();
    QXObjectBase* b = New();
    Hold(a, 0, b);
    Hold(b, 0, a);  // a cycle: each refers to the other
    QXObjectBase* alone = New();
    GC_CollectRepeated();
    EXPECT_TRUE(Alive(kept));
    EXPECT_FALSE(Alive(alone));
    EXPECT_FALSE(Alive(a));
    EXPECT_FALSE(Alive(b));
}

// A subclass whose deletion registers a new one: freeing everything never ends without a bound.
struct Respawning : CScriptRef {
    static bool s_respawn;
    Respawning() : CScriptRef(0, VALUE_UNSET) { ObjectBase_Register(this); }
    ~Respawning() override
    {
        if (s_respawn)
            new Respawning();
    }
};
bool Respawning::s_respawn = true;

// Freeing everything disposes of every object without "dispose" methods and forgets the
// global object; it stops after its bound of passes and says what is left.
TEST_F(Collector, FreeAllObjectsIsBounded)
{
    QXObjectBase* global = Variable_CreateGlobalObject();
    QXObjectBase* o = New();
    s_withDispose.insert(o);
    Hold(global, 0, o);
    Instance_Create(0, 0, 0);
    GC_FreeAllObjects();
    EXPECT_EQ(ObjectBase_RegisteredCount(), 0);
    EXPECT_EQ(Variable_GlobalObject(), nullptr);
    EXPECT_TRUE(s_disposed.empty());
    EXPECT_EQ(ActiveList_Count(), 0);

    OutputCapture out;
    new Respawning();
    GC_FreeAllObjects();
    EXPECT_EQ(ObjectBase_RegisteredCount(), 1);
    EXPECT_TRUE(out.Contains("GC_FreeAllObjects: 1 objects left after 16 passes"));
    Respawning::s_respawn = false;
    GC_FreeAllObjects();
    Respawning::s_respawn = true;
    EXPECT_EQ(ObjectBase_RegisteredCount(), 0);
}

// The generational collector: a first collection records its baseline; generation 2 raises 0
// to 1 and keeps 1, generation 3 raises 1 to 2; compaction packs {A, -, B, -, C} into 0, 1, 2.
// The global object and instances are roots of every generation.
TEST_F(Collector, GenerationsPromoteAndCompact)
{
    ASSERT_EQ(ObjectBase_RegisteredCount(), 0);
    QXObjectBase* a = New();
    QXObjectBase* x = New();
    QXObjectBase* b = New();
    QXObjectBase* y = New();
    QXObjectBase* c = New();
    ASSERT_EQ(c->tableIndex, 4);
    QXObjectBase::Dispose(x);
    QXObjectBase::Dispose(y);
    a->collectorGeneration = 1;
    for (QXObjectBase* o : {a, b, c})
        PointerSet_Add(ObjectBase_Generation(0), o);

    GC_CollectGeneration(0, 1, false);
    const GenerationRecord* g0 = ObjectBase_Generation(0);
    EXPECT_EQ(g0->lastFrame, 1);
    EXPECT_EQ(g0->baselineMarked, 3);
    EXPECT_EQ(g0->marked, 3);
    EXPECT_EQ(g0->nextGeneration, 0);

    GC_CollectGeneration(2, 2, false);  // nothing swept yet: the ranges come from compaction
    EXPECT_EQ(a->collectorGeneration, 1);
    EXPECT_EQ(b->collectorGeneration, 1);
    EXPECT_EQ(c->collectorGeneration, 1);
    EXPECT_EQ(a->tableIndex, 0);
    EXPECT_EQ(b->tableIndex, 1);
    EXPECT_EQ(c->tableIndex, 2);
    EXPECT_EQ(ObjectBase_TableEntry(1), b);
    EXPECT_EQ(ObjectBase_TableEntry(4), nullptr);
    EXPECT_EQ(ObjectBase_Generation(1)->lowIndex, 0);
    EXPECT_EQ(ObjectBase_Generation(1)->highIndex, 2);
    EXPECT_EQ(ObjectBase_Generation(0)->count, 0u);  // moved into generation 1's set
    EXPECT_TRUE(PointerSet_Contains(ObjectBase_Generation(1), b));

    // Generation 3 sweeps every range; the global object keeps what it holds.
    QXObjectBase* global = Variable_CreateGlobalObject();
    Hold(global, 0, a);
    Hold(global, 1, b);
    Hold(global, 2, c);
    GC_CollectGeneration(3, 3, false);
    EXPECT_TRUE(Alive(b));
    EXPECT_EQ(b->collectorGeneration, 2);
    EXPECT_EQ(global->collectorGeneration, 3);

    // An instance and what it holds outlive collections that gather no roots; an object that
    // nothing holds and no set remembers goes.
    QXObjectBase* held = New();
    Hold(global, 3, held);
    CInstance* i = Instance_Create(0, 0, 0);
    QXObjectBase* viaInstance = New();
    Hold(i, 1, viaInstance);
    QXObjectBase* lost = New();
    global->SlotCell(1)->kind = VALUE_UNDEFINED;  // b let go
    GC_ForgetObject(b);
    GC_CollectGeneration(2, 4, false);
    EXPECT_FALSE(Alive(b));
    GC_CollectGeneration(3, 5, false);
    for (QXObjectBase* o : {global, a, c, held, static_cast<QXObjectBase*>(i), viaInstance})
        EXPECT_TRUE(Alive(o));
    EXPECT_FALSE(Alive(lost));
}

// The driver goes back to generation 0 while a generation marks 200 objects or fewer.
TEST_F(Collector, DriverStaysYoungForSmallHeaps)
{
    GC_GenerationStep();
    EXPECT_EQ(GC_DriverGeneration(), 0);
    EXPECT_EQ(GC_DriverFrame(), 1);
    EXPECT_EQ(ObjectBase_Generation(0)->lastFrame, 0);
}

TEST_F(Collector, IntListCompare)
{
    const struct {
        std::vector<int32_t> a, b;
        int32_t result;
    } cases[] = {{{1, 2, 3}, {1, 5}, 1}, {{1, 2}, {1, 2, 3}, 2}, {{4, 5}, {4, 5}, -1}, {{}, {1}, 0}, {{}, {}, -1}};
    for (const auto& c : cases) {
        for (int32_t list : {0, 1}) {
            GC_IntListSelect(list);
            GC_IntListClear();
            for (int32_t v : list == 0 ? c.a : c.b)
                GC_IntListAppend(v);
        }
        EXPECT_EQ(GC_IntListCompare(0, 1), c.result);
    }
}

// Three queued objects come back on the free list last-first, ahead of what it held, with
// their slots freed; with or without the thread.
TEST_F(Collector, FinaliserPassReclaimsLastFirst)
{
    for (bool thread : {true, false}) {
        if (thread)
            Finaliser_StartThread();
        QXObjectBase* objects[3];
        for (QXObjectBase*& o : objects) {
            o = New();
            rvalue_set_real(o->FindSlot(2), 1);
            ObjectBase_Unregister(o);
            Finaliser_Queue(o);
        }
        Finaliser_Queue(nullptr);
        EXPECT_EQ(Finaliser_QueuedCount(), 3);
        QXObjectBase* before = *ObjectBase_FreeListHead();
        Finaliser_Request();
        Finaliser_Wait();
        Finaliser_Reclaim();
        QXObjectBase* head = *ObjectBase_FreeListHead();
        EXPECT_EQ(head, objects[2]);
        EXPECT_EQ(head->freeLink, objects[1]);
        EXPECT_EQ(head->freeLink->freeLink, objects[0]);
        EXPECT_EQ(objects[0]->freeLink, before);
        EXPECT_EQ(objects[0]->map, nullptr);
        EXPECT_EQ(Finaliser_QueuedCount(), 0);
        Finaliser_StopThread();
        EXPECT_FALSE(Finaliser_ThreadRunning());
    }
    Finaliser_StopThread();  // none running: nothing
}

// The dispose queue calls callable "dispose" methods once and marks every object.
TEST_F(Collector, DisposeQueueRunsMethodsAndMarks)
{
    QXObjectBase* with = New();
    QXObjectBase* without = New();
    s_withDispose.insert(with);
    DisposeQueue_Add(with);
    DisposeQueue_Add(nullptr);
    DisposeQueue_Add(without);
    EXPECT_EQ(DisposeQueue_Count(), 2);
    DisposeQueue_Run();
    EXPECT_EQ(s_disposed, std::vector<QXObjectBase*>{with});
    EXPECT_TRUE(with->flags & 2u);
    EXPECT_TRUE(without->flags & 2u);
    EXPECT_EQ(DisposeQueue_Count(), 0);
    DisposeQueue_Run();
    EXPECT_EQ(s_disposed.size(), 1u);
}
}  // namespace
