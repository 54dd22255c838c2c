// platform/device_id.cpp: the machine identifier from systemd's machine-id, else a per-user key file.
#include "platform/device_id.h"

#include "platform/paths.h"

#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

// The trimmed first line of a small text file; empty when it can't be read.
std::string ReadFirstLine(const std::string& path)
{
    std::string line;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return line;
    char buf[256];
    if (std::fgets(buf, sizeof buf, f))
        line = buf;
    std::fclose(f);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// 32 random lower-case hexadecimal digits from the system's entropy source.
std::string NewRandomKey()
{
    std::random_device rd;
    std::string key;
    char word[9];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(word, sizeof word, "%08x", static_cast<unsigned>(rd()));
        key += word;
    }
    return key;
}

} // namespace

std::string Platform_ReadDeviceIdentifier(const char* const* machineIdPaths, int pathCount,
                                          const std::string& keyFilePath)
{
    for (int i = 0; i < pathCount; ++i) {
        std::string id = ReadFirstLine(machineIdPaths[i]);
        if (!id.empty())
            return id;
    }
    if (keyFilePath.empty())
        return {};
    std::string key = ReadFirstLine(keyFilePath);
    if (!key.empty())
        return key;
    // Create the key file exclusively so that two processes starting together agree on one key.
    key = NewRandomKey();
    int fd = open(keyFilePath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return ReadFirstLine(keyFilePath);
    std::string line = key + "\n";
    bool ok = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ok = (close(fd) == 0) && ok;
    if (!ok) {
        unlink(keyFilePath.c_str());
        return {};
    }
    return key;
}

std::string Platform_DeviceIdentifier()
{
    static const std::string id = [] {
        static const char* const paths[] = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
        std::string keyFile;
        if (Platform_EnsureSaveArea())
            keyFile = Platform_SaveAreaPath() + "device.key";
        return Platform_ReadDeviceIdentifier(paths, 2, keyFile);
    }();
    return id;
}
