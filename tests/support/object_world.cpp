// tests/support/object_world.cpp: the logging code table and the objects-area test world.
#include "support/object_world.h"

#include "core/error.h"
#include "core/event_state.h"
#include "core/pending_room.h"
#include "object/active_list.h"
#include "object/code.h"
#include "object/data_image.h"
#include "object/game_object.h"
#include "object/game_settings.h"
#include "object/instance.h"
#include "object/object_area.h"
#include "object/object_lists.h"
#include "object/script.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {
std::vector<CodeRun> g_Runs;
std::map<int32_t, std::function<void(QXObjectBase*, QXObjectBase*)>> g_Actions;

// Id of an object base when it is an instance.
int32_t IdOf(QXObjectBase* o)
{
    return o && o->kind == OBJKIND_INSTANCE ? static_cast<CInstance*>(o)->i_id : -1;
}

// Logs one run and runs the entry's extra action.
template <int N>
void LogRun(QXObjectBase* self, QXObjectBase* other)
{
    g_Runs.push_back(CodeRun{N, IdOf(self), IdOf(other), g_CurrentEvent.type, g_CurrentEvent.number,
                             g_CurrentEvent.objectIndex});
    auto it = g_Actions.find(N);
    if (it != g_Actions.end())
        it->second(self, other);
}

// The table: entry n logs n.
template <int... N>
std::vector<CompiledCodeEntry> MakeTable(std::integer_sequence<int, N...>)
{
    return {CompiledCodeEntry{"gml_test_code", LogRun<N>, nullptr}...};
}

std::vector<CompiledCodeEntry>& Table()
{
    static std::vector<CompiledCodeEntry> table = MakeTable(std::make_integer_sequence<int, kTestCodeCount>());
    return table;
}
}  // namespace

// The logging table for a link record: its entries are unnamed, so that they serve whatever names
// a test's data file gives its code entries.
const CompiledCodeEntry* TestCode_Table()
{
    static const std::vector<CompiledCodeEntry> table = [] {
        std::vector<CompiledCodeEntry> t = Table();
        for (CompiledCodeEntry& e : t)
            e.name = nullptr;
        return t;
    }();
    return table.data();
}

// The runs so far.
const std::vector<CodeRun>& TestCode_Runs() { return g_Runs; }

// Clears the runs.
void TestCode_Clear() { g_Runs.clear(); }

// Clears the runs and the extra actions.
void TestCode_Reset()
{
    g_Runs.clear();
    g_Actions.clear();
}

// An extra action.
void TestCode_On(int32_t code, std::function<void(QXObjectBase*, QXObjectBase*)> action)
{
    g_Actions[code] = std::move(action);
}

// Starts the area.
ObjectWorld::ObjectWorld(int32_t instanceVars, int32_t globalVars)
{
    g_ObjectSettings = ObjectGameSettings{};
    g_ObjectSettings.instanceVarCount = instanceVars;
    g_ObjectSettings.globalVarCount = globalVars;
    g_ObjectSettings.formatVersion = writer.header.format_version;
    Error_SetHeadless(true);
    Error_SetReportsSuppressed(false);
    Run_SetPendingRoom(-1);
    ActiveList_UseLists(nullptr);
    ActiveList_SetRoom(true, false);
    Instance_SetLastId(kFirstInstanceId - 1);
    g_Runs.clear();
    g_Actions.clear();
    Code_SetCompiledTable(Table().data(), kTestCodeCount);
    ObjectArea_Init();
    Object_Init();
}

// Shuts the area down and clears the error state.
ObjectWorld::~ObjectWorld()
{
    ObjectArea_Shutdown();
    Code_SetCompiledTable(nullptr, 0);
    g_Actions.clear();
    Error_SetReportsSuppressed(false);
    Run_SetPendingRoom(-1);
}

// Builds and reads the file.
bool ObjectWorld::Load(const std::vector<std::optional<datafile::Object>>& objects,
                       const std::vector<std::optional<datafile::Script>>& scripts)
{
    writer.objects = objects;
    writer.scripts = scripts;
    while (writer.code.size() < size_t(kTestCodeCount))
        writer.AddCode("gml_test_code_" + std::to_string(writer.code.size()));
    std::string error;
    datafile::BuildInfo info;
    if (!writer.Build(image_, error, &info)) {
        ADD_FAILURE() << "writer: " << error;
        return false;
    }
    chunks_ = info.chunks;
    g_ObjectSettings.formatVersion = writer.header.format_version;
    DataImage image{image_.data(), image_.size(), nullptr};
    bool ok = Object_LoadChunk(&image, PayloadOffset("OBJT"));
    if (ok && !scripts.empty())
        ok = Script_LoadChunk(&image, PayloadOffset("SCPT")) && Script_Prepare();
    Object_Lists_Build();
    return ok;
}

// Payload offset of a chunk.
uint32_t ObjectWorld::PayloadOffset(const std::string& tag) const
{
    for (const datafile::ChunkInfo& c : chunks_)
        if (c.tag == tag)
            return c.offset + 8;
    return 0;
}

// Extra action of a code entry.
void ObjectWorld::OnCode(int32_t code, std::function<void(QXObjectBase*, QXObjectBase*)> action)
{
    g_Actions[code] = std::move(action);
}

// Logged runs.
const std::vector<CodeRun>& ObjectWorld::runs() const { return g_Runs; }

// Clears the log.
void ObjectWorld::ClearRuns() { g_Runs.clear(); }

// An object definition for tests.
datafile::Object TestObject(const std::string& name, std::vector<datafile::ObjectEvent> events, int32_t parent)
{
    datafile::Object o;
    o.name = name;
    o.events = std::move(events);
    o.parent = parent;
    return o;
}
