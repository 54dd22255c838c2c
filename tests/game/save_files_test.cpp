// tests/game/save_files_test.cpp: the game's saves on a hostile disk, over the game's own data
// file: every unusable save path (a folder, FIFO, dangling link or link out of the area in a
// save's place, a read-only, full or unmakeable save area) at every moment that reads or writes
// the saves (game start, a new slot, a level finish, a settings change) ends no game, leaves the
// other saves as they were and is told once; a damaged save is kept as <name>.bad before it is
// written again; a second copy of the game saves nothing; and a kill at any write of a level
// finish or of a new slot leaves no half-done save and no temporary file after the next start.
#include "game_fixture.h"

#include "core/error.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "io/base64.h"
#include "io/save_area.h"
#include "object/instance.h"
#include "platform/files.h"
#include "runner/room_switch.h"
#include "scripts/save/save_notice.h"
#include "scripts/settings/settings_read.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
const char* const kTemp = "Spory_Quon_Temp";
std::string Slot(int n) { return "Spory_Quon_Save_" + std::to_string(n); }

// The base64 line the game keeps an ini text as.
std::string Encoded(const std::string& ini)
{
    std::string line(Base64_EncodedSize(ini.size()), '\0');
    Base64Encode(ini.data(), ini.size(), line.data());
    return line.c_str();
}

// What stands at a path: a file's bytes, else the kind of thing.
std::string Contents(const std::string& path)
{
    switch (Platform_PathKind(path.c_str())) {
    case PATH_NONE: return "<none>";
    case PATH_FOLDER: return "<folder>";
    case PATH_SPECIAL: return "<fifo>";
    case PATH_LINK: return "<link>";
    case PATH_FILE: break;
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether a save file's text is one base64 line of an ini document the game wrote.
bool Whole(const std::string& line)
{
    std::vector<uint8_t> bytes(line.size() + 1);
    const size_t n = Base64Decode(line.c_str(), bytes.size(), bytes.data(), false);
    const std::string ini(bytes.begin(), bytes.begin() + std::min(n, bytes.size()));
    return line.find('\n') == std::string::npos && !ini.empty() && ini.front() == '[' && ini.back() == '\n';
}

// The ini text of a save file's line.
std::string Decoded(const std::string& line)
{
    std::vector<uint8_t> bytes(line.size() + 1);
    const size_t n = Base64Decode(line.c_str(), bytes.size(), bytes.data(), false);
    return std::string(bytes.begin(), bytes.begin() + std::min(n, bytes.size()));
}

// The names in a folder that an interrupted write leaves (<name>.tmp<pid>-<n>).
std::vector<std::string> TempFiles(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".tmp") != std::string::npos)
            out.push_back(e.path().filename().string());
    return out;
}
}  // namespace

class SaveFiles : public GameTest {
protected:
    void TearDown() override
    {
        Platform_SetWriteFault(0);
        GameTest::TearDown();
    }

public:
    // The game's data file; the save area with the language, save 1 as the last used save,
    // saves 1, 2 and 4 named, written before before() runs; then the game starts.
    void Start(const std::function<void()>& before = {})
    {
        std::ifstream in(SQ_GAME_DATA, std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
        ASSERT_TRUE(LoadGameBytes(file));
        Record("surface_resize");
        dir_ = SaveArea_SaveDirectory();
        program_ = SaveArea_ProgramDirectory();
        Put(kTemp, Encoded("[Main]\r\nLast_Used_Save=\"1\"\r\nLang=\"0\"\r\n"));
        for (int n : {1, 2, 4})
            Put(Slot(n), Encoded("[Settings]\r\nName=\"Save " + std::to_string(n) + "\"\r\n[Main]\r\n" +
                                 kGameBundleId + "=\"1\"\r\n"));
        if (before)
            before();
        ASSERT_TRUE(StartGame());
        Frames(1);  // the controller's first step sizes the drawing area (the dialogs' layout needs it)
    }
    // The game and its link record freed, for a Start of another session in the same test.
    void Stop()
    {
        Restart();
        UseLink(nullptr);
    }
    // A save-area file's bytes, written directly.
    void Put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(dir_ + name, std::ios::binary) << bytes;
    }
    std::string Path(const std::string& name) const { return dir_ + name; }
    // The save area opened again as another process would open it (after a SaveArea_Reset).
    void ReopenArea() const
    {
        SaveArea_Reset();
        SaveArea_SetProgramDirectory(program_.c_str());
        SaveArea_SaveDirectory();
    }

