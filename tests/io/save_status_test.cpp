// tests/io/save_status_test.cpp: a hostile save area: what stands in a file's place is read
// without blocking and never written over, a failed write (a full or read-only disk, through
// the write path's test seam) is noted with its reason and leaves no trace, the save area's lock
// keeps a second instance from writing, interrupted writes' temporary files are cleared when
// the area opens, damaged files are kept under new names, and only a save file's first line is
// read.
#include "io_fixture.h"

#include "io/save_status.h"
#include "io/whole_file.h"
#include "core/mem.h"
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A process id that no process has (the highest ids are not handed out on a test machine).
long GonePid()
{
    for (long pid = 4194000; pid > 1000; --pid)
        if (kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            return pid;
    return 0;
}
}  // namespace

class SaveStatusTest : public IoTest {
protected:
    ~SaveStatusTest() override { Platform_SetWriteFault(0); }
};

// A folder, a FIFO, a dangling link and a link out of the area in a save file's place: reading
// answers at once (a FIFO would block an ordinary open for ever), the reader says why, and a
// write refuses to replace it and notes why.
TEST_F(SaveStatusTest, WhatStandsInAFilesPlaceIsReadWithoutBlockingAndNeverWrittenOver)
{
    Put(Tmp("outside.txt"), "not the game's");
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        SaveReason reason;
    } kCases[] = {
        {"folder", [](const std::string& p) { fs::create_directory(p); }, SAVE_FOLDER},
        {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, SAVE_SPECIAL},
        {"dangling link", [](const std::string& p) { fs::create_symlink("/nonexistent/save", p); }, SAVE_DANGLING},
        {"link outside", [this](const std::string& p) { fs::create_symlink(Tmp("outside.txt"), p); }, SAVE_OUTSIDE},
    };
    for (const auto& c : kCases) {
        const std::string name = std::string("save_") + c.what;
        c.make(Save(name));
        int length = -1;
        void* bytes = ReadSaveFile(name.c_str(), &length);
        if (c.reason != SAVE_OUTSIDE) {
            EXPECT_EQ(bytes, nullptr) << c.what;
        }
        MemFree(bytes);
        SaveFileHead head;
        ReadSaveFileHead(name.c_str(), 100, &head);
        EXPECT_EQ(head.state, c.reason) << c.what;
        EXPECT_EQ(head.line, "") << c.what;

        SaveStatus_TakeFailure(nullptr);
        EXPECT_FALSE(WriteSaveFile(name.c_str(), "x", 1)) << c.what;
        SaveProblem why;
        ASSERT_TRUE(SaveStatus_TakeFailure(&why)) << c.what;
        EXPECT_EQ(why.reason, c.reason) << c.what;
        EXPECT_EQ(SaveStatus_Inspect(Save(name).c_str()), c.reason) << c.what;
    }
    EXPECT_EQ(ReadFileText(Tmp("outside.txt")), "not the game's");
    EXPECT_EQ(Names(save_), (std::vector<std::string>{"save_dangling link", "save_fifo", "save_folder",
                                                       "save_link outside"}));
}

// A full disk and a read-only one (the write path's seam, which works as root too): the write
// fails with the disk's reason, the old file is untouched, no temporary file is left, and a
// file that did not exist is not left behind empty.
TEST_F(SaveStatusTest, FailedWritesAreNotedAndLeaveNothingBehind)
{
    Put(Save("kept"), "old");
    const struct {
        int err;
        SaveReason reason;
    } kCases[] = {{ENOSPC, SAVE_FULL}, {EDQUOT, SAVE_FULL}, {EROFS, SAVE_READ_ONLY}, {EACCES, SAVE_READ_ONLY}};
    for (const auto& c : kCases) {
        Platform_SetWriteFault(c.err);
        for (const char* name : {"kept", "new"}) {
            SaveStatus_TakeFailure(nullptr);
            EXPECT_FALSE(WriteSaveFile(name, "new bytes", 9)) << c.err << " " << name;
            SaveProblem why;
            ASSERT_TRUE(SaveStatus_TakeFailure(&why)) << c.err;
            EXPECT_EQ(why.reason, c.reason) << c.err;
            EXPECT_EQ(why.err, c.err);
            EXPECT_EQ(why.path, Save(name));
        }
        EXPECT_EQ(ReadFileText(Save("kept")), "old");
        EXPECT_EQ(Names(save_), std::vector<std::string>{"kept"}) << c.err;
    }
    Platform_SetWriteFault(0);
    EXPECT_TRUE(WriteSaveFile("kept", "new", 3));
    EXPECT_FALSE(SaveStatus_TakeFailure(nullptr));
    EXPECT_EQ(ReadFileText(Save("kept")), "new");
}

