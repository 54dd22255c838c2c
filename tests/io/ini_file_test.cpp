// Ini documents: the tolerant reader, the fixed writer and writing back to the save area.
#include "io/ini_file.h"
#include "io_fixture.h"

TEST(IniFile, ParsesAndWritesTheFixedForm)
{
    struct Case {
        const char* what;
        const char* text;
        const char* written;
    } cases[] = {
        {"value with comment", "[Main]\r\nkey = value ; note\r\n", "[Main]\r\nkey=\"value\"\r\n"},
        {"comment lines", "; top\r\n[S]\r\n# c\r\na=1\r\n", "[S]\r\na=\"1\"\r\n"},
        {"both quote kinds", "[S]\r\na=\"x;y\" tail\r\nb='p q' rest\r\n", "[S]\r\nb=\"p q\"\r\na=\"x;y\"\r\n"},
        {"key without a value", "[S]\r\na=\r\nb=\"\"\r\nc= ;late\r\nd=4\r\n", "[S]\r\nd=\"4\"\r\nb=\"\"\r\n"},
        {"duplicates reversed", "[S]\r\nk=1\r\nk=2\r\n[S]\r\nk=3\r\n",
         "[S]\r\nk=\"3\"\r\n[S]\r\nk=\"2\"\r\nk=\"1\"\r\n"},
        {"sections reversed", "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n", "[B]\r\nz=\"3\"\r\n[A]\r\ny=\"2\"\r\nx=\"1\"\r\n"},
        {"text before the first [", "junk=1\r\nmore\r\n[S]\r\na=1\r\n", "[S]\r\na=\"1\"\r\n"},
        {"bare LF after a comment", "[S]\n; c\nkey=1\n", "[S]\r\ney=\"1\"\r\n"},
        {"bare LF lines", "[S]\nkey=1\nb=2\n", "[S]\r\nb=\"2\"\r\nkey=\"1\"\r\n"},
        {"spaces in brackets", "[ S ]\na=1\n", "[ S ]\r\na=\"1\"\r\n"},
        {"unterminated [", "[S]\na=1\n[T\nb=2", "[S]\r\na=\"1\"\r\n"},
        {"byte-order mark", "\xEF\xBB\xBF[S]\r\na=1\r\n", "[S]\r\na=\"1\"\r\n"},
        {"trailing blanks cut", "[S]\r\nname \t= some text \t\r\n", "[S]\r\nname=\"some text\"\r\n"},
        {"line without =", "[S]\r\nlonely\r\nk=v\r\n", "[S]\r\nlonely\r\nk=\"v\"\r\n"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        IniFile ini;
        ini.LoadFromText(c.text);
        EXPECT_EQ(ini.Flush(), c.written) << c.what;
    }
}

TEST(IniFile, LookupsFindTheLastEntryOfAName)
{
    IniFile ini;
    ini.LoadFromText("[S]\r\nk=1\r\nk=2\r\n[S]\r\nk=3\r\nn=12abc\r\n[ T ]\r\nq='a\"b'\r\n");
    EXPECT_STREQ(ini.FindKey("S", "k"), "3");
    EXPECT_STREQ(ini.ReadString("S", "missing", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadInt("S", "n", 0), 12);
    EXPECT_EQ(ini.ReadInt("S", "none", 7), 7);
    EXPECT_EQ(ini.FindSection("T"), nullptr);
    EXPECT_STREQ(ini.FindKey(" T ", "q"), "a\"b");
    EXPECT_EQ(ini.FindKey(nullptr, "k"), nullptr);

    // Writes and deletes go to the later section of a name; the earlier one stays.
    ini.WriteString("S", "k", "4");
    EXPECT_TRUE(ini.DeleteKey("S", "n"));
    EXPECT_FALSE(ini.DeleteKey("S", "n"));
    ini.WriteString("New", "a", nullptr);
    EXPECT_FALSE(ini.WriteString(nullptr, "a", "b"));
    EXPECT_EQ(ini.Flush(), "[New]\r\na=\"\"\r\n[ T ]\r\nq=\"a\"b\"\r\n[S]\r\nk=\"4\"\r\n[S]\r\nk=\"2\"\r\nk=\"1\"\r\n");
    EXPECT_TRUE(ini.DeleteSection("S"));
    EXPECT_STREQ(ini.FindKey("S", "k"), "2");

    // A value holding '"' is written unescaped and comes back cut at the quote.
    IniFile back;
    back.LoadFromText(ini.Flush().c_str());
    EXPECT_STREQ(back.FindKey(" T ", "q"), "a");
}

using IniFileDisk = IoTest;

TEST_F(IniFileDisk, WritesBackToTheSaveAreaOnlyWhenChangedAndNamed)
{
    IniFile ini;
    EXPECT_FALSE(ini.Open("conf/settings.ini"));
    ini.WriteString("Main", "Volume", "5");
    EXPECT_FALSE(Exists(Save("conf/settings.ini")));
    ini.Flush();
    EXPECT_EQ(ReadFileText(Save("conf/settings.ini")), "[Main]\r\nVolume=\"5\"\r\n");

    // Read from the packaged file, written to a copy in the save area.
    Put(Program("pack.ini"), "[A]\r\nx=1\r\n");
    IniFile packed;
    EXPECT_TRUE(packed.Open("pack.ini"));
    packed.Flush();
    EXPECT_FALSE(Exists(Save("pack.ini")));  // only read: nothing written
    packed.WriteString("A", "x", "2");
    packed.Flush();
    EXPECT_EQ(ReadFileText(Program("pack.ini")), "[A]\r\nx=1\r\n");
    IniFile again;
    again.Open("pack.ini");
    EXPECT_STREQ(again.FindKey("A", "x"), "2");

    // The command key writes at once and keeps the document.
    again.WriteString("A", "y", "3");
    EXPECT_TRUE(again.WriteString("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"));
    EXPECT_EQ(ReadFileText(Save("pack.ini")), "[A]\r\ny=\"3\"\r\nx=\"2\"\r\n");
    EXPECT_STREQ(again.FindKey("A", "y"), "3");
    EXPECT_EQ(again.FindSection("SYSTEM_COMMAND"), nullptr);

    // A document made from a text is never written.
    IniFile text;
    text.LoadFromText("[A]\r\nx=1\r\n");
    text.WriteString("A", "x", "9");
    text.Flush();
    EXPECT_FALSE(text.HasFile());
}
