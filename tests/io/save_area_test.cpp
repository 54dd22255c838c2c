// File-name mapping to the save area and the packaged files, hostile names, allow lists,
// link escapes and whole-file access.
#include "core/mem.h"
#include "io/whole_file.h"
#include "io_fixture.h"

#include <filesystem>

using SaveAreaTest = IoTest;

// Each name goes through both mappings, and an empty expected path means that the mapping must
// refuse it. The two results are independent: a name can be writable but not readable, as the
// write-list rows show, or the reverse.
TEST_F(SaveAreaTest, NamesMapToSaveAndReadPaths)
{
    // The last argument separates a folder entry (true) from a single file (false). A file entry
    // admits exactly that path, so chosen-save.txt.bak stays refused. The folders are given once
    // without and once with a trailing slash, and both forms must stop at a separator.
    FileAccessList_Add(&g_FileWriteList, Tmp("open").c_str(), true);
    FileAccessList_Add(&g_FileWriteList, Tmp("chosen-save.txt").c_str(), false);
    FileAccessList_Add(&g_FileReadList, Tmp("picked.txt").c_str(), false);
    FileAccessList_Add(&g_FileReadList, Tmp("shared/").c_str(), true);
    const std::string S = save_, P = program_, T = tmp_.path() + "/";
    // The save directory ends in a slash. Dropping it lets the table build a sibling such as
    // "<save>-evil/x", which a plain text prefix test would wrongly take for a path inside.
    const std::string saveNoSlash = S.substr(0, S.size() - 1);

    // Saves keep the spelling of the name apart from its separators and dot parts, while packaged
    // names are also lower-cased with spaces turned into underscores: "Levels\Big Map.txt" saves
    // as Levels/Big Map.txt but reads as levels/big_map.txt. A full path into the program folder
    // loses that prefix first and is then mapped like a relative name. The name of SAVE_PATH_MAX
    // letters cannot fit, since its terminator alone would overrun the buffer.
    struct Case {
        std::string name, save, read;
    } cases[] = {
        {"Save 1.ini", S + "Save 1.ini", P + "save_1.ini"},
        {"Levels\\Big Map.txt", S + "Levels/Big Map.txt", P + "levels/big_map.txt"},
        {"a\\b.txt", S + "a/b.txt", P + "a/b.txt"},
        {"a/./b//c/", S + "a/b/c", P + "a/b/c"},
        {"a/../b.txt", S + "b.txt", P + "b.txt"},
        {P + "Data/My Level.TXT", S + "Data/My Level.TXT", P + "data/my_level.txt"},
        {S + "a.txt", S + "a.txt", ""},
        // Hostile names: climbing out, absolute paths elsewhere, look-alike prefixes.
        {"../x.txt", "", ""},
        {"..\\..\\x", "", ""},
        {"a/../../x", "", ""},
        {"a\\..\\..\\..\\etc\\passwd", "", ""},
        {"/etc/passwd", "", ""},
        {"~/x.txt", "", ""},
        {saveNoSlash + "-evil/x", "", ""},
        {P.substr(0, P.size() - 1) + "-evil/x", "", ""},
        {saveNoSlash, "", ""},
        {".", "", ""},
        {"", "", ""},
        {std::string(SAVE_PATH_MAX, 'a'), "", ""},
        // Allow lists: folder entries admit the folder and below, at a separator only.
        {T + "open/f.txt", T + "open/f.txt", ""},
        {T + "open", T + "open", ""},
        {T + "open-evil/f.txt", "", ""},
        {T + "openx", "", ""},
        {T + "chosen-save.txt", T + "chosen-save.txt", ""},
        {T + "chosen-save.txt.bak", "", ""},
        {T + "picked.txt", "", T + "picked.txt"},
        {T + "picked.txt2", "", ""},
        {T + "shared/a/b", "", T + "shared/a/b"},
        {T + "shared2/a", "", ""},
    };
    for (const Case& c : cases) {
        char save[SAVE_PATH_MAX], read[SAVE_PATH_MAX];
        // The return value and the text are checked separately, because a refusal must also leave
        // the buffer as an empty string.
        EXPECT_EQ(MapSavePath(save, c.name.c_str()), !c.save.empty()) << c.name;
        EXPECT_EQ(save, c.save) << c.name;
        EXPECT_EQ(MapReadPath(read, c.name.c_str()), !c.read.empty()) << c.name;
        EXPECT_EQ(read, c.read) << c.name;
    }
    char out[SAVE_PATH_MAX];
    EXPECT_FALSE(MapSavePath(out, nullptr));
    EXPECT_STREQ(out, "");
    // The length is passed explicitly so that the zero byte in the middle is seen; read as a C
    // string, the name would end after "a".
    EXPECT_FALSE(SaveArea_NameIsValid("a\0b", 3));
    EXPECT_TRUE(SaveArea_NameIsValid("ab", 2));
}