// A second instance on the same save area: it reads, but writes, removes and renames nothing
// there, and says why; the first one's lock goes with its save area.
TEST_F(SaveStatusTest, ASecondInstanceWritesNothingIntoTheSaveArea)
{
    Put(Save("slot"), "mine");
    EXPECT_EQ(SaveArea_Problem().reason, SAVE_FINE);  // this instance holds the area
    int other = -1;
    bool busy = false;
    EXPECT_FALSE(Platform_LockFolder(save_.c_str(), &other, &busy));
    EXPECT_TRUE(busy);

    SaveArea_Reset();  // as if this were a second process starting while another holds the area
    ASSERT_TRUE(Platform_LockFolder(save_.c_str(), &other, &busy));
    SaveArea_SetProgramDirectory(program_.c_str());
    const SaveProblem area = SaveArea_Problem();
    EXPECT_EQ(area.reason, SAVE_LOCKED);
    EXPECT_EQ(area.path, save_);
    int length = 0;
    void* bytes = ReadSaveFile("slot", &length);
    EXPECT_EQ(std::string(static_cast<char*>(bytes), size_t(length)), "mine");
    MemFree(bytes);
    SaveStatus_TakeFailure(nullptr);
    EXPECT_FALSE(WriteSaveFile("slot", "theirs", 6));
    SaveProblem why;
    ASSERT_TRUE(SaveStatus_TakeFailure(&why));
    EXPECT_EQ(why.reason, SAVE_LOCKED);
    EXPECT_FALSE(DeleteSaveFile("slot"));
    EXPECT_EQ(ReadFileText(Save("slot")), "mine");

    Platform_UnlockFolder(other);  // the other instance ends
    SaveArea_Reset();
    SaveArea_SetProgramDirectory(program_.c_str());
    EXPECT_EQ(SaveArea_Problem().reason, SAVE_FINE);
    EXPECT_TRUE(WriteSaveFile("slot", "theirs", 6));
}

// A save area that can't be made (a file stands where its folder should be): nothing is
// written, and the reason names the folder.
TEST_F(SaveStatusTest, ASaveAreaThatCantBeMadeIsSaid)
{
    Put(Tmp("blocked"), "a file");
    ScopedEnv xdg("XDG_DATA_HOME", Tmp("blocked").c_str());
    SaveArea_Reset();
    SaveArea_SetProgramDirectory(program_.c_str());
    const SaveProblem area = SaveArea_Problem();
    EXPECT_EQ(area.reason, SAVE_NO_AREA);
    EXPECT_EQ(area.err, ENOTDIR);
    EXPECT_EQ(area.path, Tmp("blocked") + "/com.tavogames.sporyquon/");
    SaveStatus_TakeFailure(nullptr);
    EXPECT_FALSE(WriteSaveFile("slot", "x", 1));
    SaveProblem why;
    ASSERT_TRUE(SaveStatus_TakeFailure(&why));
    EXPECT_EQ(why.reason, SAVE_NO_AREA);
    SaveFileHead head;
    ReadSaveFileHead("slot", 100, &head);
    EXPECT_EQ(head.state, SAVE_NO_AREA);
}

// Opening the save area clears the temporary files of writes whose process is gone, in the save
// folder itself; those of a running process, other files and everything in sub-folders (the
// player's own, whatever their names) stay.
TEST_F(SaveStatusTest, InterruptedWritesAreClearedWhenTheAreaOpens)
{
    const long gone = GonePid();
    ASSERT_GT(gone, 0);
    const std::string stale = "slot.tmp" + std::to_string(gone) + "-0";
    const std::string live = "slot.tmp1-4";  // init runs for as long as the machine does
    for (const std::string& name : {stale, "sub/" + stale, live, std::string("slot"), std::string("notes.tmp")})
        Put(Save(name), "bytes");
    SaveArea_Reset();
    SaveArea_SetProgramDirectory(program_.c_str());
    SaveArea_SaveDirectory();
    EXPECT_EQ(Names(save_), (std::vector<std::string>{"notes.tmp", "slot", live, "sub"}));
    EXPECT_EQ(Names(Save("sub")), (std::vector<std::string>{stale}));
}

