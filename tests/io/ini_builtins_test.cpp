// The ini builtins over the one current document.
#include "builtin_fixture.h"
#include "io/ini_builtins.h"

using IniBuiltins = BuiltinTest;

TEST_F(IniBuiltins, MissingFileIsCreatedOnCloseAfterAChange)
{
    Call("ini_open", "cfg/settings.ini");
    // A missing file opens as an empty document, so the read falls back to the default.
    EXPECT_EQ(Str("ini_read_string", "Main", "Name", "none"), "none");
    Call("ini_write_string", "Main", "Name", "Spory Quon");
    Call("ini_write_real", "Main", "Volume", 1.0);
    EXPECT_EQ(Num("ini_key_exists", "Main", "Volume"), 1);
    EXPECT_EQ(Num("ini_section_exists", "Other"), 0);
    EXPECT_FALSE(Exists(Save("cfg/settings.ini")));
    std::string text = Str("ini_close");
    // New keys go to the front of their section, so Volume, written second, comes out first.
    // ini_write_real stores six decimals, which turns 1.0 into "1.000000".
    EXPECT_EQ(text, "[Main]\r\nVolume=\"1.000000\"\r\nName=\"Spory Quon\"\r\n");
    EXPECT_EQ(ReadFileText(Save("cfg/settings.ini")), text);

    // Only reads: nothing written, the text still returned.
    std::filesystem::remove(Save("cfg/settings.ini"));
    // With the save copy removed, the packaged file in the program folder is the one that gets
    // read.
    Put(Program("cfg/settings.ini"), "[Main]\r\nVolume=5\r\nLabel=12abc\r\nWord=abc\r\n");
    Call("ini_open", "cfg/settings.ini");
    EXPECT_EQ(Num("ini_read_real", "Main", "Volume", 0.0), 5);
    EXPECT_EQ(Num("ini_read_real", "Main", "Label", 0.0), 12);
    // The default is used only when the key is missing. "12abc" gives its leading 12, while "abc"
    // has no leading number and gives 0, not 7.
    EXPECT_EQ(Num("ini_read_real", "Main", "Word", 7.0), 0);
    EXPECT_EQ(Num("ini_read_real", "Main", "Missing", 7.0), 7);
    EXPECT_EQ(Str("ini_read_string", "Main", "Missing", 3.0), "3");
    // A numeric default is turned into text: whole numbers without decimals, others with two, so
    // 3.0 gives "3" and 2.5 gives "2.50".
    EXPECT_EQ(Str("ini_read_string", "Main", "Missing", 2.5), "2.50");
    EXPECT_EQ(Str("ini_close"), "[Main]\r\nWord=\"abc\"\r\nLabel=\"12abc\"\r\nVolume=\"5\"\r\n");
    EXPECT_FALSE(Exists(Save("cfg/settings.ini")));

    // A change goes to a copy in the save area; the next open reads the copy.
    Call("ini_open", "cfg/settings.ini");
    Call("ini_key_delete", "Main", "Word");
    // Opening a second document flushes the first at that moment.
    Call("ini_open", "second.ini");
    EXPECT_EQ(ReadFileText(Program("cfg/settings.ini")), "[Main]\r\nVolume=5\r\nLabel=12abc\r\nWord=abc\r\n");
    EXPECT_EQ(ReadFileText(Save("cfg/settings.ini")), "[Main]\r\nLabel=\"12abc\"\r\nVolume=\"5\"\r\n");
    Call("ini_open", "cfg/settings.ini");
    EXPECT_EQ(Num("ini_key_exists", "Main", "Word"), 0);
    // Deleting the only section empties the document. The command write below then flushes it at
    // once, leaving an empty file in the save area and the document open.
    Call("ini_section_delete", "Main");
    Call("ini_write_string", "SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW");
    EXPECT_EQ(ReadFileText(Save("cfg/settings.ini")), "");
    EXPECT_NE(Ini_Current(), nullptr);  // still open
}

