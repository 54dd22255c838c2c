// Text, binary and single-file builtins, and the file-system and file-name builtins.
#include "builtin_fixture.h"
#include "core/builtin_table.h"
#include "io/file_builtins.h"
#include "runner/command_line.h"

#include <filesystem>

using FileBuiltins = BuiltinTest;

// Handles start at 1 and are given out in order, so both tables can be filled and checked by
// counting. Both are filled from the same file, which may be open many times at once.
TEST_F(FileBuiltins, HandleTablesHoldThirtyOneFilesEach)
{
    Put(Save("t.txt"), "x");
    for (const char* open : {"file_text_open_read", "file_bin_open"}) {
        std::vector<double> handles;
        for (int i = 0; i < 31; ++i) {
            // The binary builtin takes a mode as a further argument; 0 opens for reading.
            double h = std::string(open) == "file_bin_open" ? Num(open, "t.txt", 0.0) : Num(open, "t.txt");
            EXPECT_EQ(h, i + 1) << open;
            handles.push_back(h);
        }
        // Cleared so that the message found next must come from the 32nd open.
        errors_.Clear();
        double extra = std::string(open) == "file_bin_open" ? Num(open, "t.txt", 0.0) : Num(open, "t.txt");
        EXPECT_EQ(extra, -1) << open;
        EXPECT_TRUE(errors_.Contains("Cannot open another file (maximum exceeded).")) << open;
    }
    // The tables are independent, and a closed handle is given out again.
    Call("file_text_close", 5.0);
    // The other 30 text handles are still open, so the slot just freed is the one that can be
    // given out.
    EXPECT_EQ(Num("file_text_open_read", "t.txt"), 5);

    // Handles 0 and 32 lie just outside the range 1 to 31. Handle 3 is open, but for reading, so
    // writing to it is what gets refused.
    struct Refusal {
        const char* builtin;
        double handle;
        const char* message;
    } refusals[] = {
        {"file_text_close", 0, "Trying to close text file that has not been opened."},
        {"file_text_close", 32, "Trying to close text file that has not been opened."},
        {"file_text_write_string", 3, "File not opened for writing."},
        {"file_bin_close", 0, "Trying to close unopened file."},
        {"file_bin_rewrite", 40, "Trying to rewrite unopened file."},
    };
    for (const Refusal& r : refusals) {
        errors_.Clear();
        if (std::string(r.builtin) == "file_text_write_string")
            Call(r.builtin, r.handle, "x");
        else
            Call(r.builtin, r.handle);
        EXPECT_TRUE(errors_.Contains(r.message)) << r.builtin << " " << r.handle;
    }
    // Empties both tables, which makes handle 7 a number within range that has no file behind it.
    CloseAllFiles();
    errors_.Clear();
    Call("file_text_close", 7.0);  // a free handle within range: accepted silently
    EXPECT_EQ(errors_.count(), 0u);
    // Unlike closing a text file, asking for a position on a free handle is reported.
    Call("file_bin_position", 7.0);
    EXPECT_TRUE(errors_.Contains("File is not opened."));
}

