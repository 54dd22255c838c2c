// tests/runner/loader_support.cpp: the loader test fixture and its console record.
#include "loader_support.h"

#include "audio/sound_services.h"
#include "core/clock.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "io/save_area.h"
#include "object/code.h"
#include "runner/code_chunks.h"
#include "runner/game_data.h"
#include "runner/header.h"
#include "runner/startup.h"
#include "support/audio_support.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

struct ConsoleRecord::Recorder final : tagIConsole {
    std::vector<std::string> messages;
    tagIConsole* savedOutput = nullptr;
    tagIConsole* savedError = nullptr;
    // The format attribute counts the implicit this as argument 1, which makes format number 2 and
    // the variadic arguments start at 3.
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)))
    {
        // A message longer than 4095 characters is cut here, so Contains cannot find text beyond
        // that.
        char text[4096];
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(text, sizeof text, format, ap);
        va_end(ap);
        messages.emplace_back(text);
    }
};

// Takes both console slots.
ConsoleRecord::ConsoleRecord() : recorder_(new Recorder)
{
    // Saving the current slots lets records nest, provided they end in reverse order: the inner
    // one hands the slots back to the outer.
    recorder_->savedOutput = g_OutputConsole;
    recorder_->savedError = g_ErrorConsole;
    g_OutputConsole = recorder_;
    g_ErrorConsole = recorder_;
}

// Gives the slots back.
ConsoleRecord::~ConsoleRecord()
{
    // The slots must stop pointing at the recorder before it is deleted.
    g_OutputConsole = recorder_->savedOutput;
    g_ErrorConsole = recorder_->savedError;
    delete recorder_;
}

bool ConsoleRecord::Contains(const std::string& text) const
{
    // Messages are searched one by one, so text split over two Output calls is not found, even
    // though Text shows it joined.
    for (const std::string& m : recorder_->messages)
        if (m.find(text) != std::string::npos)
            return true;
    return false;
}

std::string ConsoleRecord::Text() const
{
    std::string all;
    for (const std::string& m : recorder_->messages)
        all += m;
    return all;
}

// The areas as start-up leaves them, and the link record.
void LoaderTest::SetUp()
{
    // Set before the areas start, so that saves go to the temporary folder.
    env_ = new ScopedEnv("XDG_DATA_HOME", save_.path().c_str());
    SaveArea_Reset();
    Console_Configure(true, nullptr, nullptr);
    Error_SetHeadless(true);
    Error_SetReportsSuppressed(false);
    Error_SetErrorsFatal(false);
    Error_SetOccurred(false);  // a report of an earlier test is not this one's
    Error_SetLastError("");
    g_GameHeader = GameHeader{};
    Code_SetLinkInit(nullptr);
    Code_SetCompiledTable(nullptr, 0);  // a table an earlier test's load installed
    TestAudio_UseSilentOutput();
    InitRunnerSubsystems();
}

void LoaderTest::TearDown()
{
    Sound_Quit();
    RunnerFreeAreas();
    Code_SetLinkInit(nullptr);
    Code_SetCompiledTable(nullptr, 0);  // the load's compiled table outlives the areas
    Error_SetReportsSuppressed(false);
    Error_SetErrorsFatal(false);
    Time_SetSleepMargin(10);
    SaveArea_Reset();
    delete env_;
}

void LoaderTest::Restart()
{
    // Unlike TearDown, this leaves the filler given to UseLink in place, so the next load uses the
    // same link record.
    RunnerFreeAreas();
    Code_SetCompiledTable(nullptr, 0);
    Error_SetReportsSuppressed(false);
    g_GameHeader = GameHeader{};
    InitRunnerSubsystems();
}

bool LoaderTest::Load(const datafile::Writer& w)
{
    std::string error;
    // Cleared so that Payload cannot answer from the chunks of an earlier build.
    info = datafile::BuildInfo{};
    std::vector<uint8_t> out;
    if (!w.Build(out, error, &info)) {
        ADD_FAILURE() << "writer: " << error;
        return false;
    }
    return LoadBytes(out);
}

bool LoaderTest::LoadBytes(const std::vector<uint8_t>& data)
{
    // Keeps the file as it was given; the load patches references in the image, not in this copy.
    bytes = data;
    // Empty data still gets a block of one byte, while the size passed on stays 0.
    uint8_t* image = static_cast<uint8_t*>(MEM_ALLOC(data.empty() ? 1 : data.size()));
    if (!data.empty())
        std::memcpy(image, data.data(), data.size());
    GameData_SetImage(image, uint32_t(data.size()), true);
    if (!Code_CreateLink())
        return false;
    // The chunk pass depends on the header's format version, so it runs only when the pre-pass
    // succeeds.
    return GameData_ReadHeaderPrePass() && LoadGameData();
}

uint32_t LoaderTest::ImageWord(uint32_t offset) const
{
    uint32_t v = 0;
    // The whole word must lie inside: with a size of 100, offset 96 is the last that reads.
    // Otherwise the result is 0, which looks like a stored zero.
    if (g_GameData.image && offset + 4 <= g_GameData.size)
        std::memcpy(&v, g_GameData.image + offset, 4);
    return v;
}

datafile::Writer BasicGame(uint8_t format)
{
    datafile::Writer w;
    w.header.format_version = format;
    w.header.major_version = 2;
    // The order matters: these become code entries 0 and 1, and a compiled table is checked
    // against them by position and name.
    w.AddCode("gml_a", std::vector<uint8_t>(16, 0));
    w.AddCode("gml_b", std::vector<uint8_t>(16, 0));
    return w;
}

uint32_t LoaderTest::Payload(const std::string& tag) const
{
    for (const datafile::ChunkInfo& c : info.chunks)
        if (c.tag == tag)
            return c.offset + 8;
    ADD_FAILURE() << "no chunk " << tag;
    return 0;
}

void LoaderTest::UseLink(CompiledCodeLinkInit init) { Code_SetLinkInit(init); }

uint32_t WordAt(const std::vector<uint8_t>& bytes, uint32_t offset)
{
    uint32_t v = 0;
    // As in ImageWord, a word not wholly inside reads as 0; memcpy allows unaligned offsets.
    if (offset + 4 <= bytes.size())
        std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

void PutWord(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value)
{
    // A word that would run past the end is dropped silently and the bytes stay unchanged.
    if (offset + 4 <= bytes.size())
        std::memcpy(bytes.data() + offset, &value, 4);
}