TEST_F(IniBuiltins, TextDocumentsAreNeverWritten)
{
    Call("ini_open_from_string", "[A]\r\nx=1\r\ny = 'two' \r\n[B]\r\nz=3\r\n");
    EXPECT_EQ(Str("ini_read_string", "A", "y", ""), "two");
    Call("ini_write_string", "B", "w", 4.0);
    // Reading reverses the order of sections and keys, so B precedes A. w was added last and leads
    // its section, and 4.0 passed to ini_write_string is stored as "4", unlike the six decimals of
    // ini_write_real.
    EXPECT_EQ(Str("ini_close"), "[B]\r\nw=\"4\"\r\nz=\"3\"\r\n[A]\r\ny=\"two\"\r\nx=\"1\"\r\n");
    EXPECT_EQ(Str("ini_close"), "");  // nothing open

    Call("ini_open_from_string", 7.0);  // not a string: an empty document
    Call("ini_write_string", 3.0, "k", "v");  // a section that is no text stores nothing
    EXPECT_EQ(Str("ini_close"), "");
}

TEST_F(IniBuiltins, UseWithoutADocumentIsReported)
{
    struct Case {
        const char* builtin;
        std::vector<BuiltinArg> args;
        const char* message;
    } cases[] = {
        {"ini_read_string", {"a", "b", "c"}, "Trying to read from undefined INI file"},
        {"ini_key_exists", {"a", "b"}, "Trying to read from undefined INI file"},
        {"ini_section_exists", {"a"}, "Trying to read from undefined INI file"},
        {"ini_write_string", {"a", "b", "c"}, "Trying to read from undefined INI file"},
        {"ini_write_real", {"a", "b", 1.0}, "Trying to read from undefined INI file"},
        {"ini_key_delete", {"a", "b"}, "Trying to change undefined INI file"},
        {"ini_section_delete", {"a"}, "Trying to change undefined INI file"},
    };
    for (const Case& c : cases) {
        // Several rows expect the same message, so without clearing, one left by an earlier row
        // could satisfy a later check.
        errors_.Clear();
        Val r = Builtin_Call(c.builtin, c.args);
        EXPECT_TRUE(errors_.Contains(c.message)) << c.builtin;
        EXPECT_EQ(rvalue_kind(&r.v), VALUE_UNDEFINED) << c.builtin;
    }
    errors_.Clear();
    // Kept out of the table because it reports the same error but returns the caller's default,
    // not undefined.
    EXPECT_EQ(Num("ini_read_real", "a", "b", 4.5), 4.5);
    EXPECT_TRUE(errors_.Contains("Trying to read from undefined INI file"));
    EXPECT_EQ(ini_read_real_native("a", "b", 2.0), 2.0);
}

// The game folder above the save area (runner and data file in the home folder, saves under
// ~/.local/share): the game's own save pattern finds its file again, and mapping a mapped
// path changes nothing.
TEST_F(IniBuiltins, SavePatternWithTheGameFolderAboveTheSaveArea)
{
    const std::string home = Tmp("home/");
    ScopedEnv xdg("XDG_DATA_HOME", (home + ".local/share").c_str());
    // The reset follows the change of XDG_DATA_HOME, so the save directory asked for below is the
    // one under the temporary home.
    SaveArea_Reset();
    SaveArea_SetProgramDirectory(home.c_str());
    const std::string save = SaveArea_SaveDirectory();
    // The rest of the test depends on this: the save directory must begin with the program
    // folder's path, meaning it lies inside it.
    ASSERT_EQ(save.compare(0, home.size(), home), 0) << save;

    Call("ini_open", "savedata.ini");
    Call("ini_write_real", "Progress", "Level", 12.0);
    Call("ini_close");
    EXPECT_TRUE(Exists(save + "savedata.ini"));
    EXPECT_EQ(Num("file_exists", "savedata.ini"), 1);
    Call("ini_open", "savedata.ini");
    EXPECT_EQ(Num("ini_read_real", "Progress", "Level", 0.0), 12);
    Call("ini_close");

    char once[SAVE_PATH_MAX], twice[SAVE_PATH_MAX];
    ASSERT_TRUE(MapSavePath(once, "cfg/savedata.ini"));
    // The input is now a full path that lies in the save area and also below the program folder.
    // Treating it as a program file would nest it in the save area a second time.
    ASSERT_TRUE(MapSavePath(twice, once));
    EXPECT_STREQ(twice, once);
    EXPECT_EQ(std::string(once), save + "cfg/savedata.ini");
}
