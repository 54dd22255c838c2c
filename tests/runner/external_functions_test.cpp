// tests/runner/external_functions_test.cpp: native library functions: every argument pattern of
// up to four numbers and texts with both result kinds and five to sixteen numbers, over the test
// library; where libraries may come from (only the library folder, by file name, never a file
// others may change or one a link leads out to); one open and one close per library; -ext.
#include "library_folder.h"

#include "core/rvalue.h"
#include "io/async_request.h"
#include "io/save_area.h"
#include "runner/command_line.h"
#include "runner/external_functions.h"
#include "support/async_events.h"
#include "support/console_capture.h"
#include "support/temp_dir.h"
#include "support/test_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
class ExternalFunctions : public ::testing::Test {
protected:
    void TearDown() override { g_RunnerSettings.externalCalls = false; }
    // Defines a function of the test library with text flags and result kind.
    int32_t Define(const std::string& symbol, std::vector<bool> texts = {}, bool textResult = false,
                   const char* library = "external_test.so")
    {
        bool flags[kExternalMaxArgs + 1] = {};
        for (size_t k = 0; k < texts.size() && k <= size_t(kExternalMaxArgs); k++)
            flags[k] = texts[k];
        return ExternalFunction_Define(library, symbol.c_str(), 0, int32_t(texts.size()), flags, textResult);
    }
    // Calls id with the values; the result.
    static Val CallWith(int32_t id, std::vector<Val>& args)
    {
        std::vector<RValue> raw;
        for (Val& a : args)
            raw.push_back(a.v);
        Val r;
        ExternalFunction_Call(id, int32_t(raw.size()), raw.data(), &r.v);
        return r;
    }
    // True while the library at path is loaded in this process.
    static bool Loaded(const std::string& path)
    {
        void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (h)
            dlclose(h);
        return h != nullptr;
    }

    LibraryFolder folder;
    OutputCapture output;
};
}  // namespace

// Argument k (0-based) counts at 10^k: a number as its value k + 1, a text as its length k + 5.
TEST_F(ExternalFunctions, EveryPatternOfUpToFourNumbersAndTextsWithBothResults)
{
    folder.Add("external_test.so");
    for (int n = 0; n <= 4; n++)
        for (uint32_t mask = 0; mask < (1u << n); mask++)
            for (bool textResult : {false, true}) {
                std::string kinds;
                std::vector<bool> texts;
                std::vector<Val> args;
                double expected = 0;
                for (int k = 0; k < n; k++) {
                    const bool text = (mask >> k) & 1u;
                    texts.push_back(text);
                    kinds += text ? 'T' : 'R';
                    const double value = text ? k + 5 : k + 1;
                    args.emplace_back(text ? Val(std::string(size_t(k + 5), 'x').c_str()) : Val(value));
                    expected += value * std::pow(10.0, k);
                }
                const std::string symbol = (textResult ? "g_" : "f_") + kinds;
                const int32_t id = Define(symbol, texts, textResult);
                ASSERT_GE(id, 0) << symbol;
                Val r = CallWith(id, args);
                if (textResult) {
                    char want[64];
                    std::snprintf(want, sizeof want, "t%g", expected);
                    EXPECT_EQ(StringOf(&r.v), want) << symbol;
                } else {
                    EXPECT_EQ(r.v.val, expected) << symbol;
                }
            }
}

TEST_F(ExternalFunctions, FiveToSixteenNumbers)
{
    folder.Add("external_test.so");
    for (int n = 5; n <= 16; n++) {
        const int32_t id = Define("sum" + std::to_string(n), std::vector<bool>(size_t(n), false));
        ASSERT_GE(id, 0) << n;
        std::vector<Val> args;
        for (int k = 0; k < n; k++)
            args.emplace_back(double(k + 1));
        double expected = 0;
        for (int k = 1; k <= n; k++)
            expected += double(k) * k;
        EXPECT_EQ(CallWith(id, args).v.val, expected) << n;
    }
    // More than four arguments of which one is a text, or more than sixteen: refused.
    std::vector<bool> five(5, false);
    five[2] = true;
    EXPECT_EQ(Define("sum5", five), -1);
    EXPECT_EQ(Define("sum16", std::vector<bool>(17, false)), -1);
}

// A call with another argument count than the definition's gives 0 and calls nothing.
TEST_F(ExternalFunctions, AWrongArgumentCountCallsNothing)
{
    folder.Add("external_test.so");
    const int32_t count = Define("ext_count");
    ASSERT_GE(count, 0);
    std::vector<Val> one;
    one.emplace_back(1.0);
    EXPECT_EQ(CallWith(count, one).v.val, 0);
    std::vector<Val> none;
    EXPECT_EQ(CallWith(count, none).v.val, 1);  // the first call that reached the library
    EXPECT_EQ(CallWith(-1, none).v.val, 0);
    EXPECT_EQ(CallWith(ExternalFunction_Count(), none).v.val, 0);
}