// A damaged file is copied under a name that is still free; once all kSaveCopiesKept are taken,
// over the oldest copy (a file), so the copies stay bounded. A copy that can't be made says why.
TEST_F(SaveStatusTest, CopiesKeepEveryEarlierCopy)
{
    Put(Save("slot"), "first damage");
    std::string kept;
    ASSERT_TRUE(KeepSaveFileCopy("slot", ".bad", &kept));
    EXPECT_EQ(kept, "slot.bad");
    Put(Save("slot"), "second damage");
    ASSERT_TRUE(KeepSaveFileCopy("slot", ".bad", &kept));
    EXPECT_EQ(kept, "slot.bad2");
    EXPECT_EQ(ReadFileText(Save("slot.bad")), "first damage");
    EXPECT_EQ(ReadFileText(Save("slot.bad2")), "second damage");
    EXPECT_FALSE(KeepSaveFileCopy("missing", ".bad", &kept));
    Platform_SetWriteFault(ENOSPC);
    EXPECT_FALSE(KeepSaveFileCopy("slot", ".bad", &kept));
    SaveProblem why;
    ASSERT_TRUE(SaveStatus_TakeFailure(&why));
    EXPECT_EQ(why.reason, SAVE_FULL);
    Platform_SetWriteFault(0);
    EXPECT_EQ(Names(save_), (std::vector<std::string>{"slot", "slot.bad", "slot.bad2"}));

    // Every name taken (the third copy the oldest, the first a folder): the oldest is replaced.
    ASSERT_EQ(kSaveCopiesKept, 5);
    const auto now = fs::file_time_type::clock::now();
    for (int n = 2; n <= 5; ++n) {
        const std::string copy = "slot.bad" + std::to_string(n);
        Put(Save(copy), copy);
        fs::last_write_time(Save(copy), now - std::chrono::hours(n == 3 ? 50 : 10 - n));
    }
    fs::remove(Save("slot.bad"));
    fs::create_directory(Save("slot.bad"));
    Put(Save("slot"), "third damage");
    ASSERT_TRUE(KeepSaveFileCopy("slot", ".bad", &kept));
    EXPECT_EQ(kept, "slot.bad3");
    EXPECT_EQ(ReadFileText(Save("slot.bad3")), "third damage");
    EXPECT_EQ(ReadFileText(Save("slot.bad2")), "slot.bad2");
    EXPECT_FALSE(fs::exists(Save("slot.bad6")));
    // With a folder in every copy's place nothing is copied, and the reason is the folder.
    for (int n = 2; n <= 5; ++n) {
        fs::remove(Save("slot.bad" + std::to_string(n)));
        fs::create_directory(Save("slot.bad" + std::to_string(n)));
    }
    SaveStatus_TakeFailure(nullptr);
    EXPECT_FALSE(KeepSaveFileCopy("slot", ".bad", &kept));
    ASSERT_TRUE(SaveStatus_TakeFailure(&why));
    EXPECT_EQ(why.reason, SAVE_FOLDER);
    EXPECT_EQ(why.path, Save("slot.bad"));
}

// Only a save file's first line is read: up to its CR or LF, at most the cap.
TEST_F(SaveStatusTest, TheHeadOfASaveFileIsItsFirstLine)
{
    const struct {
        std::string bytes;
        std::string line;
        bool cut, empty;
    } kCases[] = {
        {"", "", false, true},
        {"abc", "abc", false, false},
        {"abc\r\ndef", "abc", false, false},
        {"abc\ndef", "abc", false, false},
        {"\nabc", "", false, false},
        {std::string(5000, 'a') + "\nb", std::string(5000, 'a'), false, false},
        {std::string(9000, 'a'), std::string(8000, 'a'), true, false},
    };
    for (const auto& c : kCases) {
        Put(Save("head"), c.bytes);
        SaveFileHead head;
        ReadSaveFileHead("head", 8000, &head);
        EXPECT_EQ(head.state, SAVE_FINE);
        EXPECT_EQ(head.line, c.line) << c.bytes.substr(0, 20);
        EXPECT_EQ(head.cut, c.cut) << c.bytes.substr(0, 20);
        EXPECT_EQ(head.empty, c.empty) << c.bytes.substr(0, 20);
    }
    SaveFileHead head;
    ReadSaveFileHead("missing", 8000, &head);
    EXPECT_EQ(head.state, SAVE_MISSING);
}