TEST_F(FileBuiltins, TextFilesReadAndWriteLines)
{
    Put(Save("lines.txt"), "one\r\ntwo\r\n");
    Put(Program("lines.txt"), "packaged\r\n");
    double h = Num("file_text_open_read", "lines.txt");  // the save-area copy wins
    // file_text_readln returns the line end with the line. file_text_read_string stops in front of
    // it and stays there, so repeated calls give an empty text until a readln takes the remaining
    // line end.
    EXPECT_EQ(Str("file_text_readln", h), "one\r\n");
    EXPECT_EQ(Str("file_text_read_string", h), "two");
    EXPECT_EQ(Str("file_text_read_string", h), "");  // still on the line end
    EXPECT_EQ(Num("file_text_eoln", h), 1);
    EXPECT_EQ(Str("file_text_readln", h), "\r\n");
    EXPECT_EQ(Str("file_text_readln", h), "");
    EXPECT_EQ(Num("file_text_eof", h), 1);
    Call("file_text_close", h);

    // The folder out does not exist yet and is made for the file.
    double w = Num("file_text_open_write", "out/new.txt");
    // A bare line feed in the text ends up as a carriage return and line feed in the file.
    Call("file_text_write_string", w, "a\nb");
    Call("file_text_writeln", w);
    // A real is written with a space after it, 2.5 as "2.5 " and a third with six decimals, so a
    // following read can tell the numbers apart.
    Call("file_text_write_real", w, 2.5);
    Call("file_text_write_real", w, 1.0 / 3.0);
    EXPECT_FALSE(Exists(Save("out/new.txt")));  // written when closed
    Call("file_text_close", w);
    EXPECT_EQ(ReadFileText(Save("out/new.txt")), "a\r\nb\r\n2.5 0.333333 ");

    double r = Num("file_text_open_read", "out/new.txt");
    // A failed number read gives 0 and does not leave the line. The two readln calls then pass "a"
    // and "b" to reach the line with 2.5.
    EXPECT_EQ(Num("file_text_read_real", r), 0);  // "a" is no number
    Call("file_text_readln", r);
    Call("file_text_readln", r);
    EXPECT_EQ(Num("file_text_read_real", r), 2.5);
    Call("file_text_close", r);

    // Appending to a packaged file continues a copy of it in the save area.
    Put(Program("log.txt"), "start\r\n");
    // The packaged file is not written to: its text is carried over to the save area, and the new
    // text goes after it there.
    double a = Num("file_text_open_append", "log.txt");
    Call("file_text_write_string", a, "more");
    Call("file_text_close", a);
    EXPECT_EQ(ReadFileText(Program("log.txt")), "start\r\n");
    EXPECT_EQ(ReadFileText(Save("log.txt")), "start\r\nmore");

    // A text opened from a string reads like a file and can't be written.
    double s = Num("file_text_open_from_string", "x,y\nz");
    // The line end comes back as it stood in the string, a lone line feed.
    EXPECT_EQ(Str("file_text_readln", s), "x,y\n");
    errors_.Clear();
    Call("file_text_write_string", s, "no");
    EXPECT_TRUE(errors_.Contains("File not opened for writing."));
    // A number where the text belongs gives -1 and a console line, as a missing file does; neither
    // is checked as a runtime error.
    EXPECT_EQ(Num("file_text_open_from_string", 5.0), -1);
    EXPECT_TRUE(output_.Contains("ERROR!!! :: wrong type for filename"));

    EXPECT_EQ(Num("file_text_open_read", "missing.txt"), -1);
    EXPECT_TRUE(output_.Contains("ERROR!!! :: Failed to open file: missing.txt"));
    // A path that climbs out of the save area is refused with -1.
    EXPECT_EQ(Num("file_text_open_write", "../outside.txt"), -1);
}

// Mode 0 reads, 1 writes and 2 does both; an operation outside the mode changes nothing in the
// file.
TEST_F(FileBuiltins, BinaryFilesByByte)
{
    Put(Save("data.bin"), "abc");
    // Mode 2 keeps the existing contents, so overwriting the first byte of "abc" leaves "Xbc".
    double h = Num("file_bin_open", "data.bin", 2.0);
    // 0x158 & 0xFF is 0x58, the letter X.
    Call("file_bin_write_byte", h, 0x158);  // low 8 bits
    EXPECT_EQ(Num("file_bin_position", h), 1);
    EXPECT_EQ(Num("file_bin_size", h), 3);
    EXPECT_EQ(Num("file_bin_position", h), 1);  // the size does not move the position
    // Reads and writes share one position, so after writing byte 0 the read returns byte 1.
    EXPECT_EQ(Num("file_bin_read_byte", h), 'b');
    // Offset 3 is the end of a file of 3 bytes: the read gives 0 and reports an error, which tells
    // it from a stored zero byte.
    Call("file_bin_seek", h, 3.0);
    errors_.Clear();
    EXPECT_EQ(Num("file_bin_read_byte", h), 0);
    EXPECT_TRUE(errors_.Contains("Error reading byte."));
    Call("file_bin_close", h);
    EXPECT_EQ(ReadFileText(Save("data.bin")), "Xbc");

    double w = Num("file_bin_open", "sub/w.bin", 1.0);
    Call("file_bin_write_byte", w, 1.0);
    errors_.Clear();
    EXPECT_EQ(Num("file_bin_read_byte", w), 0);  // write-only
    EXPECT_TRUE(errors_.Contains("Error reading byte."));
    // Rewriting empties the file and returns to its start, so the byte 1 written before is gone
    // and the file holds just the 2.
    Call("file_bin_rewrite", w);
    Call("file_bin_write_byte", w, 2.0);
    Call("file_bin_close", w);
    EXPECT_EQ(ReadFileText(Save("sub/w.bin")), "\x02");

    double r = Num("file_bin_open", "data.bin", 0.0);
    Call("file_bin_write_byte", r, 9.0);  // read-only: nothing
    Call("file_bin_close", r);
    EXPECT_EQ(ReadFileText(Save("data.bin")), "Xbc");

    EXPECT_EQ(Num("file_bin_open", "missing.bin", 0.0), -1);
    EXPECT_TRUE(output_.Contains("Error opening binary file missing.bin"));

    // Still open at shut-down: written then.
    double left = Num("file_bin_open", "left.bin", 1.0);
    Call("file_bin_write_byte", left, 'L');
    CloseAllFiles();
    EXPECT_EQ(ReadFileText(Save("left.bin")), "L");
}

