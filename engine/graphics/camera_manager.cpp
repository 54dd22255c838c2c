// graphics/camera_manager.cpp: the camera table, its cache and the camera save block.
#include "graphics/camera_manager.h"

#include "core/rvalue.h"
#include "core/value_getters.h"
#include "graphics/camera.h"
#include "io/buffer.h"

#include <vector>

int32_t g_DefaultCameraId = -1;

namespace {
// Default hooks: nothing to follow, no room, no scripts, no views.
bool NoTarget(int32_t, float*, float*) { return false; }
bool NoRoom(float*, float*) { return false; }
void NoScript(int32_t, int32_t) {}
int32_t NoView(int32_t) { return -1; }
constexpr CameraHooks kNoHooks = {NoTarget, NoRoom, NoScript, NoView};
CameraHooks s_hooks = kNoHooks;

struct Manager {
    int32_t nextId = 0;
    CCamera* active = nullptr;
    std::vector<CCamera*> cameras;  // ascending ids
    CCamera* cache[9] = {};
    int32_t lastFound = 0;
};
Manager s_m;

// Position of an id by the last-found short cut or a scan that stops at a larger id; -1.
int32_t FindPosition(int32_t id)
{
    if (id == -1)
        return -1;
    const int32_t n = int32_t(s_m.cameras.size());
    if (s_m.lastFound >= 0 && s_m.lastFound < n && s_m.cameras[size_t(s_m.lastFound)]->id == id)
        return s_m.lastFound;
    for (int32_t i = 0; i < n; i++) {
        const int32_t cid = s_m.cameras[size_t(i)]->id;
        if (cid == id) {
            s_m.lastFound = i;
            return i;
        }
        if (cid > id)
            break;
    }
    return -1;
}

// The camera of an id without the cache.
CCamera* Search(int32_t id)
{
    const int32_t p = FindPosition(id);
    return p < 0 ? nullptr : s_m.cameras[size_t(p)];
}

// Appends a camera.
void Append(CCamera* c)
{
    if (s_m.cameras.size() == s_m.cameras.capacity())
        s_m.cameras.reserve(s_m.cameras.empty() ? 1 : s_m.cameras.size() * 2);
    s_m.cameras.push_back(c);
}

// A typed read; false past the end.
bool ReadNumber(IBuffer* b, double* out)
{
    RValue v{};
    if (b->Read(buffer_s32, &v) != 0)
        return false;
    *out = rvalue_real(&v);
    return true;
}
}  // namespace

// The room code's hooks (null: none).
void CameraHooks_Install(const CameraHooks* hooks) { s_hooks = hooks ? *hooks : kNoHooks; }
const CameraHooks& CameraHooks_Get() { return s_hooks; }

// Every camera freed.
void CameraManager_Reset()
{
    for (CCamera* c : s_m.cameras)
        delete c;
    s_m = Manager{};
}

// Next id, appended.
CCamera* CameraManager_CreateCamera()
{
    auto* c = new CCamera;
    c->id = s_m.nextId++;
    Append(c);
    return c;
}

// Cache first, then the table.
CCamera* CameraManager_GetCamera(int32_t id)
{
    for (CCamera* c : s_m.cache)
        if (c && c->id == id)
            return c;
    return Search(id);
}

// Removes and frees; the cache is refreshed.
void CameraManager_DestroyCamera(int32_t id)
{
    const int32_t p = FindPosition(id);
    if (p < 0)
        return;
    CCamera* c = s_m.cameras[size_t(p)];
    if (s_m.active == c)
        s_m.active = nullptr;
    for (CCamera*& slot : s_m.cache)
        if (slot == c)
            slot = nullptr;
    delete c;
    s_m.cameras.erase(s_m.cameras.begin() + p);
    CameraManager_UpdateCache();
}

CCamera* CameraManager_GetActiveCamera() { return s_m.active; }
void CameraManager_SetActiveCamera(int32_t id) { s_m.active = CameraManager_GetCamera(id); }

