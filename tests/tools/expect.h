// tests/tools/expect.h: helpers of the data file writer tests: building a writer's file, reading
// chunk payloads and resolved string offsets, and spelling expected bytes by hand.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sys/wait.h>
#include <string>
#include <vector>

#include "datafile/writer.h"

// A built file with its layout information.
struct Built {
    std::vector<uint8_t> bytes;
    datafile::BuildInfo info;
    std::string error;
    bool ok = false;
};

// Builds the writer's file.
inline Built BuildFile(const datafile::Writer& w) {
    Built b;
    b.ok = w.Build(b.bytes, b.error, &b.info);
    return b;
}

// The payload bytes of the first chunk with the tag (empty when absent).
inline std::vector<uint8_t> Payload(const Built& b, const std::string& tag) {
    for (const auto& c : b.info.chunks)
        if (c.tag == tag) return {b.bytes.begin() + c.offset + 8, b.bytes.begin() + c.offset + 8 + c.length};
    ADD_FAILURE() << "no chunk " << tag;
    return {};
}

// The absolute offset of an interned text, checking that the file holds it there.
inline uint32_t Str(const Built& b, const std::string& text) {
    for (const auto& [t, at] : b.info.strings)
        if (t == text) {
            EXPECT_EQ(0, std::memcmp(b.bytes.data() + at, text.c_str(), text.size() + 1)) << text;
            return at;
        }
    ADD_FAILURE() << "no string " << text;
    return 0;
}

// Expected bytes spelled as little-endian words, halves, floats and texts.
struct Le {
    std::vector<uint8_t> v;
    Le& u(uint32_t x) {
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
        return *this;
    }
    Le& us(std::initializer_list<uint32_t> xs) {
        for (uint32_t x : xs) u(x);
        return *this;
    }
    Le& h(int16_t x) {
        v.push_back(static_cast<uint8_t>(x));
        v.push_back(static_cast<uint8_t>(static_cast<uint16_t>(x) >> 8));
        return *this;
    }
    Le& f(float x) {
        uint32_t bits;
        std::memcpy(&bits, &x, 4);
        return u(bits);
    }
    Le& tag(const char* t) {
        v.insert(v.end(), t, t + 4);
        return *this;
    }
    Le& text(const std::string& t) {  // with its terminating zero
        v.insert(v.end(), t.begin(), t.end());
        v.push_back(0);
        return *this;
    }
    Le& zeros(size_t n) {
        v.insert(v.end(), n, 0);
        return *this;
    }
};

// Runs a shell command, collecting its standard output and error; returns the exit status.
inline int RunCommand(const std::string& command, std::string& output) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    output.clear();
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
