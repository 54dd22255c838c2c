// Device-side vertex buffers against a recording device: creation, upload, draw, loss of the
// device buffers and their restoration from the kept bytes.
#include "graphics/vertex_buffer.h"
#include "graphics/vertex_device.h"
#include "graphics/vertex_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Replaces the vertex device's buffer hooks with recorders, so the tests can check which device
// calls the vertex buffer functions make and in what order. Each hook appends a line of text to
// one shared log, which the tests compare whole, so an extra or missing call fails as well. The
// fixture clears the log and installs the hooks before each test, then installs null afterwards.
std::vector<std::string> g_calls;
// Not reset between tests, so each successful creation gets a nonzero name unlike the earlier
// ones.
uintptr_t g_nextName = 1;
bool g_canCreate = true;

bool Rec_Create(VertexBuffer* vb)
{
    g_calls.push_back("create");
    if (!g_canCreate)
        return false;
    vb->device = g_nextName++;
    return true;
}
void Rec_Upload(VertexBuffer*, const void* bytes, size_t n)
{
    // The length is passed explicitly, so the bytes need no terminating zero.
    g_calls.push_back("upload " + std::string(static_cast<const char*>(bytes), n));
}
void Rec_Draw(VertexBuffer* vb, int kind, int first, int count, void*)
{
    g_calls.push_back("draw " + std::to_string(kind) + " " + std::to_string(first) + " " + std::to_string(count));
}
void Rec_Delete(VertexBuffer*) { g_calls.push_back("delete"); }

class VertexBufferDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_canCreate = true;
        // Starts from the current device, so hooks other than these four keep their values.
        VertexDevice d = VertexDevice_Get();
        d.bufferCreate = Rec_Create;
        d.bufferUpload = Rec_Upload;
        d.bufferDraw = Rec_Draw;
        d.bufferDelete = Rec_Delete;
        VertexDevice_Install(&d);
    }
    void TearDown() override { VertexDevice_Install(nullptr); }
};

TEST_F(VertexBufferDevice, InitUploadDrawDelete)
{
    VertexBuffer* vb = VertexBuffer_New();
    ASSERT_TRUE(VertexBuffer_Init(vb, 16, 2, 0));
    EXPECT_EQ(vb->stride, 16);
    VertexBuffer_Upload(vb, "abcd", 4);
    VertexBuffer_Draw(4, 0, 0, nullptr, vb);  // nothing for no vertices
    // The vertex count comes before the first vertex here, while the recorder writes first then
    // count: count 2 from vertex 0 is logged as "draw 4 0 2".
    VertexBuffer_Draw(4, 2, 0, nullptr, vb);
    VertexBuffer_Delete(vb);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"create", "upload abcd", "draw 4 0 2", "delete"}));
}

TEST_F(VertexBufferDevice, LostDeviceBuffersAreMadeAgainFromKeptBytes)
{
    VertexBuffer* a = VertexBuffer_New();
    VertexBuffer* b = VertexBuffer_New();
    VertexBuffer_Init(a, 16, 1, 0);
    VertexBuffer_Upload(a, "A", 1);
    VertexBuffer_Init(b, 16, 1, 0);
    VertexBuffer_Upload(b, "B", 1);
    g_calls.clear();
    VertexBuffer_ReleaseAll();
    EXPECT_FALSE(VertexBuffer_HasGLBuffer(a));
    EXPECT_FALSE(VertexBuffer_HasGLBuffer(b));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"delete", "delete"}));
    g_calls.clear();
    // The log stays empty here, so the comparison after the restore would expose a stray draw.
    VertexBuffer_Draw(4, 1, 0, nullptr, a);  // no device buffer: nothing
    EXPECT_TRUE(VertexBuffer_Restore(a));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"create", "upload A"}));
    VertexBuffer_Delete(a);
    VertexBuffer_Delete(b);
}

TEST_F(VertexBufferDevice, NoDeviceBufferMeansInitFails)
{
    g_canCreate = false;
    VertexBuffer* vb = VertexBuffer_New();
    EXPECT_FALSE(VertexBuffer_Init(vb, 24, 3, 0));
    EXPECT_FALSE(VertexBuffer_HasGLBuffer(vb));
    VertexBuffer_Delete(vb);
    VertexDevice_Install(nullptr);  // the default device has no buffers either
    VertexBuffer* d = VertexBuffer_New();
    EXPECT_FALSE(VertexBuffer_Init(d, 24, 3, 0));
    VertexBuffer_Delete(d);
}

}  // namespace
