// assets/skeleton_runtime.h: the engine's own skeleton-animation runtime: skeleton data read
// from the JSON skeleton text (bones, slots, skins with region, mesh and bounding-box
// attachments, events, animations of bone rotation, translation and scale, slot attachments
// and event keys), texture atlases read from the .atlas text, posed skeletons with world
// transforms, an animation state of tracks with cross-fade mixes and an event listener, and
// skeleton bounds (world polygons of the bounding boxes, their enclosing box, point and
// segment tests).
//
// JSON forms read beyond the plain records: mesh and bounding-box vertices bound to several
// bones (per vertex: the bone count, then bone index, x, y and weight for each bone; told from
// plain x, y pairs by their count against the texture coordinates of a mesh or the
// "vertexCount" of a bounding box); key curves "stepped", linear (none, or "linear") and cubic
// Bezier ("curve": [cx1, cy1, cx2, cy2], or "curve": cx1 with "c2", "c3", "c4"), easing time
// fractions from (0, 0) to (1, 1); slot "color" keys ("RRGGBBAA"); and "drawOrder" keys of
// slot offsets ({"slot", "offset"}: a slot moves that many places from its setup place, the
// others keep their order; no offsets: the setup order).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// ---- atlas

struct SkelAtlasPage {
    std::string name;
    int32_t width = 0, height = 0;
    int32_t texture = 0;  // renderer object: a texture id, 0 for none
};
struct SkelAtlasRegion {
    std::string name;
    int32_t page = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t originalWidth = 0, originalHeight = 0, offsetX = 0, offsetY = 0;
    bool rotate = false;
    float u = 0, v = 0, u2 = 1, v2 = 1;
};
struct SkelAtlas {
    std::vector<SkelAtlasPage> pages;
    std::vector<SkelAtlasRegion> regions;
    // Called for each page read (fill the page's texture and size); may be null.
    std::function<void(SkelAtlasPage&)> loadPage;
    const SkelAtlasRegion* Find(const std::string& name) const;
};
// Reads an atlas text; false when it holds no page. loadPage runs once per page as it is read.
bool SkelAtlas_Read(SkelAtlas* atlas, const char* text, size_t length);

// ---- skeleton data

enum SkelAttachmentKind : int32_t { SKEL_REGION = 0, SKEL_BOUNDING_BOX = 1, SKEL_MESH = 2 };

struct SkelAttachment {
    int32_t kind = SKEL_REGION;
    std::string name, path;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 32, height = 32;
    float colour[4] = {1, 1, 1, 1};
    int32_t texture = 0;        // the page's renderer object
    float uvs[8] = {};          // region: corners 0..3 (bottom left, top left, top right, bottom right)
    float offset[8] = {};       // region: corner offsets in bone space
    int32_t vertexCount = 0;       // mesh and bounding box: points
    std::vector<float> vertices;   // x, y pairs in the slot's bone space; weighted: x, y, weight a bone
    std::vector<int32_t> weights;  // weighted: a point's bone count, then its bone indices; else empty
    std::vector<float> meshUVs;    // mesh: u, v pairs
    std::vector<uint16_t> triangles;
    // Recomputes a region's corner offsets from its size, scale, position and rotation.
    void UpdateOffset();
    // Sets a region's texture coordinates and renderer object from an atlas region.
    void SetRegion(const SkelAtlasRegion& region, const SkelAtlasPage& page);
};

struct SkelBoneData {
    std::string name;
    int32_t parent = -1;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};
struct SkelSlotData {
    std::string name;
    int32_t bone = 0;
    float colour[4] = {1, 1, 1, 1};
    std::string attachment;  // setup attachment, empty for none
};
struct SkelSkin {
    std::string name;
    std::map<std::pair<int32_t, std::string>, std::shared_ptr<SkelAttachment>> attachments;
    SkelAttachment* Get(int32_t slot, const std::string& name) const;
};
struct SkelEventData {
    std::string name;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};
struct SkelEvent {
    const SkelEventData* data = nullptr;
    float time = 0;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool hasString = false;
};
enum SkelTimelineKind : int32_t { SKEL_ROTATE, SKEL_TRANSLATE, SKEL_SCALE, SKEL_ATTACHMENT, SKEL_COLOUR, SKEL_DRAW_ORDER };
// How a key eases into the next one.
struct SkelCurve {
    enum Kind : uint8_t { LINEAR, STEPPED, BEZIER };
    Kind kind = LINEAR;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;  // Bezier control points (x kept in 0..1)
    // The eased fraction of the way to the next key at fraction f of the time between them.
    float Ease(float f) const;
};
struct SkelTimeline {
    int32_t kind = SKEL_ROTATE;
    int32_t index = 0;  // bone or slot
    std::vector<float> times;
    std::vector<float> values;   // a key's values: 1 rotate, 2 translate and scale, 4 colour
    std::vector<SkelCurve> curves;
    std::vector<std::string> names;  // attachment keys ("" for none)
    std::vector<std::vector<int32_t>> orders;  // draw-order keys: slots in drawing order (empty: setup)
    // The last key at or before time (time must not be before the first key).
    size_t KeyAt(float time) const;
};
struct SkelAnimation {
    std::string name;
    float duration = 0;
    std::vector<SkelTimeline> timelines;
    std::vector<SkelEvent> events;  // by time
};
struct SkelData {
    std::vector<SkelBoneData> bones;
    std::vector<SkelSlotData> slots;
    std::vector<std::unique_ptr<SkelSkin>> skins;
    SkelSkin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<SkelEventData>> events;
    std::vector<SkelAnimation> animations;

