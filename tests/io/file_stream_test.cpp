// Whole-file streams: mode letters, text reading helpers and writing back in one piece.
#include "io/file_stream.h"
#include "io_fixture.h"

#include <cstring>

using FileStreamTest = IoTest;

// The stream's bytes as a string.
static std::string Bytes(const FileStream* s)
{
    return std::string(reinterpret_cast<const char*>(s->data), static_cast<size_t>(s->size));
}

TEST_F(FileStreamTest, ModeLettersDecideStartAndWriting)
{
    Put(Save("f.txt"), "\xEF\xBB\xBFhello");
    struct Case {
        const char* mode;
        bool opens;
        int position;
        const char* bytes;
        bool writable;
    } cases[] = {
        {"rt", true, 3, "\xEF\xBB\xBFhello", false},
        {"rb", true, 0, "\xEF\xBB\xBFhello", false},
        {"w", true, 0, "", true},
        {"a+", true, 8, "\xEF\xBB\xBFhello", true},
        {"rw", true, 0, "\xEF\xBB\xBFhello", true},
    };
    for (const Case& c : cases) {
        FileStream* s = OpenFileStream(Save("f.txt").c_str(), c.mode);
        ASSERT_EQ(s != nullptr, c.opens) << c.mode;
        EXPECT_EQ(FileStream_Tell(s), c.position) << c.mode;
        EXPECT_EQ(Bytes(s), c.bytes) << c.mode;
        EXPECT_EQ(s->writeOnClose, c.writable) << c.mode;
        s->writeOnClose = false;  // leave the file alone
        CloseFileStream(s);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(OpenFileStream(Save("missing").c_str(), "r"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("filename is"), std::string::npos);

    Put(Save("empty"), "");
    FileStream* e = OpenFileStream(Save("empty").c_str(), "r");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(FileStream_AtEnd(e));
    CloseFileStream(e);

    FileStream* w = OpenFileStream(Save("new/only-w.txt").c_str(), "w");
    ASSERT_TRUE(CloseFileStream(w));
    EXPECT_TRUE(Exists(Save("new/only-w.txt")));  // created, empty
    EXPECT_EQ(ReadFileText(Save("new/only-w.txt")), "");
}

TEST_F(FileStreamTest, TextHelpers)
{
    FileStream* s = FileStream_FromBytes("  12.5xyz\r\n\xFF", 12);
    double v = 0;
    EXPECT_EQ(FileStream_ReadReal(s, &v), 4);
    EXPECT_EQ(v, 12.5);
    EXPECT_EQ(FileStream_ReadChar(s), 'x');
    FileStream_Seek(s, 9, 0);
    EXPECT_TRUE(FileStream_AtLineEnd(s));
    FileStream_Seek(s, 1, 2);
    EXPECT_EQ(FileStream_ReadChar(s), -1);  // the byte 0xFF
    EXPECT_EQ(FileStream_ReadChar(s), -1);  // the end
    EXPECT_EQ(FileStream_Tell(s), 13);
    EXPECT_TRUE(FileStream_AtEnd(s));
    EXPECT_EQ(FileStream_Seek(s, -50, 1), 0);
    EXPECT_EQ(FileStream_Seek(s, 3, 9), 0);  // unknown base
    CloseFileStream(s);

    // A number cut by the end of the data is read from the bytes before the end only.
    FileStream* cut = FileStream_FromBytes("123456", 3);
    EXPECT_EQ(FileStream_ReadReal(cut, &v), 3);
    EXPECT_EQ(v, 123);
    CloseFileStream(cut);

    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"a\nb", "a\r\nb"}, {"a\r\nb", "a\r\nb"}, {"\n", "\r\n"}, {"x\n\n", "x\r\n\r\n"}, {"", ""}};
    for (const Case& c : cases) {
        FileStream* t = FileStream_FromBytes("", 0);
        EXPECT_EQ(FileStream_WriteText(t, c.in), static_cast<int>(std::strlen(c.out)));
        EXPECT_EQ(Bytes(t), c.out);
        CloseFileStream(t);
    }
}

TEST_F(FileStreamTest, WritesReplaceTheFileOnClose)
{
    Put(Save("bin"), "abcdef");
    FileStream* s = OpenFileStream(Save("bin").c_str(), "rw");
    FileStream_Write(s, "X", 1, 1);
    FileStream_Seek(s, 8, 0);
    FileStream_Write(s, "Z", 1, 1);  // past the end: the gap is zeros
    EXPECT_EQ(ReadFileText(Save("bin")), "abcdef");  // nothing written before the close
    ASSERT_TRUE(CloseFileStream(s));
    EXPECT_EQ(ReadFileText(Save("bin")), std::string("Xbcdef\0\0Z", 9));

    // A packaged file opened for appending is copied, not changed.
    Put(Program("log.txt"), "old");
    FileStream* a = OpenFileStream(Program("log.txt").c_str(), "a");
    FileStream_WriteText(a, "+new");
    CloseFileStream(a);
    EXPECT_EQ(ReadFileText(Program("log.txt")), "old");
    EXPECT_EQ(ReadFileText(Save("log.txt")), "old+new");

    // Many small writes (line by line) end up as one file.
    FileStream* big = OpenFileStream(Save("big.txt").c_str(), "w");
    for (int i = 0; i < 20000; ++i)
        FileStream_WriteText(big, "line of text\n");
    CloseFileStream(big);
    EXPECT_EQ(ReadFileText(Save("big.txt")).size(), 20000u * 14u);
}