// A room view's camera.
CCamera* CameraManager_CreateFromRoomView(float x, float y, float w, float h, int32_t hspeed, int32_t vspeed,
                                          int32_t hborder, int32_t vborder, int32_t object)
{
    CCamera* c = CameraManager_CreateCamera();
    c->viewX = x, c->viewY = y, c->viewWidth = w, c->viewHeight = h;
    c->speedX = float(hspeed), c->speedY = float(vspeed);
    c->borderX = float(hborder), c->borderY = float(vborder);
    c->viewAngle = 0;
    c->target = object;
    c->BuildOrtho(x + w * 0.5f, y + h * 0.5f);
    return c;
}

// A copy with a new id.
CCamera* CameraManager_CloneCamera(int32_t id)
{
    CCamera* src = CameraManager_GetCamera(id);
    if (!src)
        return nullptr;
    CCamera* c = CameraManager_CreateCamera();
    c->viewX = src->viewX, c->viewY = src->viewY, c->viewWidth = src->viewWidth, c->viewHeight = src->viewHeight;
    c->speedX = src->speedX, c->speedY = src->speedY, c->borderX = src->borderX, c->borderY = src->borderY;
    c->viewAngle = src->viewAngle;
    c->target = src->target;
    c->beginScript = src->beginScript, c->endScript = src->endScript, c->updateScript = src->updateScript;
    c->SetViewMat(src->view);
    c->SetProjMat(src->projection);
    return c;
}

// Slot 0 the default camera, slots 1..8 the current room's view cameras.
void CameraManager_UpdateCache()
{
    s_m.cache[0] = g_DefaultCameraId == -1 ? nullptr : Search(g_DefaultCameraId);
    for (int32_t v = 0; v < 8; v++) {
        const int32_t id = s_hooks.viewCamera(v);
        s_m.cache[v + 1] = id == -1 ? nullptr : Search(id);
    }
}

CCamera* CameraManager_CacheSlot(int slot) { return slot >= 0 && slot < 9 ? s_m.cache[slot] : nullptr; }
int32_t CameraManager_Count() { return int32_t(s_m.cameras.size()); }
CCamera* CameraManager_At(int32_t p) { return p >= 0 && size_t(p) < s_m.cameras.size() ? s_m.cameras[size_t(p)] : nullptr; }
int32_t CameraManager_NextId() { return s_m.nextId; }

// Count, then a present flag and a record per camera.
void CameraManager_Serialise(IBuffer* b)
{
    RValue v{};
    rvalue_set_real(&v, double(s_m.cameras.size()));
    b->Write(buffer_s32, &v);
    for (CCamera* c : s_m.cameras) {
        rvalue_set_real(&v, 1);
        b->Write(buffer_s32, &v);
        c->Serialise(b);
    }
}

// The whole block is read first: a block cut short is refused and the table kept.
bool CameraManager_Deserialise(IBuffer* b)
{
    bool ok = false;
    void* staged = CameraManager_ReadBlock(b, &ok);
    if (ok)
        CameraManager_ApplyBlock(staged);
    return ok;
}

// Count, then present flags and records, into a list of new cameras.
void* CameraManager_ReadBlock(IBuffer* b, bool* ok)
{
    *ok = false;
    double count = 0;
    if (!ReadNumber(b, &count))
        return nullptr;
    auto* loaded = new std::vector<CCamera*>;
    for (int64_t i = 0; i < int64_t(count); i++) {
        double present = 0;
        if (!ReadNumber(b, &present)) {
            CameraManager_DiscardBlock(loaded);
            return nullptr;
        }
        if (!(present > 0.5))
            continue;
        auto* c = new CCamera;
        loaded->push_back(c);
        if (!c->Deserialise(b)) {
            CameraManager_DiscardBlock(loaded);
            return nullptr;
        }
    }
    *ok = true;
    return loaded;
}

// Every camera destroyed, then the staged ones appended with their ids.
void CameraManager_ApplyBlock(void* staged)
{
    auto* loaded = static_cast<std::vector<CCamera*>*>(staged);
    if (!loaded)
        return;
    while (!s_m.cameras.empty())
        CameraManager_DestroyCamera(s_m.cameras.front()->id);
    for (CCamera* c : *loaded) {
        if (c->id == -1)
            c->id = s_m.nextId++;
        Append(c);
    }
    delete loaded;
}

// Staged cameras freed.
void CameraManager_DiscardBlock(void* staged)
{
    auto* loaded = static_cast<std::vector<CCamera*>*>(staged);
    if (!loaded)
        return;
    for (CCamera* c : *loaded)
        delete c;
    delete loaded;
}
