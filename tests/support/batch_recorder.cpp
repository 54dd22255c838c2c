// tests/support/batch_recorder.cpp: the recording batch of 2D drawing tests.
#include "support/batch_recorder.h"

#include "graphics/vertex_device.h"

namespace {
void* RecordAlloc(int, void*, int, int count)
{
    // The caller writes through the returned pointer. It stays valid when the outer vector grows,
    // since moving a run keeps its heap buffer.
    BatchRecorder_Runs().emplace_back(size_t(count));
    return BatchRecorder_Runs().back().data();
}
void NoFlush() {}
}  // namespace

std::vector<std::vector<BatchVertexUV>>& BatchRecorder_Runs()
{
    static std::vector<std::vector<BatchVertexUV>> runs;
    return runs;
}

void BatchRecorder_Install()
{
    // Starting from a copy of the current device leaves its other entries working.
    VertexDevice d = VertexDevice_Get();
    d.batchAlloc = RecordAlloc;
    d.batchFlush = NoFlush;
    VertexDevice_Install(&d);
    BatchRecorder_Runs().clear();
}
