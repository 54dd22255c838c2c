// The machine queries of the platform services: the locale's language and region, helper
// programs run from an argument vector (text stays one argument, nothing reaches a shell), and
// the file chooser's arguments.
#include "platform/file_dialog.h"
#include "platform/os_services.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Checks three helpers that need no window: splitting a locale name, running a program and
// capturing its output, and building a file chooser's command line. The chooser is never started;
// only its argument vector is compared.
TEST(OsServices, LocaleLanguageAndRegion)
{
    // The language ends at the underscore and the region at the dot, so "pt_BR.UTF-8@euro" gives
    // "pt" and "BR"; "C" and "POSIX" name neither.
    const struct {
        const char* locale;
        const char* language;
        const char* region;
    } cases[] = {
        {"es_ES.UTF-8", "es", "ES"}, {"en_GB", "en", "GB"}, {"de", "de", ""},
        {"pt_BR.UTF-8@euro", "pt", "BR"}, {"C", "", ""}, {"POSIX", "", ""}, {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Platform_LocaleLanguage(c.locale), c.language) << c.locale;
        EXPECT_EQ(Platform_LocaleRegion(c.locale), c.region) << c.locale;
    }
}

TEST(OsServices, HelperProgramsTakeTextAsOneArgument)
{
    const std::string echo = Platform_FindProgram("echo");
    ASSERT_FALSE(echo.empty());
    std::string out;
    EXPECT_EQ(Platform_RunCapture({echo, "a; rm -rf /tmp/nothing $(id) `x`"}, &out), 0);
    // A shell would have split at the semicolon and expanded the rest; the newline is echo's own.
    EXPECT_EQ(out, "a; rm -rf /tmp/nothing $(id) `x`\n");
    EXPECT_EQ(Platform_FindProgram("no-such-program-anywhere"), "");
    EXPECT_EQ(Platform_RunCapture({"/no/such/program"}, &out), -1);
}

TEST(OsServices, FileChooserArguments)
{
    FileDialogRequest r;
    r.save = true;
    r.extensions = {"txt", "doc"};
    // A leading dash could pass for an option, so the name gains "./".
    r.name = "-save.txt";
    r.title = "--help";
    const std::vector<std::string> zenity = Platform_FileDialogArguments("/usr/bin/zenity", "zenity", r);
    const std::vector<std::string> expected{"/usr/bin/zenity", "--file-selection", "--save", "--confirm-overwrite",
                                            "--filename=./-save.txt", "--title=--help", "--file-filter=*.txt *.doc"};
    EXPECT_EQ(zenity, expected);
    const std::vector<std::string> kdialog = Platform_FileDialogArguments("/usr/bin/kdialog", "kdialog", r);
    // Here the title is an argument of its own, so its leading dashes are stripped; zenity's
    // "--title=" form can keep them.
    const std::vector<std::string> expectedK{"/usr/bin/kdialog", "--getsavefilename", "./-save.txt", "*.txt *.doc",
                                             "--title", "help"};
    EXPECT_EQ(kdialog, expectedK);
}
