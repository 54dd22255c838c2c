// runner/command_line.cpp: the command-line options into the start-up settings.
#include "runner/command_line.h"

#include "io/file_builtins.h"
#include "runner/debugger.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns the argument tokens into fields of g_RunnerSettings and g_DebuggerSettings.
// CommandLine_Parse walks the tokens once from left to right, trying the flag table, then the
// text-value table, then a chain of special cases, so a later option overwrites an earlier one
// that sets the same field. Options with values consume the tokens after them.
// CommandLine_GameValueIndex repeats that skipping through ValueCount without touching the
// settings, so both must agree on how many values each option takes.
RunnerSettings g_RunnerSettings;

namespace {
// Needs static lifetime: its address goes to FileBuiltins_SetParameters and CommandLine_Parameters
// returns a reference to it.
std::vector<std::string> s_parameters;

// The options that take no value and only raise a flag.
struct FlagOption {
    const char* name;
    bool RunnerSettings::*flag;
    bool value;
};
// Names are matched whole and case-sensitively. The third column is the value stored, so an entry
// with false switches its setting off.
const FlagOption kFlags[] = {
    {"-trace", &RunnerSettings::trace, true},
    {"-vmtrace", &RunnerSettings::vmTrace, true},
    {"-ext", &RunnerSettings::externalCalls, true},
    {"-noerrors", &RunnerSettings::showErrorWindows, false},
    {"-oldexec", &RunnerSettings::newExecution, false},
    {"-noaudio", &RunnerSettings::noAudio, true},
    {"-inawindow", &RunnerSettings::inAWindow, true},
    {"-steam", &RunnerSettings::steam, true},
    {"-software", &RunnerSettings::software, true},
    {"-intel", &RunnerSettings::intelClear, true},
    {"-networkdebug", &RunnerSettings::networkDebug, true},
    {"-netloopback", &RunnerSettings::networkLoopback, true},
    {"-vanillaGFX", &RunnerSettings::vanillaGfx, true},
    {"-headless", &RunnerSettings::headless, true},
    {"-multivb", &RunnerSettings::multiVb, true},
    {"-novb", &RunnerSettings::noVb, true},
    {"-compresstextures", &RunnerSettings::compressTextures, true},
    {"-manualvsync", &RunnerSettings::manualVsync, true},
    {"-nodirectinput", &RunnerSettings::noDirectInput, true},
};

// The options that take one text value.
struct PathOption {
    const char* name;
    std::string RunnerSettings::*path;
};
// -record and -playback share recordFile, so the later one decides the path; CommandLine_Parse
// raises their separate flags by name.
const PathOption kPaths[] = {
    {"-game", &RunnerSettings::gameFile},         {"-exit", &RunnerSettings::exitFile},
    {"-dir", &RunnerSettings::directory},         {"-record", &RunnerSettings::recordFile},
    {"-playback", &RunnerSettings::recordFile},   {"-output", &RunnerSettings::outputFile},
    {"-debugoutput", &RunnerSettings::debugOutputFile},
};

// How many of the tokens after an option the parser takes as its values.
size_t ValueCount(const std::string& tok)
{
    for (const PathOption& p : kPaths)
        if (tok == p.name)
            return 1;
    // An option that gains a next() call in CommandLine_Parse must be counted here or in kPaths,
    // or its value would be read as an option by CommandLine_GameValueIndex.
    if (tok == "-sleepmargin" || tok == "-netmaxpacket" || tok == "-frames")
        return 1;
    return tok == "-profiledump" ? 2 : 0;
}
}  // namespace