// These builtins take no handle: one file is current at a time, and each call works on it in the
// mode it was opened with.
TEST_F(FileBuiltins, SingleFileInterface)
{
    Call("file_open_write", "single.txt");
    Call("file_write_string", "ab");
    // Here a real is right-aligned in 10 characters with 4 decimals: 1.5 becomes four spaces and
    // 1.5000. The handle-based builtin writes the short form with a trailing space instead.
    Call("file_write_real", 1.5);
    // This line end is a lone line feed, and the one inside the next string goes to the file
    // unchanged.
    Call("file_writeln");
    Call("file_write_string", "second\r\nthird");
    EXPECT_FALSE(Exists(Save("single.txt")));  // replaces the target when closed
    Call("file_close");
    EXPECT_EQ(ReadFileText(Save("single.txt")), "ab    1.5000\nsecond\r\nthird");

    Call("file_open_read", "single.txt");
    // Unlike file_text_read_string, this call also passes the line end, so the next readln starts
    // at the second line.
    EXPECT_EQ(Str("file_read_string"), "ab    1.5000");
    EXPECT_EQ(Str("file_readln"), "second\r\n");
    EXPECT_EQ(Num("file_eof"), 0);
    EXPECT_EQ(Str("file_readln"), "third");
    EXPECT_EQ(Num("file_eof"), 1);
    errors_.Clear();
    Call("file_write_string", "x");
    EXPECT_TRUE(errors_.Contains("File not opened for writing."));
    Call("file_close");

    Call("file_open_append", "single.txt");
    errors_.Clear();
    // A file opened for appending can't be asked for its end: that counts as reading.
    Call("file_eof");
    EXPECT_TRUE(errors_.Contains("File is not opened for reading."));
    Call("file_write_string", "!");
    Call("file_close");
    EXPECT_EQ(ReadFileText(Save("single.txt")), "ab    1.5000\nsecond\r\nthird!");

    errors_.Clear();
    Call("file_open_write", "../../escape.txt");
    EXPECT_TRUE(errors_.Contains("Error opening file for writing."));
    // The refused open leaves no current file, so reading reports one that is not open.
    Call("file_read_string");
    EXPECT_TRUE(errors_.Contains("File not opened for reading."));
}

// Lookups see both the save area and the packaged files, but deleting, renaming and creating act
// within the save area.
TEST_F(FileBuiltins, FilesAndFoldersByName)
{
    Put(Program("pack.txt"), "packaged");
    EXPECT_EQ(Num("file_exists", "pack.txt"), 1);
    EXPECT_EQ(Num("file_exists", "nothing.txt"), 0);
    EXPECT_EQ(Num("file_delete", "pack.txt"), 0);
    EXPECT_TRUE(Exists(Program("pack.txt")));

    // The return values differ between these builtins: copying gives 0 for success and -1 for
    // failure, while renaming and deleting give 1 for success and 0 for failure. The missing
    // folders a/b are made on the way.
    EXPECT_EQ(Num("file_copy", "pack.txt", "a/b/copy.txt"), 0);
    EXPECT_EQ(ReadFileText(Save("a/b/copy.txt")), "packaged");
    EXPECT_EQ(Num("file_copy", "nothing.txt", "x.txt"), -1);
    EXPECT_TRUE(output_.Contains("Unable to open source file nothing.txt"));
    EXPECT_EQ(Num("file_copy", "pack.txt", "../x.txt"), -1);
    EXPECT_TRUE(output_.Contains("Unable to open destination file ../x.txt"));

    EXPECT_EQ(Num("file_rename", "a/b/copy.txt", "a/moved.txt"), 1);
    EXPECT_EQ(ReadFileText(Save("a/moved.txt")), "packaged");
    EXPECT_EQ(Num("file_rename", "pack.txt", "stolen.txt"), 0);  // not in the save area
    EXPECT_EQ(Num("file_rename", "a/moved.txt", "../../gone.txt"), 0);
    EXPECT_EQ(Num("file_delete", "a/moved.txt"), 1);
    EXPECT_EQ(Num("file_delete", "a/moved.txt"), 0);

    EXPECT_EQ(Num("directory_create", "d1/d2"), 1);
    EXPECT_EQ(Num("directory_exists", "d1/d2"), 1);
    std::filesystem::create_directories(Program("levels"));
    // A packaged folder is found even when the letter case differs: levels on disk, Levels in the
    // call.
    EXPECT_EQ(Num("directory_exists", "Levels"), 1);
    EXPECT_EQ(Num("directory_create", "../evil"), 0);
    Put(Save("d1/d2/f.txt"), "x");
    // The folder goes with its contents, here d2 and the file in it.
    Call("directory_destroy", "d1");
    EXPECT_FALSE(Exists(Save("d1")));
    Call("directory_destroy", ".");  // never the save area itself
    Call("directory_destroy", "../game");
    // Both folders must have survived the two refused calls above.
    EXPECT_TRUE(Exists(save_));
    EXPECT_TRUE(Exists(Program("pack.txt")));

    EXPECT_EQ(Str("environment_get_variable", "XDG_DATA_HOME"), tmp_.path() + "/xdg");
    EXPECT_EQ(Str("environment_get_variable", "SQ_SURELY_UNSET_VARIABLE"), "");
    // Starting programs is not carried out: the call gives -1 and a console line.
    EXPECT_EQ(Num("execute_program", "ls", "", 0.0), -1);
    EXPECT_TRUE(output_.Contains("Cannot execute ls"));
    EXPECT_EQ(Num("execute_shell", nullptr, ""), 0);
    EXPECT_EQ(Num("file_attributes", "pack.txt", 0.0), 0);
}

