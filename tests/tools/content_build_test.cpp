// tests/tools/content_build_test.cpp: the content pipeline: descriptions split over several files
// read as one (with sounds, fonts and shader sources from files), and the game's generated content
// and data file made twice from the same sources giving the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "datafile/dump.h"
#include "expect.h"
#include "sqdata/description.h"
#include "support/temp_dir.h"

using namespace datafile;

namespace {
// A file's bytes (empty when it cannot be read).
std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Runs a command; true when it ends with status 0.
bool RunQuiet(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
}  // namespace

TEST(ContentDescriptions, SeveralFilesReadAsOne) {
    TempDir dir, files;
    std::filesystem::create_directories(dir.file("rooms"));
    ASSERT_TRUE(WriteFileText(dir.file("game.json"), R"({"header": {"display_name": "Split"},
        "shaders": [{"name": "sh_a", "vertex_file": "a.vsh", "fragment_file": "a.fsh"}]})"));
    ASSERT_TRUE(WriteFileText(dir.file("a.vsh"), "void main() { gl_Position = vec4(0.0); }"));
    ASSERT_TRUE(WriteFileText(dir.file("a.fsh"), "void main() { gl_FragColor = vec4(1.0); }"));
    ASSERT_TRUE(WriteFileText(dir.file("rooms/0.json"), R"({"rooms": [{"name": "rm_first"}], "header": {"window_width": 320}})"));
    ASSERT_TRUE(WriteFileText(dir.file("rooms/1.json"), R"({"rooms": [{"name": "rm_second"}]})"));
    ASSERT_TRUE(WriteFileText(files.file("beep.wav"), "RIFF....WAVE"));
    ASSERT_TRUE(WriteFileText(dir.file("sounds.json"), R"({"sounds": [{"name": "snd_beep", "file": "beep.wav"}, null],
        "fonts": [{"name": "fnt_ab", "file": "DejaVuSans.ttf", "size": 8, "first": 65, "last": 66}]})"));
    Writer w;
    std::string error;
    ASSERT_TRUE(sqdata::Description_LoadFiles({dir.file("game.json"), dir.file("rooms/0.json"), dir.file("rooms/1.json"),
                                               dir.file("sounds.json")},
                                              {files.path(), SQ_FONT_DIR}, w, error))
        << error;
    ASSERT_EQ(w.rooms.size(), 2u);
    EXPECT_EQ(*w.rooms[0]->name, "rm_first");
    EXPECT_EQ(*w.rooms[1]->name, "rm_second");
    EXPECT_EQ(*w.header.display_name, "Split");
    EXPECT_EQ(w.header.window_width, 320u);
    EXPECT_EQ(*w.shaders[0]->sources[2], "void main() { gl_Position = vec4(0.0); }");
    ASSERT_EQ(w.sounds.size(), 2u);
    EXPECT_EQ(w.sounds[0]->audio_index, 0);
    EXPECT_FALSE(w.sounds[1]);
    ASSERT_EQ(w.audio.size(), 1u);
    EXPECT_EQ(w.audio[0]->size(), 12u);
    ASSERT_EQ(w.fonts.size(), 1u);  // its file found in the second folder
    EXPECT_EQ(w.fonts[0]->glyphs.size(), 2u);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(w.Build(bytes, error)) << error;
    const std::string dump = DataFile_Dump(bytes);
    EXPECT_NE(dump.find("[0] \"snd_beep\", flags 101, file \"snd_beep.wav\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("[0] 12 bytes, WAV"), std::string::npos) << dump;

    // A plain value given twice, and a file no folder has, are errors that name them.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {{R"({"header": {"display_name": "Again"}})", ".header.display_name: given twice"},
                 {R"({"sounds": [{"name": "snd_gone", "file": "gone.wav"}]})", "sounds[0].file: cannot read gone.wav"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFileText(dir.file("extra.json"), c.json));
        Writer again;
        EXPECT_FALSE(sqdata::Description_LoadFiles({dir.file("game.json"), dir.file("extra.json")}, {}, again, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Generating the content again gives the same files, and building the data file from them (the
// fonts rasterised again) the same data file.
TEST(ContentBuild, GeneratorsAreDeterministic) {
    TempDir dir;
    ASSERT_TRUE(RunQuiet(std::string(SQ_SQGEN) + " " + dir.path() + " " + SQ_CODE_TABLE + " " + SQ_FONT_DIR + " " + SQ_CONTENT_DIR));
    size_t built = 0, again = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SQ_GENERATED)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(Bytes(entry.path().string()), Bytes(dir.file(name))) << name;
        built++;
    }
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        again++;
    EXPECT_EQ(built, again);
    std::string command = std::string(SQ_SQDATA) + " build -files " + dir.path() + " -files " + SQ_FONT_DIR;
    for (const std::string description : SQ_CONTENT_FILES) {
        const bool codeList = description.size() >= 10 && description.substr(description.size() - 10) == "/code.json";
        command += " " + (codeList ? dir.file("code.json") : description);
    }
    ASSERT_TRUE(RunQuiet(command + " " + dir.file("game.ios")));
    EXPECT_EQ(Bytes(dir.file("game.ios")), Bytes(SQ_GAME_DATA));
}
