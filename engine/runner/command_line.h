// runner/command_line.h: the start-up settings and the command-line parser that fills them.
// The command line is an argv vector (never re-tokenised text), so a quoted path with blanks or
// quotes in it stays one value and can never inject options.
#pragma once
#include <string>
#include <vector>

// Every setting the command line can change; other areas read them after start-up.
struct RunnerSettings {
    std::string gameFile;        // -game: the game data file
    std::string exitFile;        // -exit: the game file to run when this one ends
    std::string directory;       // -dir: recorded only
    std::string recordFile;      // -record / -playback share the path
    bool record = false;
    bool playback = false;
    std::string outputFile;      // -output
    std::string debugOutputFile; // -debugoutput
    std::string profileDumpFile; // -profiledump file and interval in seconds
    int profileDumpInterval = 0;
    std::string launchValue;     // "ridedazu://..." or "ridedazu:..." argument
    int sleepMarginMs = 10;      // -sleepmargin
    bool sleepMarginGiven = false;
    bool trace = false;          // -trace (also options.ini "Trace")
    bool vmTrace = false;        // -vmtrace
    bool externalCalls = false;  // -ext
    bool showErrorWindows = true;// cleared by -noerrors until the game options set it again
    bool newExecution = true;    // cleared by -oldexec
    bool noAudio = false;        // -noaudio
    bool inAWindow = false;      // -inawindow
    bool steam = false;          // -steam
    bool software = false;       // -software: recorded only
    bool intelClear = false;     // -intel
    bool networkDebug = false;   // -networkdebug
    bool networkLoopback = false;// -netloopback: servers and bound sockets listen on 127.0.0.1 only
    int networkMaxPacket = 0;    // -netmaxpacket N: the largest framed payload a peer may announce (0: 16 MiB)
    bool vanillaGfx = false;     // -vanillaGFX: recorded only
    bool headless = false;       // -headless
    int frameLimit = 0;          // -frames N: the game ends after N frames (0: no limit)
    bool multiVb = false;        // -multivb: recorded only
    bool noVb = false;           // -novb: recorded only
    bool compressTextures = false; // -compresstextures: recorded only
    bool manualVsync = false;    // -manualvsync: recorded only
    bool noDirectInput = false;  // -nodirectinput: recorded only
    bool debugMode = false;      // -debug (before any -game) or options.ini "Debug"
    int debugFlags = 0;          // 2 in debug mode; bit 0x10 from -audiodebug
};

// The settings of this run.
extern RunnerSettings g_RunnerSettings;

// Most tokens kept for parameter_count / parameter_string.
constexpr int kCommandLineMaxParameters = 100;

// Resets the per-parse defaults, then applies args (argv without the program name). The
// platform layer's default game file, when it named one, makes -debug ineffective.
void CommandLine_Parse(const std::vector<std::string>& args, bool defaultGameKnown = false);
// The tokens of the last non-empty parse, at most kCommandLineMaxParameters of them.
const std::vector<std::string>& CommandLine_Parameters();
// The position in args of the value the parser takes as -game (the last one given), or -1.
int CommandLine_GameValueIndex(const std::vector<std::string>& args);
// The arguments as one line for logs: blanks between, values holding blanks or quotes quoted.
std::string CommandLine_Join(const std::vector<std::string>& args);
// The launch value of a "ridedazu:" token ("ridedazu://abc/" and "ridedazu:abc" give "abc").
std::string CommandLine_LaunchValue(const std::string& token);