    // The moments that reach the saves.
    // Save 3 named: the naming room's Finish.
    void NewSlot()
    {
        SetGlobal(gv::user, 0);
        SetGlobal(gv::userNew, 3);
        SetGlobal(gv::from_settings, 0);
        SwitchRoom(kRoomNameSaveFile);
        QXObjectBase* finish = nullptr;
        Game_With(kObjButton, self, self, [&finish](QXObjectBase* b, QXObjectBase*) {
            if (ValueText(Game_Instance(b, iv::text)) == "Finish")
                finish = b;
        });
        ASSERT_NE(finish, nullptr);
        rvalue_set_real(Game_Instance(finish, iv::pressed), 1);
        cll_Object_obj_button_Other_10(finish, finish);
        SetGlobal(gv::pause_for_transition, 0);  // the fade to the main menu is not played
        SetGlobal(gv::pause, 0);
    }
    // Level 3 finished by save 1's player: 7 jumps in 12.5 s, 20 s of play.
    void LevelFinish()
    {
        SetGlobal(gv::user, 1);
        const double id = Game_NativeReal(bn::instance_create, self, self, {0, 0, double(kObjHud)});
        QXObjectBase* hud = nullptr;
        Game_With(int32_t(id), self, self, [&hud](QXObjectBase* h, QXObjectBase*) { hud = h; });
        ASSERT_NE(hud, nullptr);
        for (auto [slot, v] : {std::pair{iv::level, 3.0}, {iv::jump_count, 7.0}, {iv::level_time, 12.5}, {iv::level_time_2, 20.0}})
            rvalue_set_real(Game_Instance(hud, slot), v);
        cll_Object_obj_hud_Alarm_1(hud, hud);
    }
    // Save 1's music volume stepped up.
    void SettingsChange()
    {
        SetGlobal(gv::user, 1);
        rvalue_set_real(self->SlotCell(iv::value), 50);
        CallText(cll_Script_scr_volume_setting_changed, {GlobalText(gv::str_music_vol), "10"});
    }

    std::string dir_, program_;
};

