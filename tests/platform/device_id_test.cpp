// The machine identifier behind device-bound saves: machine-id files first, else a kept key.
#include "platform/device_id.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

// Checks that a missing path is skipped, that a found file's text comes back without its newline,
// and that the fallback key survives a second call.
TEST(PlatformDeviceId, MachineIdElseAKeptRandomKey)
{
    TempDir tmp;
    WriteFileText(tmp.file("machine-id"), "abc123\n");
    const char* paths[] = {"/nonexistent/machine-id", nullptr};
    std::string id = tmp.file("machine-id");
    paths[1] = id.c_str();
    EXPECT_EQ(Platform_ReadDeviceIdentifier(paths, 2, tmp.file("device.key")), "abc123");

    // A count of 1 hides the existing file.
    std::string key = Platform_ReadDeviceIdentifier(paths, 1, tmp.file("device.key"));
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(Platform_ReadDeviceIdentifier(paths, 1, tmp.file("device.key")), key);
}