TEST_F(FileBuiltins, CommandLineParametersInTheRegisteredOrder)
{
    // Registered right after execute_shell, before environment_get_variable.
    int32_t shell = -1, count = -1, string = -1, environment = -1;
    ASSERT_TRUE(find_function("execute_shell", &shell));
    ASSERT_TRUE(find_function("parameter_count", &count));
    ASSERT_TRUE(find_function("parameter_string", &string));
    ASSERT_TRUE(find_function("environment_get_variable", &environment));
    // Consecutive indices show that nothing is registered between these builtins; adding one there
    // shifts those after it.
    EXPECT_EQ(count, shell + 1);
    EXPECT_EQ(string, shell + 2);
    EXPECT_EQ(environment, shell + 3);
    EXPECT_EQ(function_argc(count), 0);
    EXPECT_EQ(function_argc(string), 1);

    // CommandLine_Parse changes this global, so it is saved here and put back at the end. The
    // checks in between are non-fatal, so the restoring line is reached even when one fails.
    RunnerSettings saved = g_RunnerSettings;
    CommandLine_Parse({"-game", "my game.ios", "-headless", "ridedazu://level/3"});
    // Switches and their values count alike, and a token with a blank in it stays one parameter.
    EXPECT_EQ(Num("parameter_count"), 4);
    const char* want[] = {"-game", "my game.ios", "-headless", "ridedazu://level/3"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Str("parameter_string", i), want[i]) << i;
    // -1 and 4 lie just outside the four parameters. 4294967296 is 2 to the 32nd and would become
    // 0 if cut to 32 bits, returning the first parameter; 1e300 fits no integer type.
    for (double outside : {-1.0, 4.0, 4294967296.0, 1e300})
        EXPECT_EQ(Str("parameter_string", outside), "") << outside;
    EXPECT_EQ(errors_.count(), 0u);

    // At most the first hundred tokens are kept.
    std::vector<std::string> many;
    // Five tokens too many, so both the last one kept and the first one dropped can be checked.
    for (int i = 0; i < kCommandLineMaxParameters + 5; ++i)
        many.push_back("-x" + std::to_string(i));
    CommandLine_Parse(many);
    EXPECT_EQ(Num("parameter_count"), kCommandLineMaxParameters);
    EXPECT_EQ(Str("parameter_string", kCommandLineMaxParameters - 1), many[kCommandLineMaxParameters - 1]);
    EXPECT_EQ(Str("parameter_string", kCommandLineMaxParameters), "");
    g_RunnerSettings = saved;
}

