// tests/game/game_fixture.cpp: loading the compiled game for its tests, the recording builtins
// and the platform the game's builtin-variable records read.
#include "game_fixture.h"

#include "core/builtin_table.h"

#include <cstring>
#include "core/value_getters.h"
#include "io/save_area.h"
#include "object/builtin_vars.h"
#include "object/code.h"
#include "object/globals.h"

#include <cstdio>

namespace {
double s_osType = 1, s_osVersion = 167796745;

// A builtin no area provides yet: records its name and arguments, answers Answer().
void Recorder(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    RecordedCall call{CurrentBuiltin ? CurrentBuiltin->name : "?", {}};
    for (int i = 0; i < argc; ++i)
        call.args.push_back(ValueText(&args[i]));
    GameTest::Calls().push_back(call);
    rvalue_set_real(result, GameTest::Answer());
}

// The platform code and version as the test sets them.
bool GetOsType(QXObjectBase*, int32_t, RValue* result)
{
    rvalue_set_real(result, s_osType);
    return true;
}
bool GetOsVersion(QXObjectBase*, int32_t, RValue* result)
{
    rvalue_set_real(result, s_osVersion);
    return true;
}

// The game's own record: the engine binds it; the test then points os_type and os_version at
// the test's variables.
void Link(CompiledCodeLink* record) { InitCompiledCodeLink(record); }
}  // namespace

std::string ValueText(RValue* v)
{
    if (rvalue_kind(v) == VALUE_STRING)
        return v->pStr && v->pStr->m_text ? v->pStr->m_text : "";
    if (rvalue_kind(v) == VALUE_UNDEFINED)
        return "undefined";
    char text[64];
    std::snprintf(text, sizeof text, "%g", rvalue_real(v));
    return text;
}

std::vector<RecordedCall>& GameTest::Calls()
{
    static std::vector<RecordedCall> calls;
    return calls;
}

double& GameTest::Answer()
{
    static double answer = 0;
    return answer;
}

void GameTest::SetUp()
{
    LoaderTest::SetUp();
    Calls().clear();
    Answer() = 0;
    s_osType = 1;
    s_osVersion = 167796745;
}

bool GameTest::LoadGame(const std::string& skip)
{
    // A first load finds the references no area registers.
    EXPECT_TRUE(Load(BasicGame()));
    missing.clear();
    for (int32_t i = 0; i < bf::kCount; ++i) {
        int32_t n = -1;
        const char* name = g_GameBuiltins[i].name;
        // The audio builtins are recorded too: the game's audio wrappers are checked by their calls.
        if (!find_function(name, &n) || std::strncmp(name, "audio_", 6) == 0)
            missing.push_back(name);
    }
    Restart();
    for (const std::string& name : missing)
        if (name != skip) {
            int32_t n = -1;
            if (find_function(name.c_str(), &n))
                replace_builtin(name.c_str(), Recorder);
            else
                register_builtin(name.c_str(), Recorder, -1);
        }
    Variable_RegisterBuiltin("sq_test_os_type", GetOsType, nullptr);
    Variable_RegisterBuiltin("sq_test_os_version", GetOsVersion, nullptr);
    UseLink(Link);
    datafile::Writer w;
    w.header.format_version = 15;
    w.header.major_version = 2;
    for (int32_t i = 0; i < kGameCodeEntryCount; ++i)
        w.AddCode(g_GameCodeTable[i].name);
    if (!Load(w))
        return false;
    g_GameVariables[kGameSlotCount + bv::os_type].id = BuiltinName_Find("sq_test_os_type");
    g_GameVariables[kGameSlotCount + bv::os_version].id = BuiltinName_Find("sq_test_os_version");
    self = Variable_GlobalObject();
    SaveArea_SetProgramDirectory(program_.path().c_str());
    return true;
}

void GameTest::SetPlatform(double osType, double osVersion)
{
    s_osType = osType;
    s_osVersion = osVersion;
}

bool GameTest::Called(const std::string& name, const std::vector<std::string>& args) const
{
    for (const RecordedCall& c : Calls())
        if (c.name == name && c.args == args)
            return true;
    return false;
}

std::string GameTest::CallText(CompiledScriptFn script, std::vector<std::string> args)
{
    std::vector<RValue> values(args.size());
    std::vector<RValue*> pointers;
    for (size_t i = 0; i < args.size(); ++i) {
        RValue_InitString(&values[i], args[i].c_str());
        pointers.push_back(&values[i]);
    }
    RValue result{};
    rvalue_set_undefined(&result);
    script(self, self, &result, int32_t(args.size()), pointers.data());
    std::string text = ValueText(&result);
    rvalue_free(&result);
    for (RValue& v : values)
        rvalue_free(&v);
    return text;
}

double GameTest::CallReal(CompiledScriptFn script, std::vector<double> args)
{
    std::vector<RValue> values(args.size());
    std::vector<RValue*> pointers;
    for (size_t i = 0; i < args.size(); ++i) {
        values[i] = {};
        rvalue_set_real(&values[i], args[i]);
        pointers.push_back(&values[i]);
    }
    RValue result{};
    rvalue_set_undefined(&result);
    script(self, self, &result, int32_t(args.size()), pointers.data());
    const double d = rvalue_real(&result);
    rvalue_free(&result);
    return d;
}

std::string GameTest::GlobalText(int32_t slot)
{
    RValue* v = Variable_GlobalObject()->SlotCell(slot);
    return rvalue_kind(v) == VALUE_STRING ? ValueText(v) : "";
}

std::string GameTest::SavePath(const std::string& name) const { return SaveArea_SaveDirectory() + name; }
