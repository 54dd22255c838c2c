// tests/support/shared_testdata.cpp: locating the shared third-party test inputs.
#include "support/shared_testdata.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

// Joins relative to the root folder the environment gives and looks on disk, filling either the
// path or the reason, so one of the two is left empty.
std::string SharedTestData_Path(const std::string& relative, std::string* reason)
{
    std::string why;
    std::string found;
    const char* root = std::getenv("SQ_SHARED_TESTDATA");
    if (!root || !*root) {
        why = "shared test data not available: SQ_SHARED_TESTDATA is not set";
    } else {
        std::filesystem::path p = std::filesystem::path(root) / relative;
        // With an error code, a failed lookup counts as missing instead of throwing.
        std::error_code ec;
        if (std::filesystem::exists(p, ec))
            found = p.string();
        else
            why = "shared test data not available: " + p.string() + " is missing (SQ_SHARED_TESTDATA=" + root + ")";
    }
    if (reason)
        *reason = why;
    return found;
}