// The save-area states by moment: no runtime error, every other save as it was, the player told
// once (and not again when the moment comes back).
TEST_F(SaveFiles, UnusableSavePathsByMoment)
{
    enum Where { kSlot, kTempFile, kArea };
    struct State {
        const char* name;
        Where where;
        std::function<void(SaveFiles&, const std::string& path)> apply;
    };
    const auto replace = [](const std::string& p) {
        std::error_code ec;
        fs::remove(p, ec);
    };
    const std::vector<State> states = {
        {"folder", kSlot, [&](SaveFiles&, const std::string& p) { replace(p); fs::create_directory(p); }},
        {"fifo", kSlot, [&](SaveFiles&, const std::string& p) { replace(p); mkfifo(p.c_str(), 0600); }},
        {"dangling link", kSlot, [&](SaveFiles&, const std::string& p) { replace(p); fs::create_symlink("/nonexistent/x", p); }},
        {"link outside", kSlot, [&](SaveFiles& t, const std::string& p) {
             replace(p);
             std::ofstream(t.dir_ + "../outside.txt") << "not the game's";
             fs::create_symlink(t.dir_ + "../outside.txt", p);
         }},
        {"temp folder", kTempFile, [&](SaveFiles&, const std::string& p) { replace(p); fs::create_directory(p); }},
        {"temp fifo", kTempFile, [&](SaveFiles&, const std::string& p) { replace(p); mkfifo(p.c_str(), 0600); }},
        {"read-only area", kArea, [](SaveFiles&, const std::string&) { Platform_SetWriteFault(EROFS); }},
        {"full area", kArea, [](SaveFiles&, const std::string&) { Platform_SetWriteFault(ENOSPC); }},
        {"area that can't be made", kArea, [](SaveFiles& t, const std::string&) {
             std::ofstream(t.dir_ + "../blocked") << "a file";
             setenv("XDG_DATA_HOME", (t.dir_ + "../blocked").c_str(), 1);
             SaveArea_Reset();
             SaveArea_SetProgramDirectory(t.program_.c_str());
         }},
    };
    struct Moment {
        const char* name;
        int slot;  // the save it reaches
        void (SaveFiles::*run)();
    };
    const Moment moments[] = {{"game start", 1, nullptr},
                              {"new slot", 3, &SaveFiles::NewSlot},
                              {"level finish", 1, &SaveFiles::LevelFinish},
                              {"settings change", 1, &SaveFiles::SettingsChange}};
    const std::string xdg = std::getenv("XDG_DATA_HOME");
    for (const Moment& m : moments)
        for (const State& s : states) {
            if (s.where == kTempFile && m.run)
                continue;  // the temporary file is read at game start only
            SCOPED_TRACE(std::string(s.name) + " at " + m.name);
            Stop();
            setenv("XDG_DATA_HOME", xdg.c_str(), 1);
            SaveArea_Reset();
            fs::remove_all(xdg);
            const std::string target = s.where == kTempFile ? kTemp : Slot(m.slot);
            std::map<std::string, std::string> before;
            std::string targetBefore;
            // Every save as it stands just before the state comes about and the moment comes.
            const auto snapshot = [&] {
                for (const std::string& name : {std::string(kTemp), Slot(1), Slot(2), Slot(3), Slot(4)})
                    before[name] = Contents(dir_ + name);
                targetBefore = before[target];
                before.erase(target);
            };
            Start([&] {
                if (!m.run) {
                    snapshot();
                    s.apply(*this, Path(target));
                }
            });
            if (HasFatalFailure())
                return;
            const std::string dir = dir_;
            if (m.run) {
                ASSERT_TRUE(SaveNotice_Queued().empty());
                snapshot();
                s.apply(*this, Path(target));
                (this->*m.run)();
                (this->*m.run)();  // again: nothing more is told
            }
            EXPECT_FALSE(Error_GetOccurred()) << Error_GetLastError();
            const auto told = SaveNotice_Queued();
            ASSERT_EQ(told.size(), 1u);
            EXPECT_FALSE(told[0].second);
            for (const auto& [name, bytes] : before)
                EXPECT_EQ(Contents(dir + name), bytes) << name;
            if (s.where != kArea) {
                EXPECT_EQ(Contents(dir + target).substr(0, 1), "<") << "what stood there stays";
            } else {
                EXPECT_EQ(Contents(dir + target), targetBefore) << told[0].first;
                if (m.slot == 3) {
                    EXPECT_EQ(targetBefore, "<none>") << "no empty save is left";
                }
            }
            EXPECT_TRUE(TempFiles(dir).empty());
            Platform_SetWriteFault(0);
        }
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
}

