// tests/runner/loader_support.h: a started engine for loader tests: the areas initialised as at
// start-up, a save area in a temporary folder, a replaceable link record, and data files built
// by the writer loaded through the header pre-pass and the chunk pass.
#pragma once
#include "datafile/writer.h"
#include "runner/link_record.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Records what the output and error consoles receive while it lives.
class ConsoleRecord {
public:
    ConsoleRecord();
    ~ConsoleRecord();
    ConsoleRecord(const ConsoleRecord&) = delete;
    ConsoleRecord& operator=(const ConsoleRecord&) = delete;
    // True when some message contains text.
    bool Contains(const std::string& text) const;
    // Every message, joined (for failure output).
    std::string Text() const;

private:
    struct Recorder;
    Recorder* recorder_;
};

class LoaderTest : public ::testing::Test {
protected:
    // Starts the areas as start-up does, with an empty link record.
    void SetUp() override;
    // Frees every area.
    void TearDown() override;
    // Builds w and loads it through both passes; false when either fails (the image stays
    // loaded for inspection). A writer failure fails the test.
    bool Load(const datafile::Writer& w);
    // Loads raw bytes through both passes.
    bool LoadBytes(const std::vector<uint8_t>& bytes);
    // Frees what the last load made and starts the areas again.
    void Restart();
    // The loaded image's word at an absolute offset.
    uint32_t ImageWord(uint32_t offset) const;
    // The absolute offset of the first payload byte of the built file's chunk with that tag.
    uint32_t Payload(const std::string& tag) const;
    // The link record filler of the next load (null: an empty record).
    void UseLink(CompiledCodeLinkInit init);

    datafile::BuildInfo info;
    std::vector<uint8_t> bytes;

private:
    TempDir save_;
    ScopedEnv* env_ = nullptr;
};

// The little-endian word of bytes at offset, and its replacement.
uint32_t WordAt(const std::vector<uint8_t>& bytes, uint32_t offset);
void PutWord(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value);

// A writer whose header and chunks are the small valid game most tests start from: format
// version `format` (major version 2), two code entries "gml_a" and "gml_b" of four words each.
datafile::Writer BasicGame(uint8_t format = 15);