// A package's game (its folder in the save area's package folder, which every package start
// empties) saves into the save area itself and reads its packaged files from its folder; a game
// folder elsewhere in the save area keeps its saves beside it, as it always did.
TEST_F(SaveAreaTest, APackagesGameSavesIntoTheSaveAreaItself)
{
    const std::string S = save_, assets = S + "game/assets/";
    // The rows below rest on this folder, which is given without a trailing slash.
    ASSERT_EQ(SaveArea_PackageFolder(), S + "game");
    // "gamer/" starts with the same letters as the package folder but is a different folder, so
    // its saves stay in it. From game/assets/, "../x.sav" climbs to game/x.sav, which is still in
    // the save area and may be written, but it lies outside the program folder and has no read
    // path.
    struct Case {
        std::string folder, name, save, read;
    } cases[] = {
        {assets, "keep.sav", S + "keep.sav", assets + "keep.sav"},
        {assets, "Saves/Slot 1.ini", S + "Saves/Slot 1.ini", assets + "saves/slot_1.ini"},
        {assets, assets + "keep.sav", S + "keep.sav", assets + "keep.sav"},  // working_directory + name
        {assets, S + "keep.sav", S + "keep.sav", ""},                         // mapped again: the same
        {assets, "../x.sav", S + "game/x.sav", ""},  // outside its folder: as any path in the save area
        {S + "game/", "keep.sav", S + "keep.sav", S + "game/keep.sav"},
        {S + "mods/", "keep.sav", S + "mods/keep.sav", S + "mods/keep.sav"},
        {S + "gamer/", "keep.sav", S + "gamer/keep.sav", S + "gamer/keep.sav"},
        {program_, "keep.sav", S + "keep.sav", program_ + "keep.sav"},
    };
    for (const Case& c : cases) {
        // Both mappings depend on the program folder, so it is set before either is called for the
        // row.
        SaveArea_SetProgramDirectory(c.folder.c_str());
        char save[SAVE_PATH_MAX], read[SAVE_PATH_MAX];
        EXPECT_EQ(MapSavePath(save, c.name.c_str()), !c.save.empty()) << c.folder << " " << c.name;
        EXPECT_EQ(save, c.save) << c.folder << " " << c.name;
        EXPECT_EQ(MapReadPath(read, c.name.c_str()), !c.read.empty()) << c.folder << " " << c.name;
        EXPECT_EQ(read, c.read) << c.folder << " " << c.name;
    }
}

TEST_F(SaveAreaTest, ExactCasePackagedFileIsFoundWhenNoLowerCaseOneExists)
{
    // Only the mixed-case file exists at first, so the lookup falls back to the exact spelling.
    // Once the lower-case file is added, it wins for the same name. This needs a file system that
    // tells case apart.
    Put(Program("Maps/Big.txt"), "x");
    char read[SAVE_PATH_MAX];
    ASSERT_TRUE(MapReadPath(read, "Maps/Big.txt"));
    EXPECT_EQ(read, Program("Maps/Big.txt"));
    Put(Program("maps/big.txt"), "y");
    ASSERT_TRUE(MapReadPath(read, "Maps/Big.txt"));
    EXPECT_EQ(read, Program("maps/big.txt"));
}