// What the player reads: the file or folder and the reason, in the player's language.
TEST_F(SaveFiles, NoticesNameTheFileAndTheReason)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    fs::remove(Path(Slot(1)));
    fs::create_directory(Path(Slot(1)));
    LevelFinish();
    ASSERT_EQ(SaveNotice_Queued().size(), 1u);
    EXPECT_EQ(SaveNotice_Queued()[0].first,
              "The save file " + Path(Slot(1)) + " can't be used (a folder stands in its place): the game goes on without it.");
    SetGlobal(gv::is_spanish, 1);
    EXPECT_EQ(SaveNotice_Queued()[0].first,
              "No se puede usar el archivo guardado " + Path(Slot(1)) + " (hay una carpeta en su lugar): el juego sigue sin él.");
    SetGlobal(gv::is_spanish, 0);
    Platform_SetWriteFault(ENOSPC);
    SettingsChange();  // another file's failure is told once a session
    fs::remove(Path(Slot(1)));
    SetGlobal(gv::user, 2);
    rvalue_set_real(self->SlotCell(iv::value), 50);
    CallText(cll_Script_scr_volume_setting_changed, {GlobalText(gv::str_music_vol), "10"});
    CallText(cll_Script_scr_volume_setting_changed, {GlobalText(gv::str_music_vol), "10"});
    ASSERT_EQ(SaveNotice_Queued().size(), 2u);
    EXPECT_EQ(SaveNotice_Queued()[1].first,
              "Progress could not be saved to " + dir_.substr(0, dir_.size() - 1) + ": the disk is full");
}

// A write that fails in the middle of a session (the save area full once the game runs): save
// 1's player goes from the level select into 1-1, whose record can't be written. The player is
// told in the level as the start-up notices are told, the banner drawn over it; once (a later
// failure says nothing more); and the save stays whole as it was, with no temporary file left.
TEST_F(SaveFiles, AWriteFailingLaterInTheSessionIsToldInTheLevel)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    SetGlobal(gv::user, 1);
    SwitchRoom(kRoomLevelSelect1);
    Frames(2);
    ASSERT_TRUE(SaveNotice_Queued().empty());
    const std::string before = Contents(Path(Slot(1)));
    Platform_SetWriteFault(ENOSPC);
    GameValue level{double(kRoomFirstLevel)};
    Game_Script(cll_Script_room_goto_2, self, self, {level.p()});
    for (int i = 0; i < 300 && Run_RoomIndex() != kRoomFirstLevel; ++i)
        Frames(1);
    ASSERT_EQ(Run_RoomIndex(), kRoomFirstLevel);
    const auto told = SaveNotice_Queued();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, "Progress could not be saved to " + dir_.substr(0, dir_.size() - 1) + ": the disk is full");
    Record("draw_text_ext_transformed");
    Calls().clear();
    Frames(2);
    int drawn = 0;
    for (const RecordedCall& c : Calls())
        drawn += c.name == "draw_text_ext_transformed" && c.args.size() > 2 && c.args[2] == told[0].first;
    EXPECT_EQ(drawn, 2) << "the banner over each frame of the level";
    EXPECT_EQ(Contents(Path(Slot(1))), before);
    EXPECT_TRUE(TempFiles(dir_).empty());
    SettingsChange();
    EXPECT_EQ(SaveNotice_Queued().size(), 1u);
}

