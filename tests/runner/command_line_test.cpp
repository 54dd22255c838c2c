// tests/runner/command_line_test.cpp: the command-line options into the start-up settings.
#include "runner/command_line.h"
#include "runner/debugger.h"

#include <gtest/gtest.h>

namespace {
// Resets the global settings to their defaults, parses the arguments into them and returns a copy,
// so one test's options cannot show up in the next. The debugger settings live in a separate
// global, which this reset does not touch; DebuggerOption reads that one directly.
RunnerSettings Parse(std::vector<std::string> args, bool defaultGame = false)
{
    g_RunnerSettings = RunnerSettings{};
    CommandLine_Parse(args, defaultGame);
    return g_RunnerSettings;
}
}  // namespace

TEST(CommandLine, EveryValueOptionLandsInItsSetting)
{
    // -profiledump takes two values here, the file and then the interval; -record names its file
    // and also sets the record flag. The space in the -game value needs no quoting, since the
    // arguments arrive already split.
    RunnerSettings s = Parse({"-game", "/a b/game.ios", "-exit", "next.ios", "-dir", "d", "-output", "o.log",
                              "-debugoutput", "d.log", "-profiledump", "p.txt", "120", "-sleepmargin", "4",
                              "-record", "r.dat"});
    EXPECT_EQ(s.gameFile, "/a b/game.ios");
    EXPECT_EQ(s.exitFile, "next.ios");
    EXPECT_EQ(s.directory, "d");
    EXPECT_EQ(s.outputFile, "o.log");
    EXPECT_EQ(s.debugOutputFile, "d.log");
    EXPECT_EQ(s.profileDumpFile, "p.txt");
    EXPECT_EQ(s.profileDumpInterval, 120);
    EXPECT_EQ(s.sleepMarginMs, 4);
    EXPECT_TRUE(s.record);
    EXPECT_EQ(s.recordFile, "r.dat");
}

TEST(CommandLine, FlagTable)
{
    struct Case {
        const char* option;
        // A pointer to member lets one loop check a different setting for each row. Two rows
        // expect false because -noerrors and -oldexec switch their setting off.
        bool RunnerSettings::*flag;
        bool expected;
    } cases[] = {
        {"-trace", &RunnerSettings::trace, true},        {"-vmtrace", &RunnerSettings::vmTrace, true},
        {"-ext", &RunnerSettings::externalCalls, true},  {"-noerrors", &RunnerSettings::showErrorWindows, false},
        {"-oldexec", &RunnerSettings::newExecution, false}, {"-noaudio", &RunnerSettings::noAudio, true},
        {"-inawindow", &RunnerSettings::inAWindow, true}, {"-steam", &RunnerSettings::steam, true},
        {"-intel", &RunnerSettings::intelClear, true},    {"-headless", &RunnerSettings::headless, true},
        {"-networkdebug", &RunnerSettings::networkDebug, true}, {"-novb", &RunnerSettings::noVb, true},
    };
    for (const Case& c : cases) {
        RunnerSettings s = Parse({c.option});
        EXPECT_EQ(s.*c.flag, c.expected) << c.option;
    }
}

TEST(CommandLine, DebugOnlyBeforeAGameIsKnown)
{
    // Order decides: -debug counts before -game and is ignored after it.
    EXPECT_TRUE(Parse({"-debug", "-game", "x"}).debugMode);
    EXPECT_EQ(Parse({"-debug"}).debugFlags, 2);
    EXPECT_FALSE(Parse({"-game", "x", "-debug"}).debugMode);
    // The second argument says that a default game exists, which blocks -debug even though no
    // -game is given.
    EXPECT_FALSE(Parse({"-debug"}, true).debugMode);
    EXPECT_EQ(Parse({"-audiodebug"}).debugFlags, 0x10);
}

TEST(CommandLine, LaunchValueSchemes)
{
    // The scheme is stripped with or without its slashes, and so is a slash at the end; a bare
    // scheme leaves an empty value.
    EXPECT_EQ(Parse({"ridedazu://abc/"}).launchValue, "abc");
    EXPECT_EQ(Parse({"ridedazu:abc"}).launchValue, "abc");
    EXPECT_EQ(CommandLine_LaunchValue("ridedazu://"), "");
}

TEST(CommandLine, QuotedPathsNeverInjectOptions)
{
    // A value holding quotes and an option-like word stays one value.
    RunnerSettings s = Parse({"-game", "a\" -exit \"evil", "-headless"});
    EXPECT_EQ(s.gameFile, "a\" -exit \"evil");
    // An empty exit file shows that the quoted text was not split again into a second option.
    EXPECT_TRUE(s.exitFile.empty());
    EXPECT_TRUE(s.headless);
    // Joining quotes just the arguments that need it: -game stays bare, the space puts quotes
    // round a b, and the inner quote in the last one is also escaped with a backslash.
    EXPECT_EQ(CommandLine_Join({"-game", "a b", "x\"y"}), "-game \"a b\" \"x\\\"y\"");
}