// "x.dll" and "x.dylib" are read as "x.so"; then "<base>.so" and "lib<base>.so" are tried.
TEST_F(ExternalFunctions, ForeignExtensionsMapToSharedObjects)
{
    folder.Add("libplugin.so");
    folder.Add("tool.so");
    EXPECT_GE(Define("f_", {}, false, "plugin.dll"), 0);
    EXPECT_TRUE(output.Contains("error trying to load " + folder.path() + "plugin.so"));
    EXPECT_GE(Define("f_", {}, false, "plugin.dylib"), 0);
    EXPECT_GE(Define("f_", {}, false, "tool.DLL"), 0);
    EXPECT_EQ(Define("f_", {}, false, "plugin"), -1);  // without a dot only the name itself
    EXPECT_EQ(Define("no_such_symbol"), -1);
}

// Only the library folder: never a name with a folder part or "..", a file that group or
// others may write (or in a folder they may write), a link that leads out of the folder, or a
// library planted in the save area.
TEST_F(ExternalFunctions, LibrariesLoadOnlyFromTheLibraryFolder)
{
    TempDir save;
    ScopedEnv env("XDG_DATA_HOME", save.path().c_str());
    SaveArea_Reset();
    const std::string planted = folder.Add("planted.so", 0644, SaveArea_SaveDirectory());
    ASSERT_EQ(access(planted.c_str(), R_OK), 0);
    EXPECT_EQ(Define("f_", {}, false, "planted.so"), -1);
    EXPECT_FALSE(Loaded(planted));
    ASSERT_EQ(symlink(planted.c_str(), (folder.path() + "linked.so").c_str()), 0);
    EXPECT_EQ(Define("f_", {}, false, "linked.so"), -1);
    EXPECT_TRUE(output.Contains("the file lies outside the library folder"));
    for (const char* name : {"../external/external_test.so", "sub/x.so", "x..so", "..", "."})
        EXPECT_EQ(Define("f_", {}, false, name), -1) << name;
    EXPECT_TRUE(output.Contains("refused"));
    folder.Add("open.so", 0664);
    EXPECT_EQ(Define("f_", {}, false, "open.so"), -1);
    EXPECT_TRUE(output.Contains("the file is writable by group or others"));
    folder.Add("good.so");
    chmod(folder.path().c_str(), 0775);
    EXPECT_EQ(Define("f_", {}, false, "good.so"), -1);
    EXPECT_TRUE(output.Contains("the library folder is writable by group or others"));
    chmod(folder.path().c_str(), 0755);
    EXPECT_GE(Define("f_", {}, false, "good.so"), 0);
    SaveArea_Reset();
}

// Two functions of one library share one open; freeing the library closes it once and both
// functions answer 0 from then on.
TEST_F(ExternalFunctions, OneOpenAndOneClosePerLibrary)
{
    const std::string path = folder.Add("shared.so");
    const int32_t a = Define("f_R", {false}, false, "shared.so");
    const int32_t b = Define("f_RR", {false, false}, false, "shared.so");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_TRUE(Loaded(path));
    ExternalFunction_Free("shared.so");
    EXPECT_FALSE(Loaded(path)) << "the library was opened more often than it was closed";
    std::vector<Val> args;
    args.emplace_back(3.0);
    EXPECT_EQ(CallWith(a, args).v.val, 0);
    args.emplace_back(4.0);
    EXPECT_EQ(CallWith(b, args).v.val, 0);
    ExternalFunction_Free("shared.so");  // nothing left to close
}

// -ext: no library is loaded and no function called.
TEST_F(ExternalFunctions, SwitchedOffNothingLoadsOrRuns)
{
    const std::string path = folder.Add("external_test.so");
    const std::string other = folder.Add("other.so");
    const int32_t count = Define("ext_count");
    ASSERT_GE(count, 0);
    g_RunnerSettings.externalCalls = true;
    EXPECT_EQ(Define("f_", {}, false, "other.so"), -1);
    EXPECT_FALSE(Loaded(other));
    EXPECT_TRUE(output.Contains("external calls are switched off (-ext)"));
    std::vector<Val> none;
    EXPECT_EQ(CallWith(count, none).v.val, 0);
    g_RunnerSettings.externalCalls = false;
    EXPECT_EQ(CallWith(count, none).v.val, 1);
}

// Only a symbol named exactly "RegisterCallbacks" receives the engine's entry points, with
// which the library then posts events.
TEST_F(ExternalFunctions, OnlyRegisterCallbacksGetsTheEntryPoints)
{
    folder.Add("external_test.so");
    const int32_t ready = Define("ext_callbacks_ready");
    ASSERT_GE(Define("ext_RegisterCallbacks"), 0);
    std::vector<Val> none;
    EXPECT_EQ(CallWith(ready, none).v.val, 0);
    ASSERT_GE(Define("RegisterCallbacks"), 0);
    EXPECT_EQ(CallWith(ready, none).v.val, 1);
    AsyncEvents_Start();
    const int32_t post = Define("ext_post", {false});
    std::vector<Val> value;
    value.emplace_back(5.0);
    EXPECT_GE(CallWith(post, value).v.val, 0);
    Async_ProcessRequests();
    ASSERT_EQ(AsyncEvents().size(), 1u);
    EXPECT_EQ(AsyncEvents()[0].subtype, 70);
    EXPECT_EQ(AsyncEvents()[0].num["value"], 5);
    EXPECT_EQ(AsyncEvents()[0].text["text"], "posted");
    EXPECT_EQ(AsyncEvents()[0].text["source"], "external_test");
    AsyncEvents_Stop();
}
