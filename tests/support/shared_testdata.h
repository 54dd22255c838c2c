// tests/support/shared_testdata.h: the shared third-party test inputs (a JSON test suite, the
// game-controller mapping database), found through the environment variable
// SQ_SHARED_TESTDATA that CTest sets. A machine may lack them: tests then skip, never fail.
#pragma once
#include <string>

// The path of relative (a file or folder) under the shared test data; empty when the variable
// is unset or nothing is there, with *reason (when given) saying which. A test that needs the
// path skips with that reason: if (path.empty()) GTEST_SKIP() << reason;
std::string SharedTestData_Path(const std::string& relative, std::string* reason = nullptr);