TEST_F(SaveAreaTest, WritesCannotLeaveTheSaveAreaThroughLinks)
{
    std::filesystem::create_directories(Tmp("outside"));
    Put(Tmp("outside/victim.txt"), "keep");
    // Three links cover the cases: a folder link leading out, a file link leading out, and a
    // folder link that stays inside and must keep working.
    std::filesystem::create_directory_symlink(Tmp("outside"), Save("link"));
    std::filesystem::create_symlink(Tmp("outside/victim.txt"), Save("victim.txt"));
    std::filesystem::create_directories(Save("inside"));
    std::filesystem::create_directory_symlink(Save("inside"), Save("innerlink"));

    char path[SAVE_PATH_MAX];
    EXPECT_TRUE(MapSavePath(path, "link/new.txt"));  // the name itself is fine...
    EXPECT_FALSE(SaveArea_MapForWrite(path, "link/new.txt"));  // ...where it leads is not
    // The folder "deeper" does not exist, so the refusal has to come from the part of the path
    // that does, the link above it.
    EXPECT_FALSE(SaveArea_MapForWrite(path, "link/deeper/new.txt"));
    EXPECT_FALSE(SaveArea_MapForWrite(path, "victim.txt"));
    EXPECT_TRUE(SaveArea_MapForWrite(path, "innerlink/new.txt"));
    // Folders that do not exist yet are no reason to refuse a write.
    EXPECT_TRUE(SaveArea_MapForWrite(path, "fresh/folders/new.txt"));

    EXPECT_FALSE(WriteSaveFile("link/new.txt", "x", 1));
    EXPECT_FALSE(WriteSaveFile("victim.txt", "x", 1));
    EXPECT_FALSE(DeleteSaveFile("link/victim.txt"));
    EXPECT_FALSE(Exists(Tmp("outside/new.txt")));
    // The unchanged text shows that neither the write through the file link nor the delete through
    // the folder link reached the target.
    EXPECT_EQ(ReadFileText(Tmp("outside/victim.txt")), "keep");
}

TEST_F(SaveAreaTest, WholeFilesAreReadWrittenAndReplacedInOnePiece)
{
    ASSERT_TRUE(WriteSaveFile("deep/er/f.bin", "abc", 3));
    EXPECT_EQ(ReadFileText(Save("deep/er/f.bin")), "abc");
    // The second text is shorter on purpose: writing over the old bytes without replacing the file
    // would leave "xyc".
    ASSERT_TRUE(WriteSaveFile("deep/er/f.bin", "xy", 2));
    EXPECT_EQ(ReadFileText(Save("deep/er/f.bin")), "xy");
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(Save("deep/er"))) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);  // no temporary file left beside it

    // Starting at -1 shows that the call really stores the length. The returned block belongs to
    // the caller, who releases it with MemFree.
    int length = -1;
    char* data = static_cast<char*>(ReadSaveFile("deep/er/f.bin", &length));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(std::string(data, 2), "xy");
    MemFree(data);

    Put(Save("empty"), "");
    data = static_cast<char*>(ReadSaveFile("empty", &length));
    // An empty file must differ from a missing one, which gives a null pointer.
    ASSERT_NE(data, nullptr);  // a 1-byte zero block
    EXPECT_EQ(length, 0);
    EXPECT_EQ(data[0], 0);
    MemFree(data);

    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadSaveFile("missing", &length), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("filename is " + Save("missing")), std::string::npos);

    Put(Program("pack.txt"), "packed");
    // The capital letter is folded to find pack.txt in the program folder, while the save-area
    // check does not look there.
    EXPECT_TRUE(BundleFileExists("Pack.txt"));
    EXPECT_FALSE(SaveFileExists("pack.txt"));
    data = static_cast<char*>(ReadBundleFile("pack.txt", &length));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, length), "packed");
    MemFree(data);

    EXPECT_FALSE(WriteSaveFile("../escape.txt", "x", 1));
    EXPECT_FALSE(Exists(tmp_.path() + "/game/../escape.txt"));
    EXPECT_TRUE(DeleteSaveFile("deep/er/f.bin"));
    // The second delete fails because the file is already gone.
    EXPECT_FALSE(DeleteSaveFile("deep/er/f.bin"));
    EXPECT_FALSE(DeleteSaveFile("pack.txt"));  // packaged files are never deleted
    EXPECT_TRUE(Exists(Program("pack.txt")));
}

TEST_F(SaveAreaTest, SaveAreaIsCreatedPrivate)
{
    EXPECT_EQ(save_, tmp_.path() + "/xdg/com.tavogames.sporyquon/");
    // Nothing in the test creates this folder, so the calls in the fixture's constructor must have
    // done so. The mask keeps just the read, write and execute bits, which must be those of the
    // owner alone (0700).
    EXPECT_EQ(std::filesystem::status(save_).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_EQ(SaveArea_WorkingDirectory(), program_);
}