// Applies the command line to g_RunnerSettings.
void CommandLine_Parse(const std::vector<std::string>& args, bool defaultGameKnown)
{
    RunnerSettings& s = g_RunnerSettings;
    // Only the fields assigned here return to a fixed state; others, such as gameFile, keep what
    // they held before the call.
    s.debugMode = false;
    s.externalCalls = false;
    s.record = s.playback = false;
    s.newExecution = true;
    s.noAudio = false;
    s.inAWindow = false;
    s.debugFlags = 0;
    g_DebuggerSettings = DebuggerSettings{};
    // With no arguments the resets above still apply, but the parameter list stays as it was.
    if (args.empty())
        return;
    s_parameters.clear();
    FileBuiltins_SetParameters(&s_parameters);
    for (const std::string& a : args)
        if (int(s_parameters.size()) < kCommandLineMaxParameters)
            s_parameters.push_back(a);

    for (size_t i = 0; i < args.size(); ++i) {
        // Bound to the option itself, so tok still names it after next() has moved i on to the
        // value.
        const std::string& tok = args[i];
        // The value of a value-taking option; an option at the end gets the empty text.
        auto next = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : std::string(); };
        bool done = false;
        for (const FlagOption& f : kFlags)
            if (tok == f.name) {
                s.*f.flag = f.value;
                done = true;
                break;
            }
        if (done)
            continue;
        for (const PathOption& p : kPaths)
            if (tok == p.name) {
                // The next token is taken whatever it looks like: "-game -trace" sets gameFile to
                // "-trace" and leaves trace alone.
                s.*p.path = next();
                if (tok == "-record")
                    s.record = true;
                else if (tok == "-playback")
                    s.playback = true;
                done = true;
                break;
            }
        if (done)
            continue;
        if (tok == "-debug") {
            // Depends on order: a -game with a non-empty value earlier on the line makes -debug do
            // nothing.
            if (s.gameFile.empty() && !defaultGameKnown) {
                s.debugMode = true;
                s.debugFlags = 2;
            }
        } else if (tok == "-debugger" || tok.compare(0, 10, "-debugger=") == 0) {
            g_DebuggerSettings.enabled = true;
            g_DebuggerSettings.port = kDebuggerDefaultPort;
            // "-debugger=" is 10 characters, so a longer token carries port text; without any, the
            // default port stays and nothing is reported.
            if (tok.size() > 10) {
                const int port = std::atoi(tok.c_str() + 10);
                // The upper bound leaves room for kDebuggerPortTries consecutive ports up to
                // 65535. Text that is not a number becomes 0 through atoi and is refused too.
                if (port > 0 && port <= 65535 - (kDebuggerPortTries - 1))
                    g_DebuggerSettings.port = port;
                else
                    std::fprintf(stderr, "-debugger: port %s is not usable, %d is used\n", tok.c_str() + 10,
                                 kDebuggerDefaultPort);
            }
        } else if (tok == "-debuggerremote") {
            g_DebuggerSettings.remotePeers = true;
        } else if (tok == "-debuggerwait") {
            g_DebuggerSettings.waitForClient = true;
        } else if (tok == "-debuggerconsole") {
            g_DebuggerSettings.consoleCopy = true;
        } else if (tok.compare(0, 14, "-debuggerping=") == 0 || tok == "-debuggerping") {
            // host:port; the last colon splits them, so the host part may be any name.
            const std::string value = tok.size() > 14 ? tok.substr(14) : std::string();
            const size_t colon = value.rfind(':');
            const int port = colon == std::string::npos ? 0 : std::atoi(value.c_str() + colon + 1);
            // Needs a non-empty host and a port from 1 to 65535. "::1:6502" splits into host "::1"
            // and port 6502.
            if (colon != std::string::npos && colon > 0 && port > 0 && port <= 65535) {
                g_DebuggerSettings.pingHost = value.substr(0, colon);
                g_DebuggerSettings.pingPort = port;
            } else {
                std::fprintf(stderr, "-debuggerping: \"%s\" is not host:port, no discovery ping is sent\n",
                             value.c_str());
            }
        } else if (tok == "-audiodebug") {
            s.debugFlags |= 0x10;
        } else if (tok == "-sleepmargin") {
            s.sleepMarginMs = std::atoi(next().c_str());
            // Tells an explicit margin of 0 from no option at all.
            s.sleepMarginGiven = true;
        } else if (tok == "-netmaxpacket") {
            const int n = std::atoi(next().c_str());
            s.networkMaxPacket = n > 0 ? n : 0;
        } else if (tok == "-frames") {
            const int n = std::atoi(next().c_str());
            s.frameLimit = n > 0 ? n : 0;
        } else if (tok == "-profiledump") {
            // The two next() calls must stay in this order, file first; a missing interval becomes
            // 0.
            s.profileDumpFile = next();
            s.profileDumpInterval = std::atoi(next().c_str());
        } else if (tok.compare(0, 9, "ridedazu:") == 0) {
            // The whole token is passed because CommandLine_LaunchValue strips the scheme itself.
            s.launchValue = CommandLine_LaunchValue(tok);
        }
        // Any other token is ignored (it is still counted as a parameter).
    }
}

// The kept parameter list.
const std::vector<std::string>& CommandLine_Parameters() { return s_parameters; }

// Where the last -game's value stands, skipping every option's values as the parser does.
int CommandLine_GameValueIndex(const std::vector<std::string>& args)
{
    // Stays -1 when no -game is followed by a token.
    int at = -1;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-game" && i + 1 < args.size())
            at = int(i + 1);
        // Capped at the tokens left, so i never passes the last index: -profiledump as the last of
        // three tokens skips min(2, 0) = 0.
        i += std::min(ValueCount(args[i]), args.size() - 1 - i);
    }
    return at;
}

// The launch value after the scheme, one trailing '/' removed.
std::string CommandLine_LaunchValue(const std::string& token)
{
    std::string v;
    if (token.compare(0, 11, "ridedazu://") == 0)
        v = token.substr(11);
    else if (token.compare(0, 9, "ridedazu:") == 0)
        v = token.substr(9);
    if (!v.empty() && v.back() == '/')
        v.pop_back();
    return v;
}

// One display line of the arguments.
std::string CommandLine_Join(const std::vector<std::string>& args)
{
    std::string line;
    for (const std::string& a : args) {
        if (!line.empty())
            line += ' ';
        // An empty argument is quoted so that it remains visible as "".
        if (a.empty() || a.find_first_of(" \t\"") != std::string::npos) {
            line += '"';
            for (char c : a) {
                // Backslashes are doubled only inside quotes: C:\a stays as it is, while C:\a b
                // becomes "C:\\a b".
                if (c == '"' || c == '\\')
                    line += '\\';
                line += c;
            }
            line += '"';
        } else {
            line += a;
        }
    }
    return line;
}