// Damaged saves: cut short, blank, random bytes, plain ini. Game start reads save 1 and writes it
// back: the original is kept whole as Spory_Quon_Save_1.bad first, the player is told on the
// save-slot screen, and the save written is whole. A later damage keeps its own copy.
TEST_F(SaveFiles, DamagedSavesAreKeptBeforeTheyAreWrittenAgain)
{
    const std::string good = Encoded("[Levels1]\r\n0=\"1\"\r\n[PlayTime1]\r\nTotal=\"4000\"\r\n[Settings]\r\nName=\"Ana\"\r\n");
    std::string random;
    for (int i = 0; i < 300; ++i)
        random.push_back(char((i * 73 + 11) % 256));
    const struct {
        const char* what;
        std::string bytes;
    } kCases[] = {
        {"cut", good.substr(0, good.size() - 6)},
        {"cut at a block", good.substr(0, 40)},
        {"blank", "\r\n\r\n"},
        {"random", random},
        {"plain ini", "[Levels1]\r\n0=1\r\n[PlayTime1]\r\nTotal=4000\r\n"},
    };
    const std::string xdg = std::getenv("XDG_DATA_HOME");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Stop();
        SaveArea_Reset();
        fs::remove_all(xdg);
        Start([&] { Put(Slot(1), c.bytes); });
        if (HasFatalFailure())
            return;
        EXPECT_FALSE(Error_GetOccurred()) << Error_GetLastError();
        EXPECT_EQ(Contents(Path(Slot(1) + ".bad")), c.bytes);
        EXPECT_TRUE(Whole(Contents(Path(Slot(1)))));
        const auto told = SaveNotice_Queued();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].second) << "told on the save-slot screen";
        EXPECT_NE(told[0].first.find(Slot(1) + ".bad"), std::string::npos) << told[0].first;
        // Written again (a settings change): no second copy.
        SettingsChange();
        EXPECT_EQ(Contents(Path(Slot(1) + ".bad")), c.bytes);
        EXPECT_EQ(Contents(Path(Slot(1) + ".bad2")), "<none>");
        EXPECT_EQ(SaveNotice_Queued().size(), 1u);
    }
    // A later damage of the same save, in another session: its own copy beside the first.
    Stop();
    ReopenArea();
    Start([&] { Put(Slot(1), "[Main]\r\nagain\r\n"); });
    EXPECT_EQ(Contents(Path(Slot(1) + ".bad")), kCases[std::size(kCases) - 1].bytes);
    EXPECT_EQ(Contents(Path(Slot(1) + ".bad2")), "[Main]\r\nagain\r\n");
    // Every numbered copy's name taken (.bad ... .bad999): the oldest of the kept copies is
    // replaced, the save written whole and the player told where the damaged one went.
    Stop();
    ReopenArea();
    const auto now = fs::file_time_type::clock::now();
    for (int n = 1; n <= 999; ++n) {
        const std::string copy = Slot(1) + ".bad" + (n > 1 ? std::to_string(n) : "");
        Put(copy, "copy " + std::to_string(n));
        fs::last_write_time(Path(copy), now - std::chrono::minutes(n == 4 ? 1000 : n));
    }
    Start([&] { Put(Slot(1), "[Main]\r\nonce more\r\n"); });
    EXPECT_EQ(Contents(Path(Slot(1) + ".bad4")), "[Main]\r\nonce more\r\n");
    EXPECT_EQ(Contents(Path(Slot(1) + ".bad5")), "copy 5");
    EXPECT_TRUE(Whole(Contents(Path(Slot(1)))));
    ASSERT_EQ(SaveNotice_Queued().size(), 1u);
    EXPECT_NE(SaveNotice_Queued()[0].first.find(Slot(1) + ".bad4"), std::string::npos) << SaveNotice_Queued()[0].first;
    // A save the game wrote, an empty file and a good line followed by more lines are whole.
    for (const std::string& bytes : {good, std::string(), good + "\n" + Encoded("[Main]\r\nx=1\r\n")}) {
        Stop();
        ReopenArea();
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().string().find(".bad") != std::string::npos)
                fs::remove(e.path());
        Start([&] { Put(Slot(1), bytes); });
        EXPECT_EQ(Contents(Path(Slot(1) + ".bad")), "<none>") << bytes;
        EXPECT_TRUE(SaveNotice_Queued().empty()) << bytes;
    }
}

// A field of view read from a save keeps to the slider's range; NaN takes the default.
TEST_F(SaveFiles, FieldOfViewKeepsToTheSlidersRange)
{
    const struct {
        const char* stored;
        double fov;
    } kCases[] = {{"1e308", kFovHighest}, {"-1e308", kFovLowest}, {"nan", 0}, {"1.5", 1.5}, {"-3", kFovLowest}};
    for (const auto& c : kCases) {
        Stop();
        ReopenArea();
        Start([&] { Put(Slot(1), Encoded(std::string("[Settings]\r\nFOV=\"") + c.stored + "\"\r\n")); });
        EXPECT_EQ(rvalue_real(Game_Global(gv::fov)), c.fov) << c.stored;
    }
}