TEST_F(FileBuiltins, FileSearchListsSaveAreaThenPackagedFiles)
{
    // a.txt is in both places under the same name, while Same.txt and same.txt differ in letter
    // case.
    Put(Save("b.txt"), "");
    Put(Save("a.txt"), "");
    Put(Save("Same.txt"), "");
    Put(Save("other.dat"), "");
    Put(Program("c.txt"), "");
    Put(Program("same.txt"), "");
    Put(Program("a.txt"), "");
    std::vector<std::string> found;
    // An empty name ends the search, so the loop needs no separate count.
    for (std::string name = Str("file_find_first", "*.txt", 0.0); !name.empty(); name = Str("file_find_next"))
        found.push_back(name);
    // Capitals sort before small letters, so Same.txt leads the save area's names. The packaged
    // a.txt is left out because the save area already gave that exact name; same.txt counts as a
    // different one.
    EXPECT_EQ(found, (std::vector<std::string>{"Same.txt", "a.txt", "b.txt", "c.txt", "same.txt"}));
    EXPECT_EQ(Str("file_find_next"), "");
    Call("file_find_close");
    EXPECT_EQ(Str("file_find_next"), "");
    EXPECT_EQ(Str("file_find_first", "*.none", 0.0), "");
    EXPECT_EQ(Str("file_find_first", "../*", 0.0), "");

    // Pattern characters in the save area's own path are matched literally.
    ScopedEnv odd("XDG_DATA_HOME", (tmp_.path() + "/x[y]*?").c_str());
    // The save folder follows XDG_DATA_HOME, so the area is reset after the variable changes, and
    // the program folder is then set again.
    SaveArea_Reset();
    SaveArea_SetProgramDirectory(program_.c_str());
    Put(SaveArea_SaveDirectory() + "odd.txt", "");
    EXPECT_EQ(Str("file_find_first", "odd.*", 0.0), "odd.txt");
}

TEST_F(FileBuiltins, FileNamePieces)
{
    // Changing an extension replaces everything from the last dot of the whole text: "a.txt" with
    // "ini" gives "aini", and "dir.v2/a" with ".x" gives "dir.x", as the dot in the folder is the
    // last one. A name without a dot gets one added if the new extension lacks it.
    struct Case {
        const char* builtin;
        std::vector<BuiltinArg> args;
        std::string want;
    } cases[] = {
        {"filename_change_ext", {"a.txt", ".ini"}, "a.ini"},
        {"filename_change_ext", {"a.txt", "ini"}, "aini"},
        {"filename_change_ext", {"a", "ini"}, "a.ini"},
        {"filename_change_ext", {"a", ".ini"}, "a.ini"},
        {"filename_change_ext", {"a", ""}, "a"},
        {"filename_change_ext", {"dir.v2/a", ".x"}, "dir.x"},
        {"filename_ext", {"archive.tar.gz"}, ".gz"},
        {"filename_ext", {"README"}, ""},
        {"filename_name", {"a\\b/c.txt"}, "c.txt"},
        {"filename_drive", {"a/b"}, "a/b"},
        {"filename_path", {"a/b/c.txt"}, "a/b/"},
        {"filename_dir", {"a/b/c.txt"}, "a/b"},
        {"filename_path", {"nowhere.txt"}, ""},
    };
    for (const Case& c : cases) {
        Val r = Builtin_Call(c.builtin, c.args);
        EXPECT_EQ(StringOf(&r.v), c.want) << c.builtin << " " << StringOf(c.args[0].value());
    }

    Put(Save("here.txt"), "");
    // A bare name has no folder in its text, so the place where the file is found supplies it; a
    // name found nowhere gives an empty text. filename_dir gives the same folder without the final
    // slash.
    EXPECT_EQ(Str("filename_path", "here.txt"), save_);
    EXPECT_EQ(Str("filename_dir", "here.txt"), save_.substr(0, save_.size() - 1));
    Put(Program("packed.txt"), "");
    EXPECT_EQ(Str("filename_path", "packed.txt"), program_);

    errors_.Clear();
    Call("filename_path", 5.0);
    EXPECT_TRUE(errors_.Contains("null string passed to filename_path"));
}

// A file-name component longer than the file system allows: opening for writing reports the
// failure (nothing could ever be written there).
TEST_F(FileBuiltins, OverLongNameComponentsAreRefusedForWriting)
{
    const std::string longPart(300, 'n');
    // The long part is tried as the file name and as a folder name, since the folder would have to
    // be made first.
    for (const std::string& name : {longPart + ".txt", longPart + "/f.txt"}) {
        // The handle-based builtin tells of the failure by returning -1, the single-file one by a
        // runtime error.
        EXPECT_EQ(Num("file_text_open_write", name), -1) << name;
        errors_.Clear();
        Call("file_open_write", name);
        EXPECT_TRUE(errors_.Contains("Error opening file for writing.")) << name;
        Call("file_close");
    }
}