TEST(CommandLine, UnknownTokensAreCountedAndIgnored)
{
    Parse({"-whatever", "-game", "g"});
    // The unknown token, the option and its value all count as parameters.
    ASSERT_EQ(CommandLine_Parameters().size(), 3u);
    EXPECT_EQ(CommandLine_Parameters()[0], "-whatever");
    // 150 tokens run into the cap, so the stored list stops at kCommandLineMaxParameters.
    std::vector<std::string> many(150, "x");
    Parse(many);
    EXPECT_EQ(CommandLine_Parameters().size(), size_t(kCommandLineMaxParameters));
}

TEST(CommandLine, PerParseDefaultsReset)
{
    Parse({"-noaudio", "-inawindow"});
    // Calls the parser directly, because the reset in Parse would hide whether the parser itself
    // restores the defaults.
    CommandLine_Parse({});
    EXPECT_FALSE(g_RunnerSettings.noAudio);
    EXPECT_FALSE(g_RunnerSettings.inAWindow);
}

TEST(CommandLine, NetworkOptions)
{
    RunnerSettings s = Parse({"-netloopback", "-netmaxpacket", "4096"});
    EXPECT_TRUE(s.networkLoopback);
    EXPECT_EQ(s.networkMaxPacket, 4096);
    // A negative size is stored as 0, not as given.
    EXPECT_EQ(Parse({"-netmaxpacket", "-5"}).networkMaxPacket, 0);
    EXPECT_FALSE(Parse({"-game", "g"}).networkLoopback);
}

// -debugger switches the remote debugger on, with its default port or the one given (an
// unusable one keeps the default); -debuggerremote widens it; a parse without them turns it off.
TEST(CommandLine, DebuggerOption)
{
    struct Row {
        std::vector<std::string> args;
        bool enabled;
        int port;
        bool remote;
    } rows[] = {
        {{"-debugger"}, true, 6502, false},
        {{"-debugger=7010"}, true, 7010, false},
        {{"-debugger=abc"}, true, 6502, false},
        {{"-debugger=65534"}, true, 6502, false},
        {{"-debugger", "-debuggerremote"}, true, 6502, true},
        {{"-noaudio"}, false, 6502, false},
    };
    for (const Row& r : rows) {
        // Nothing is reset between rows, so each also checks that the one before left nothing
        // behind: after port 7010, the abc row must be back at 6502.
        CommandLine_Parse(r.args);
        EXPECT_EQ(g_DebuggerSettings.enabled, r.enabled) << r.args[0];
        EXPECT_EQ(g_DebuggerSettings.port, r.port) << r.args[0];
        EXPECT_EQ(g_DebuggerSettings.remotePeers, r.remote) << r.args[0];
    }
    // The wait, console-copy and discovery switches; a ping target must be host:port.
    struct PingRow {
        // Host and port are accepted together or not at all: with host:70000 the port is out of
        // range, so the host is dropped too and the result is an empty host and port 0.
        std::string arg;
        std::string host;
        int port;
    } pings[] = {
        {"-debuggerping=127.0.0.1:6510", "127.0.0.1", 6510},
        {"-debuggerping=tools.local:7000", "tools.local", 7000},
        {"-debuggerping=127.0.0.1", "", 0},
        {"-debuggerping=:7000", "", 0},
        {"-debuggerping=host:0", "", 0},
        {"-debuggerping=host:70000", "", 0},
        {"-debuggerping", "", 0},
    };
    for (const PingRow& r : pings) {
        CommandLine_Parse({"-debugger", r.arg});
        EXPECT_EQ(g_DebuggerSettings.pingHost, r.host) << r.arg;
        EXPECT_EQ(g_DebuggerSettings.pingPort, r.port) << r.arg;
    }
    CommandLine_Parse({"-debugger", "-debuggerwait", "-debuggerconsole"});
    EXPECT_TRUE(g_DebuggerSettings.waitForClient);
    EXPECT_TRUE(g_DebuggerSettings.consoleCopy);
    CommandLine_Parse({"-noaudio"});
    EXPECT_FALSE(g_DebuggerSettings.waitForClient);
    EXPECT_FALSE(g_DebuggerSettings.consoleCopy);
    EXPECT_TRUE(g_DebuggerSettings.pingHost.empty());
}

// Where the value the parser takes as -game stands: the last one given, never another option's
// value that reads "-game"; -1 when none is given.
TEST(CommandLine, GameValueIndexAgreesWithTheParser)
{
    // Values are skipped as the parser skips them. In the fourth row -profiledump takes p.txt and
    // the first -game as its two values, so the second -game is the option and its value stands at
    // 4.
    const struct {
        std::vector<std::string> args;
        int index;
    } cases[] = {
        {{"-game", "a.zip"}, 1},
        {{"-headless", "-game", "a.zip", "-game", "b.ios"}, 4},
        {{"-output", "-game", "x.ios"}, -1},
        {{"-profiledump", "p.txt", "-game", "-game", "c.zip"}, 4},
        {{"-frames", "3"}, -1},
        {{"-game"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine_Join(c.args));
        EXPECT_EQ(CommandLine_GameValueIndex(c.args), c.index);
        const RunnerSettings s = Parse(c.args);
        // Ties the index to the parser's own result, so a change in how many values an option
        // takes must be made in both places.
        EXPECT_EQ(s.gameFile, c.index >= 0 ? c.args[size_t(c.index)] : std::string());
    }
}
