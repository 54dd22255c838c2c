// tests/support/gl_counter.h: a table of GL functions that only records which entries were
// called, for unit tests that count GL calls without a context. Shaders compile and link,
// every program has locations for the standard names; a test may make compiles fail.
//
//     GLCounter gl;            // the graphics device runs over it until destruction
//     gl.Clear();
//     GPUState_SetState(6, 2);
//     VertexBatch_Flush();
//     EXPECT_EQ(gl.Count("BlendFunc"), 1);
#pragma once
#include "platform/gl_functions.h"

#include <string>
#include <vector>

class GLCounter {
public:
    // Starts the graphics device over the table (built-in programs made).
    GLCounter();
    ~GLCounter();
    // Forgets the calls so far.
    void Clear();
    // How often an entry was called since the last Clear.
    int Count(const std::string& entry) const;
    // Every call since the last Clear, by entry name.
    const std::vector<std::string>& Calls() const;
    // Compiles fail with this log while set.
    static void FailCompiles(const char* log);

    PlatformGL table{};
};