    int32_t FindBone(const std::string& name) const;
    int32_t FindSlot(const std::string& name) const;
    const SkelAnimation* FindAnimation(const std::string& name) const;
    SkelSkin* FindSkin(const std::string& name) const;
};
// Reads the JSON skeleton text with the atlas's regions; null with *error set when it fails.
std::unique_ptr<SkelData> SkelData_Read(const char* text, size_t length, const SkelAtlas* atlas, std::string* error);

// ---- posed skeleton

struct SkelBone {
    const SkelBoneData* data = nullptr;
    int32_t parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float appliedRotation = 0;
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    float worldSignX = 1, worldSignY = 1;
    float WorldRotationX() const;
    float WorldRotationY() const;
    float WorldScaleX() const;
    float WorldScaleY() const;
};
struct SkelSlot {
    const SkelSlotData* data = nullptr;
    int32_t bone = 0;
    float colour[4] = {1, 1, 1, 1};
    SkelAttachment* attachment = nullptr;
};
struct SkelSkeleton {
    const SkelData* data = nullptr;
    std::vector<SkelBone> bones;
    std::vector<SkelSlot> slots;
    std::vector<int32_t> drawOrder;
    const SkelSkin* skin = nullptr;
    float colour[4] = {1, 1, 1, 1};
    float x = 0, y = 0;
    bool flipX = false, flipY = false;

    explicit SkelSkeleton(const SkelData* data);
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    void UpdateWorldTransform();
    // The skin by name (false when the data has none of that name).
    bool SetSkinByName(const std::string& name);
    void SetSkin(const SkelSkin* skin);
    // The attachment of a slot by name: the skin's, else the default skin's.
    SkelAttachment* GetAttachment(int32_t slot, const std::string& name) const;
    int32_t FindBone(const std::string& name) const { return data->FindBone(name); }
    int32_t FindSlot(const std::string& name) const { return data->FindSlot(name); }
};
// World positions of a region's four corners (8 floats) or a mesh's or box's vertexCount
// points, for the attachment shown by slot.
void SkelAttachment_WorldVertices(const SkelAttachment& a, const SkelSkeleton& skeleton, const SkelSlot& slot,
                                  float* out);

// The y axis of every skeleton points down when set (on from the first skeleton drawn).
extern bool g_SkelYDown;

// ---- animation state

struct SkelTrackEntry {
    const SkelAnimation* animation = nullptr;
    bool loop = true;
    float time = 0, lastTime = -1;
    float mixTime = 0, mixDuration = 0;
    std::unique_ptr<SkelTrackEntry> previous;
};
struct SkelStateData {
    const SkelData* data = nullptr;
    std::map<std::pair<const SkelAnimation*, const SkelAnimation*>, float> mixes;
    float GetMix(const SkelAnimation* from, const SkelAnimation* to) const;
    // false when either animation is missing.
    bool SetMixByName(const std::string& from, const std::string& to, float duration);
};
struct SkelAnimationState {
    SkelStateData* data = nullptr;
    std::vector<std::unique_ptr<SkelTrackEntry>> tracks;
    void* rendererObject = nullptr;
    // Called for each event key passed while applying: (state, track, kind 3, event).
    void (*listener)(SkelAnimationState* state, int32_t track, int32_t kind, const SkelEvent* event) = nullptr;

    static constexpr int32_t kMaxTracks = 16;
    SkelTrackEntry* SetAnimation(int32_t track, const SkelAnimation* animation, bool loop);
    SkelTrackEntry* Current(int32_t track) const;
    void ClearTrack(int32_t track);
    void Update(float delta);
    void Apply(SkelSkeleton* skeleton);
};

// ---- bounds

struct SkelBounds {
    struct Polygon {
        const SkelAttachment* box = nullptr;
        std::vector<float> vertices;
    };
    std::vector<Polygon> polygons;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;

    void Update(const SkelSkeleton& skeleton, bool withBox);
    const SkelAttachment* ContainsPoint(float x, float y) const;
    const SkelAttachment* IntersectsSegment(float x1, float y1, float x2, float y2) const;
};