// A second copy of the game on the same save area says so and saves nothing: a save the first
// copy deleted is not made again, a change writes nothing, the first copy's saves stay.
TEST_F(SaveFiles, ASecondCopyOfTheGameSavesNothing)
{
    int first = -1;
    Start([&] {
        SaveArea_Reset();
        bool busy = false;
        ASSERT_TRUE(Platform_LockFolder(dir_.c_str(), &first, &busy));
        SaveArea_SetProgramDirectory(program_.c_str());
    });
    const auto told = SaveNotice_Queued();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, "Another copy of the game is using the save folder " + dir_.substr(0, dir_.size() - 1) +
                                 ": this one does not save progress.");
    fs::remove(Path(Slot(1)));  // the first copy deletes save 1
    const std::string two = Contents(Path(Slot(2)));
    SettingsChange();
    NewSlot();
    LevelFinish();
    EXPECT_EQ(Contents(Path(Slot(1))), "<none>");
    EXPECT_EQ(Contents(Path(Slot(3))), "<none>");
    EXPECT_EQ(Contents(Path(Slot(2))), two);
    EXPECT_EQ(SaveNotice_Queued().size(), 1u);
    EXPECT_FALSE(Error_GetOccurred()) << Error_GetLastError();
    Platform_UnlockFolder(first);
}

// The process killed at each write of a level finish and of a new save (in a child process, as
// the write's temporary file is complete and before it replaces its target): after the next
// start no save is half-done and no temporary file is left.
TEST_F(SaveFiles, AKillAtAnyWriteLeavesNoHalfDoneSave)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const std::string saved = Contents(Path(Slot(1)));
    struct Case {
        const char* name;
        void (SaveFiles::*run)();
    };
    for (const Case& c : {Case{"level finish", &SaveFiles::LevelFinish}, Case{"new slot", &SaveFiles::NewSlot}}) {
        int kills = 0;
        for (int k = 1; k <= 8; ++k) {
            SCOPED_TRACE(std::string(c.name) + ", killed at write " + std::to_string(k));
            Put(Slot(1), saved);
            fs::remove(Path(Slot(3)));
            std::fflush(nullptr);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                Platform_SetKillAtWrite(k);
                (this->*c.run)();
                _exit(0);
            }
            int status = 0;
            for (int i = 0; i < 600 && waitpid(child, &status, WNOHANG) == 0; ++i)
                usleep(100000);
            if (waitpid(child, &status, WNOHANG) == 0) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                FAIL() << "the child did not end";
            }
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
            if (killed) {
                EXPECT_FALSE(TempFiles(dir_).empty()) << "the write was cut short";
            }
            ReopenArea();  // the next start
            EXPECT_TRUE(TempFiles(dir_).empty());
            const std::string one = Contents(Path(Slot(1)));
            ASSERT_TRUE(Whole(one));
            const std::string ini = Decoded(one);
            // The play time and the finish are written together, or neither.
            EXPECT_EQ(ini.find("[PlayTime1]") != std::string::npos, ini.find("[Levels1]") != std::string::npos) << ini;
            const std::string three = Contents(Path(Slot(3)));
            if (three != "<none>") {  // a new save is there whole: marker, name and settings
                ASSERT_TRUE(Whole(three)) << three;
                EXPECT_NE(Decoded(three).find("Name="), std::string::npos);
                EXPECT_NE(Decoded(three).find(kGameBundleId), std::string::npos);
                EXPECT_NE(Decoded(three).find("Fullscreen="), std::string::npos);
            }
            if (!killed)
                break;
            ++kills;
        }
        EXPECT_EQ(kills, 1) << c.name << ": the save is written once";
    }
}
