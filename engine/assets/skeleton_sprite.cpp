// assets/skeleton_sprite.cpp: skeleton sprites (loading, lists, drawing through the vertex
// batch) and the per-instance skeleton state (frame steps, tracks, skins, attachments, bones,
// bounds and the skeleton events).
#include "assets/skeleton_sprite.h"

#include "assets/sprite.h"
#include "core/console.h"
#include "core/mem.h"
#include "ds/ds_handles.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_map_native.h"
#include "graphics/draw_2d.h"
#include "graphics/draw_colour.h"
#include "graphics/image_codecs.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"
#include "io/whole_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Turns skeleton JSON and an atlas into shared, drawable sprite data, and keeps a separate
// animated pose for each instance state. Data flows from a constructor into the sprite's data,
// from there through Init into a skeleton and an animation state, and then through Update into a
// pose that Render sends to the vertex batch as coloured triangles. The drawing calls select
// animation and skin first, then Update, then Render, because Update advances whichever animation
// is current. Instance states only borrow the sprite's data, so the sprite must outlive them. The
// hooks table connects this code to the running instance and its events.
SkeletonHooks g_SkeletonHooks;

namespace {
constexpr int kTriangleList = 4;

// Twelve bytes of position, four of colour and eight of texture coordinates make 24 bytes. Render
// passes that number as the vertex stride, so a change to these fields must change the stride as
// well.
struct V24 {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// A page texture from PNG (or JPEG, GIF) bytes; 0 when it cannot be made.
int32_t PageTexture(const uint8_t* bytes, size_t length, int32_t* width, int32_t* height)
{
    int32_t w = 0, h = 0;
    // The decoded pixels belong to this function until MemFree. When decoding fails, the function
    // returns before width and height are written, so the caller's values stay as they were.
    uint8_t* rgba = Image_Decode(bytes, length, &w, &h);
    if (!rgba)
        return 0;
    const int32_t id = GR_Texture_CreateFromPixels(w, h, rgba, w * h * 4);
    MemFree(rgba);
    *width = w, *height = h;
    // Negative ids are folded into 0, so callers need just one test for failure and never record
    // an unusable id for freeing.
    return id < 0 ? 0 : id;
}

// A string value's key for map look-ups.
RValue Key(const char* text)
{
    // The caller owns the returned value and must release it with rvalue_free, as MapNumber and
    // ListAdd do.
    RValue v;
    RValue_InitString(&v, text);
    return v;
}
// The number a map holds under key, when it holds one.
bool MapNumber(CDS_Map* map, const char* key, float* out)
{
    // The key is needed only for the search and is freed at once; the node found belongs to the
    // map. When the key is missing or holds something other than a number, out keeps its old
    // value, which lets the bone setters accept partly filled maps.
    RValue k = Key(key);
    const DsMapNode* n = map->Find(&k);
    rvalue_free(&k);
    if (!n || !rvalue_is_real(&n->value))
        return false;
    *out = float(n->value.val);
    return true;
}
// The map keys of a bone's setup values and of its current local values.
template <class Bone>
struct BoneKey {
    // Pairs a map key with a pointer to member, so that getter and setter walk the same table. A
    // row added to a table is then both reported and accepted without further code.
    const char* key;
    float Bone::*value;
};
constexpr BoneKey<SkelBoneData> kBoneDataKeys[] = {{"length", &SkelBoneData::length}, {"x", &SkelBoneData::x},
                                                   {"y", &SkelBoneData::y},           {"angle", &SkelBoneData::rotation},
                                                   {"xscale", &SkelBoneData::scaleX}, {"yscale", &SkelBoneData::scaleY}};
constexpr BoneKey<SkelBone> kBoneStateKeys[] = {{"x", &SkelBone::x},
                                                {"y", &SkelBone::y},
                                                {"angle", &SkelBone::rotation},
                                                {"xscale", &SkelBone::scaleX},
                                                {"yscale", &SkelBone::scaleY}};
// Appends a string value to a list.
void ListAdd(CDS_List* list, const char* text)
{
    RValue v = Key(text);
    list->Add(&v);
    rvalue_free(&v);
}

// The event listener: an event map for other event 59 of the instance being drawn.
void OnEvent(SkelAnimationState*, int32_t track, int32_t kind, const SkelEvent* e)
{
    // Events need a current instance to run on. Drawing with no instance, or with no performOther
    // hook, drops them before a map is created.
    void* instance = g_SkeletonHooks.currentInstance ? g_SkeletonHooks.currentInstance() : nullptr;
    if (kind != 3 || !e || !e->data || !instance || !g_SkeletonHooks.performOther)
        return;
    const int map = NativeDsMapCreate();
    NativeDsMapAddString(map, "name", e->data->name.c_str());
    NativeDsMapAddDouble(map, "track", track);
    NativeDsMapAddDouble(map, "integer", e->intValue);
    NativeDsMapAddDouble(map, "float", e->floatValue);
    // The string set on this event wins; without one, the default from the event's definition is
    // used.
    NativeDsMapAddString(map, "string", e->hasString ? e->stringValue.c_str() : e->data->stringValue.c_str());
    // The map must be published before the handler runs, since it is destroyed straight
    // afterwards. Setting the index to -1 at the end keeps later code from reaching the dead map.
    if (g_SkeletonHooks.setEventData)
        g_SkeletonHooks.setEventData(map);
    g_SkeletonHooks.performOther(instance, 59);
    DsMutex_Lock();
    DestroyDsMapByIndex(map);
    DsMutex_Unlock();
    if (g_SkeletonHooks.setEventData)
        g_SkeletonHooks.setEventData(-1);
}

// Sets track 0 to the named animation (the first without a name) and the skin by name (the
// default without one), for the drawing calls.
void Pose(CSkeletonInstance* st, const SkelData* data, const char* animation, const char* skin)
{
    // The animation comes first and the skin second, as SetSkin also puts the slots back to their
    // setup pose. A name that matches no animation leaves the current one in place.
    st->SetAnimationExt(animation && *animation ? animation : nullptr, 0);
    if (skin && *skin)
        st->SetSkin(skin);
    else if (data->defaultSkin)
        st->SetSkin(nullptr);
}
}  // namespace

void Skeleton_Scramble(uint8_t* text, size_t length, bool unscramble)
{
    // The key stream restarts from the same seed on each call, so every block must be scrambled
    // and unscrambled as a whole, from its own first byte.
    uint32_t state = 0x5EC7E7A1u;
    for (size_t i = 0; i < length; ++i) {
        state = state * 1664525u + 1013904223u;
        const uint8_t key = uint8_t(state >> 24);
        // Arithmetic wraps at 256, which makes the two directions exact opposites: with a key of
        // 10, byte 250 is stored as 4, and 4 minus 10 gives 250 again.
        text[i] = unscramble ? uint8_t(text[i] - key) : uint8_t(text[i] + key);
    }
}

// ---- the sprite's skeleton

CSkeletonSprite::CSkeletonSprite(const uint8_t* payload, uint32_t j, uint32_t a, uint32_t t, int32_t pw, int32_t ph)
{
    // The payload is three blocks back to back: j bytes of JSON, a bytes of atlas text, then t
    // bytes of image. The two texts are copied because unscrambling works in place and the payload
    // is const.
    std::vector<uint8_t> json(payload, payload + j), atlasText(payload + j, payload + j + a);
    Skeleton_Scramble(json.data(), json.size(), true);
    Skeleton_Scramble(atlasText.data(), atlasText.size(), true);
    const uint8_t* image = payload + j + a;
    atlas_.loadPage = [&](SkelAtlasPage& page) {
        int32_t w = 0, h = 0;
        // Every page the atlas asks for is made from the one image in the payload. The page size
        // comes from pw and ph, and the decoded w and h are ignored.
        page.texture = PageTexture(image, t, &w, &h);
        page.width = pw, page.height = ph;
        if (page.texture)
            textures_.push_back(page.texture);
    };
    const bool read = SkelAtlas_Read(&atlas_, reinterpret_cast<const char*>(atlasText.data()), atlasText.size());
    // The callback holds references to this constructor's locals, so it must be cleared before
    // they go out of scope.
    atlas_.loadPage = nullptr;
    if (!read)
        return;
    std::string error;
    // Regions are looked up in the atlas while the JSON is read, so the atlas has to be complete
    // first. On failure data_ stays empty, and instance states made from this sprite then have no
    // skeleton and draw nothing.
    data_ = SkelData_Read(reinterpret_cast<const char*>(json.data()), json.size(), &atlas_, &error);
    if (!data_)
        g_OutputConsole->Output("Error: %s\n", error.c_str());
}

CSkeletonSprite::CSkeletonSprite(const char* path)
{
    const std::string p = path ? path : "";
    // The path must contain a slash or backslash; a bare file name leaves the sprite empty.
    const size_t slash = p.find_last_of("/\\");
    if (slash == std::string::npos)
        return;
    const std::string dir = p.substr(0, slash + 1);
    std::string name = p.substr(slash + 1);
    // Only the part after the last dot is dropped, and what it was does not matter: "a/b.json"
    // gives the folder "a/" and the name "b", so "a/b.atlas" and "a/b.json" are read.
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos)
        name.resize(dot);
    int atlasLength = 0, jsonLength = 0;
    void* atlasText = ReadSaveOrBundleFile((dir + name + ".atlas").c_str(), &atlasLength);
    void* json = ReadSaveOrBundleFile((dir + name + ".json").c_str(), &jsonLength);
    if (atlasText && json) {
        atlas_.loadPage = [&](SkelAtlasPage& page) {
            int length = 0;
            // Page images are looked for beside the skeleton, under the names given in the atlas.
            // A page whose file is missing keeps its texture unset and does not stop the load.
            void* bytes = ReadSaveOrBundleFile((dir + page.name).c_str(), &length);
            if (!bytes)
                return;
            page.texture = PageTexture(static_cast<const uint8_t*>(bytes), size_t(length), &page.width, &page.height);
            // Recording the id here is what makes the destructor release the texture.
            if (page.texture)
                textures_.push_back(page.texture);
            MemFree(bytes);
        };
        if (SkelAtlas_Read(&atlas_, static_cast<const char*>(atlasText), size_t(atlasLength))) {
            if (!atlas_.regions.empty())
                g_OutputConsole->Output("First region name: %s, x: %d, y: %d\n", atlas_.regions[0].name.c_str(),
                                        atlas_.regions[0].x, atlas_.regions[0].y);
            g_OutputConsole->Output("First page name: %s, size: %d, %d\n", atlas_.pages[0].name.c_str(),
                                    atlas_.pages[0].width, atlas_.pages[0].height);
            std::string error;
            data_ = SkelData_Read(static_cast<const char*>(json), size_t(jsonLength), &atlas_, &error);
            if (data_)
                g_OutputConsole->Output("Default skin name: %s\n",
                                        data_->defaultSkin ? data_->defaultSkin->name.c_str() : "");
            else
                g_OutputConsole->Output("Error: %s\n", error.c_str());
        }
    }
    atlas_.loadPage = nullptr;
    MemFree(atlasText);
    MemFree(json);
}

CSkeletonSprite::~CSkeletonSprite()
{
    // Texture ids are plain numbers with no owner of their own, so they have to be released by
    // hand. Atlas pages and attachments refer to these same ids and must not be drawn afterwards.
    for (int32_t id : textures_)
        GR_Texture_Free(id);
}

void CSkeletonSprite::ListAnimations(int32_t list) const
{
    if (CDS_List* l = GetDsList(list))
        for (const SkelAnimation& a : data_->animations)
            ListAdd(l, a.name.c_str());
}

void CSkeletonSprite::ListSkins(int32_t list) const
{
    if (CDS_List* l = GetDsList(list))
        for (const auto& s : data_->skins)
            ListAdd(l, s->name.c_str());
}

void CSkeletonSprite::GetSlotData(int32_t list) const
{
    CDS_List* l = GetDsList(list);
    if (!l)
        return;
    for (const SkelSlotData& s : data_->slots) {
        // Each slot gets a new map, and the list receives its index as a plain number. Nothing
        // here destroys these maps, so they remain after the call for whoever reads the list.
        const int map = NativeDsMapCreate();
        NativeDsMapAddString(map, "name", s.name.c_str());
        NativeDsMapAddString(map, "bone", data_->bones[size_t(s.bone)].name.c_str());
        NativeDsMapAddString(map, "attachment", s.attachment.empty() ? "(none)" : s.attachment.c_str());
        RValue v = {{double(map)}, 0, VALUE_NUMBER};
        l->Add(&v);
    }
}

void CSkeletonSprite::Render(const SkelSkeleton& sk, uint32_t colour, float alpha)
{
    std::vector<float> world;
    // Slots are emitted in draw order, not storage order, so later ones land on top. Empty slots
    // and bounding boxes have nothing to show and are skipped.
    for (int32_t index : sk.drawOrder) {
        const SkelSlot& slot = sk.slots[size_t(index)];
        const SkelAttachment* a = slot.attachment;
        if (!a || a->kind == SKEL_BOUNDING_BOX)
            continue;
        auto channel = [](float v) { return uint32_t(int32_t(v)) & 0xFF; };
        // Skeleton, caller and slot colours are multiplied per channel, then cut to whole numbers.
        // A caller value of 128 with skeleton 1 and slot 0.5 gives 64; an alpha of 1 with slot 0.5
        // gives 127.5, stored as 127. Only the low eight bits are kept, so products have to stay
        // within 0 to 255.
        const uint32_t c = channel(sk.colour[0] * float(colour & 0xFF) * slot.colour[0]) |
                           channel(sk.colour[1] * float((colour >> 8) & 0xFF) * slot.colour[1]) << 8 |
                           channel(sk.colour[2] * float((colour >> 16) & 0xFF) * slot.colour[2]) << 16 |
                           channel(alpha * 255 * sk.colour[3] * slot.colour[3]) << 24;
        Texture* tex = GR_Texture_GetTexture(a->texture);
        if (a->kind == SKEL_REGION) {
            world.resize(8);
            SkelAttachment_WorldVertices(*a, sk, slot, world.data());
            V24* v = static_cast<V24*>(VertexBatch_Alloc(kTriangleList, tex, 24, 6));
            if (!v)
                return;
            // Four corners become two triangles, 1-2-3 and 3-0-1, which share the edge between
            // corners 1 and 3. CreateRegionAttachment fills its texture coordinates in the same
            // corner order.
            for (int k : {1, 2, 3, 3, 0, 1})
                *v++ = V24{world[size_t(k) * 2], world[size_t(k) * 2 + 1], GR_Depth, c, a->uvs[k * 2], a->uvs[k * 2 + 1]};
        } else if (!a->triangles.empty()) {
            world.resize(size_t(a->vertexCount) * 2);
            SkelAttachment_WorldVertices(*a, sk, slot, world.data());
            const size_t points = world.size() / 2;
            for (size_t t = 0; t < a->triangles.size();) {
                // A large mesh is split over several allocations. Rounding the limit down to a
                // multiple of three keeps a triangle from being cut in two: a limit of 1000 gives
                // pieces of 999.
                const size_t n = std::min(a->triangles.size() - t, size_t(VertexBatch_MaxVertices() / 3 * 3));
                V24* v = static_cast<V24*>(VertexBatch_Alloc(kTriangleList, tex, 24, int(n)));
                if (!v)
                    return;
                for (size_t k = 0; k < n; ++k, ++t) {
                    // An index past the last vertex is replaced by vertex 0, so bad mesh data
                    // gives a misshapen triangle instead of a read outside the arrays.
                    const size_t i = a->triangles[t] < points ? a->triangles[t] : 0;
                    *v++ = V24{world[i * 2], world[i * 2 + 1], GR_Depth, c, a->meshUVs[i * 2], a->meshUVs[i * 2 + 1]};
                }
            }
        }
    }
}

void CSkeletonSprite::DrawBounds(const SkelBounds& b)
{
    // The four edges of the enclosing box are drawn first, then the outline of each polygon within
    // it.
    GR_Draw_Line(b.minX, b.minY, b.minX, b.maxY);
    GR_Draw_Line(b.minX, b.maxY, b.maxX, b.maxY);
    GR_Draw_Line(b.maxX, b.maxY, b.maxX, b.minY);
    GR_Draw_Line(b.maxX, b.minY, b.minX, b.minY);
    for (const SkelBounds::Polygon& p : b.polygons) {
        const size_t n = p.vertices.size() / 2;
        if (n < 2)
            continue;
        for (size_t i = 0; i < n; ++i) {
            // The modulo closes the outline: with four points, the last line runs from point 3
            // back to point 0.
            const size_t j = (i + 1) % n;
            GR_Draw_Line(p.vertices[i * 2], p.vertices[i * 2 + 1], p.vertices[j * 2], p.vertices[j * 2 + 1]);
        }
    }
}

void CSkeletonSprite::Draw(int32_t frame, uint32_t colour, float x, float y, float xs, float ys, float angle, float alpha)
{
    g_SkelYDown = true;
    void* instance = g_SkeletonHooks.currentInstance ? g_SkeletonHooks.currentInstance() : nullptr;
    // An instance with its own state keeps its tracks, skin and attachments between draws.
    // Otherwise DrawAnimation poses a temporary state with the first animation and default skin.
    CSkeletonInstance* st = instance && g_SkeletonHooks.instanceState ? g_SkeletonHooks.instanceState(instance) : nullptr;
    if (st) {
        if (!st->Skeleton())
            return;
        // Passing the instance makes Update run its event, so the handler can adjust bones before
        // Render reads them.
        st->Update(frame, instance, x, y, xs, ys, angle);
        Render(*st->Skeleton(), colour, alpha);
        if (st->drawCollision)
            DrawBounds(st->Bounds());
        return;
    }
    DrawAnimation(nullptr, nullptr, nullptr, float(frame), colour, x, y, xs, ys, angle, alpha);
}

void CSkeletonSprite::DrawAnimation(CSkeletonInstance* state, const char* animation, const char* skin, float frame,
                                    uint32_t colour, float x, float y, float xs, float ys, float angle, float alpha)
{
    g_SkelYDown = true;
    std::unique_ptr<CSkeletonInstance> temporary;
    if (!state) {
        // The temporary state is owned here and lives until the function returns, after Render has
        // finished with its skeleton.
        temporary = std::make_unique<CSkeletonInstance>(this);
        state = temporary.get();
    }
    if (!state->Skeleton())
        return;
    if (animation && *animation) {
        // A state already playing this animation is not restarted, so its track time carries over
        // between calls. Without a name, the first animation is restarted on every call.
        if (state->GetAnimation(0) != animation)
            state->SetAnimationExt(animation, 0);
    } else {
        state->SetAnimationExt(nullptr, 0);
    }
    if (skin && *skin) {
        // The skin is set only when it differs, because setting it also resets the slots and would
        // discard attachments chosen earlier.
        if (state->GetSkin() != skin)
            state->SetSkin(skin);
    } else {
        state->SetSkin(nullptr);
    }
    state->Update(int32_t(frame), nullptr, x, y, xs, ys, angle);
    Render(*state->Skeleton(), colour, alpha);
}

void CSkeletonSprite::DrawTime(const char* animation, const char* skin, uint32_t colour, float time, float x, float y,
                               float xs, float ys, float angle, float alpha)
{
    g_SkelYDown = true;
    CSkeletonInstance st(this);
    if (!st.Skeleton())
        return;
    Pose(&st, data_.get(), animation, skin);
    // The name is read back from the track, since an unknown name leaves the first animation
    // playing and the timing must match what is really set.
    const std::string current = st.GetAnimation(0);
    const SkelAnimation* a = data_->FindAnimation(current);
    const float duration = a ? a->duration : 0;
    const int32_t n = st.GetFrame(0);
    // Converts seconds to the nearest frame. For a 2 second animation of 60 frames, a time of 0.5
    // gives 0.5 / 2 * 60 + 0.5 = 15.5, so frame 15. A zero duration would divide by zero and uses
    // frame 0.
    const int32_t frame = duration > 0 ? int32_t(time / duration * float(n) + 0.5f) : 0;
    st.Update(frame, nullptr, x, y, xs, ys, angle);
    Render(*st.Skeleton(), colour, alpha);
}

void CSkeletonSprite::DrawInstance(const CSkeletonInstance* source, const char* animation, const char* skin,
                                   uint32_t colour, float frame, float x, float y, float xs, float ys, float angle,
                                   float alpha)
{
    g_SkelYDown = true;
    // Works on a copy, so the source instance keeps its own animation, skin and frame. A source
    // without data leaves the copy without a skeleton and nothing is drawn.
    CSkeletonInstance st(nullptr);
    st.Copy(*source);
    if (!st.Skeleton())
        return;
    Pose(&st, data_.get(), animation, skin);
    st.Update(int32_t(frame), nullptr, x, y, xs, ys, angle);
    // Slot attachments are carried over after Update, so that applying the animation cannot
    // replace them. With createdOnly set, just the attachments made at run time are copied and
    // empty slots are emptied; names found only in skins are ignored, so the chosen skin's own
    // attachments stay.
    if (const SkelSkeleton* from = source->Skeleton())
        for (const SkelSlot& slot : from->slots)
            st.SetAttachment(slot.data->name.c_str(), slot.attachment ? slot.attachment->name.c_str() : nullptr, true);
    Render(*st.Skeleton(), colour, alpha);
}

void CSkeletonSprite::DrawCollision(const char* animation, float frame, float x, float y, float xs, float ys, float angle)
{
    g_SkelYDown = true;
    CSkeletonInstance st(this);
    if (!st.Skeleton())
        return;
    // No skin is chosen here, so the bounds come from the default skin that Init selects when the
    // data has one.
    st.SetAnimationExt(animation && *animation ? animation : nullptr, 0);
    st.Update(int32_t(frame), nullptr, x, y, xs, ys, angle);
    DrawBounds(st.Bounds());
}

// ---- instance state

CSkeletonInstance::CSkeletonInstance(const CSkeletonSprite* sprite)
{
    // Without usable data the state stays empty, and the other methods test for that. DrawInstance
    // starts from such an empty state and fills it through Copy.
    if (sprite && sprite->Data())
        Init(sprite->Data());
}

CSkeletonInstance::~CSkeletonInstance() = default;

void SkeletonInstance_Free(CSkeletonInstance* state) { delete state; }

int32_t CSkeletonInstance::FramesPerSecond()
{
    // Falls back to 30 when no hook is set. Frame counts and track positions all rest on this
    // rate, so they change with it.
    return g_SkeletonHooks.framesPerSecond ? g_SkeletonHooks.framesPerSecond() : 30;
}

int32_t CSkeletonInstance::Frames(const SkelAnimation* a)
{
    // Rounds to the nearest whole frame: 1.25 seconds at 30 frames per second is 37.5, which
    // becomes 38. No animation counts as 0 frames.
    return a ? int32_t(float(FramesPerSecond()) * a->duration + 0.5f) : 0;
}

void CSkeletonInstance::Init(const SkelData* data)
{
    data_ = data;
    skeleton_ = std::make_unique<SkelSkeleton>(data);
    // The root's setup scale must be saved now, because Update overwrites the root bone's scale
    // with this base multiplied by the caller's scale.
    baseScaleX_ = skeleton_->bones[0].scaleX;
    baseScaleY_ = skeleton_->bones[0].scaleY;
    stateData_ = std::make_unique<SkelStateData>();
    stateData_->data = data;
    state_ = std::make_unique<SkelAnimationState>();
    // The animation state points into stateData_, so the two must be replaced together, as happens
    // here.
    state_->data = stateData_.get();
    state_->rendererObject = this;
    state_->listener = OnEvent;
    if (!data->animations.empty()) {
        state_->SetAnimation(0, &data->animations[0], true);
        frame_ = 0;
        animation_ = &data->animations[0];
    }
    if (data->defaultSkin)
        skeleton_->SetSkin(data->defaultSkin);
    skeleton_->SetSlotsToSetupPose();
    // The bounds of the setup pose, so that a state asked for its box before its first pose
    // update answers from its own polygons (room space: y down).
    g_SkelYDown = true;
    skeleton_->UpdateWorldTransform();
    bounds_.Update(*skeleton_, true);
}

void CSkeletonInstance::Copy(const CSkeletonInstance& o)
{
    if (!o.data_)
        return;
    // Starts from a fresh setup and then rebuilds the tracks by animation name. Entries may be
    // null where a track was never used, hence the checks.
    Init(o.data_);
    for (size_t t = 0; t < o.state_->tracks.size(); ++t)
        if (const SkelTrackEntry* e = o.state_->tracks[t].get())
            if (e->animation)
                SetAnimationExt(e->animation->name.c_str(), int32_t(t));
    if (o.skeleton_->skin)
        skeleton_->SetSkin(o.skeleton_->skin);
    skeleton_->SetSlotsToSetupPose();
    // The created attachments must be in place before the loop below, which looks them up by name.
    // The list holds shared pointers, so both states keep the attachments alive.
    created_ = o.created_;
    for (const SkelSlot& s : o.skeleton_->slots)
        if (s.attachment)
            SetAttachment(s.data->name.c_str(), s.attachment->name.c_str(), false);
    stateData_->mixes = o.stateData_->mixes;
    drawCollision = o.drawCollision;
    // A negated x differs from the one passed to Update below whenever it is not zero, which makes
    // that call treat the pose as out of date and apply it.
    skeleton_->x = -o.skeleton_->x;
    const SkelBone& root = o.skeleton_->bones[0];
    Update(o.frame_, nullptr, o.skeleton_->x, o.skeleton_->y, root.scaleX, root.scaleY, root.rotation);
    dirty_ = false;
}

void CSkeletonInstance::Update(int32_t frame, void* instance, float x, float y, float sx, float sy, float angle)
{
    if (!skeleton_)
        return;
    // Root scale is kept positive and the sign goes into the flip flags: a base of 1 with sx of -2
    // gives a scale of 2 and flipX set.
    const float gx = std::fabs(baseScaleX_ * sx), gy = std::fabs(baseScaleY_ * sy);
    SkelBone& root = skeleton_->bones[0];
    // NaN is unequal even to itself, so a plain comparison would report a change on every call.
    // Treating it as no difference avoids that.
    auto differs = [](float a, float b) { return a != b && !(std::isnan(a) || std::isnan(b)); };
    const bool stale = dirty_ || frame != frame_ || differs(x, skeleton_->x) || differs(y, skeleton_->y) ||
                       differs(gx, root.scaleX) || differs(gy, root.scaleY) || differs(angle, root.rotation);
    if (stale) {
        const SkelTrackEntry* e = state_->Current(0);
        const int32_t n = e ? Frames(e->animation) : 0;
        // With no animation, or one shorter than half a frame, there is no time to advance, but
        // position, scale and angle are still taken over below.
        if (n > 0) {
            const int32_t a = frame % n, o = frame_ % n;
            int32_t step = a - o;
            // A jump from the last frame to the first is read as one step forward through the
            // loop. With n of 30, going from frame 29 to 0 gives -29, and adding 30 makes 1.
            // Smaller backward moves remain negative.
            if (o - a >= n - 1)
                step += n;
            state_->Update(float(step) / float(n) * (animation_ ? animation_->duration : 0.0f));
            state_->Apply(skeleton_.get());
        }
        frame_ = frame;
        skeleton_->x = x, skeleton_->y = y;
        skeleton_->flipX = baseScaleX_ * sx < 0;
        skeleton_->flipY = baseScaleY_ * sy < 0;
        root.scaleX = gx, root.scaleY = gy, root.rotation = angle;
        dirty_ = false;
    }
    // The event runs after the animation is applied and before world transforms are computed, so
    // bone values set by the handler survive and reach the picture.
    if (instance && g_SkeletonHooks.performOther)
        g_SkeletonHooks.performOther(instance, 58);
    // With an instance, transforms and bounds are recomputed even when nothing moved, because the
    // handler may have changed bones.
    if (stale || instance) {
        skeleton_->UpdateWorldTransform();
        bounds_.Update(*skeleton_, true);
    }
}

void CSkeletonInstance::SetAnimation(const char* name)
{
    if (!data_)
        return;
    const SkelAnimation* a = name ? data_->FindAnimation(name)
                                  : (data_->animations.empty() ? nullptr : &data_->animations[0]);
    if (!a)
        return;
    // Resetting frame_ along with the track keeps Update's step correct, as it measures the
    // distance from frame_ to the requested frame.
    animation_ = a;
    frame_ = 0;
    state_->SetAnimation(0, a, true);
}

void CSkeletonInstance::SetAnimationExt(const char* name, int32_t track)
{
    if (!data_ || !ValidTrack(track))
        return;
    // A null name means the first animation on track 0 only; on other tracks it changes nothing.
    // An unknown name is ignored too.
    const SkelAnimation* a = name ? data_->FindAnimation(name)
                                  : (track == 0 && !data_->animations.empty() ? &data_->animations[0] : nullptr);
    if (!a)
        return;
    state_->SetAnimation(track, a, true);
    // frame_ and animation_ describe track 0 alone, since Update derives its time step from that
    // track and advances the whole state by it.
    if (track == 0) {
        animation_ = a;
        frame_ = 0;
    }
}

std::string CSkeletonInstance::GetAnimation(int32_t track) const
{
    const SkelTrackEntry* e = ValidTrack(track) ? state_->Current(track) : nullptr;
    return e && e->animation ? e->animation->name : "";
}

void CSkeletonInstance::ClearTrack(int32_t track)
{
    if (ValidTrack(track))
        state_->ClearTrack(track);
}

float CSkeletonInstance::SetMix(const char* from, const char* to, float duration)
{
    if (stateData_ && from && to)
        stateData_->SetMixByName(from, to, duration);
    // The duration is handed back even when a name is missing and no mix was stored.
    return duration;
}

int32_t CSkeletonInstance::GetFrame(int32_t track) const
{
    const SkelTrackEntry* e = ValidTrack(track) ? state_->Current(track) : nullptr;
    // Gives the total number of frames in the track's animation, not the position within it;
    // GetTrackFrame gives the position. DrawTime uses this total to scale its time.
    return e ? Frames(e->animation) : 0;
}

float CSkeletonInstance::GetTrackFrame(int32_t track) const
{
    const SkelTrackEntry* e = ValidTrack(track) ? state_->Current(track) : nullptr;
    const float f = float(FramesPerSecond());
    if (!e || !e->animation || f <= 0)
        return 0;
    // Track time can run past the end of a looping animation, so it is wrapped to the length in
    // frames: 2.5 seconds of a 2 second animation at 30 per second is frame 75 against a length of
    // 60.
    return WrapFloat(e->time * f, f * e->animation->duration);
}

void CSkeletonInstance::SetTrackFrame(int32_t track, float frame)
{
    SkelTrackEntry* e = ValidTrack(track) ? state_->Current(track) : nullptr;
    const float f = float(FramesPerSecond());
    if (!e || !e->animation || f <= 0)
        return;
    e->time = WrapFloat(frame, e->animation->duration * f) / f;
    // Moving lastTime as well leaves no stretch of time between the two. The dirty mark then makes
    // the next Update apply the new position even if its frame and placement are unchanged.
    e->lastTime = e->time;
    dirty_ = true;
}

float CSkeletonInstance::GetAnimationDuration(const char* name) const
{
    const SkelAnimation* a = data_ && name ? data_->FindAnimation(name) : nullptr;
    if (!a) {
        g_OutputConsole->Output("WARNING: Could not find animation \"%s\"\n", name ? name : "");
        return 0;
    }
    return a->duration;
}

int32_t CSkeletonInstance::GetAnimationFrames(const char* name) const
{
    const SkelAnimation* a = data_ && name ? data_->FindAnimation(name) : nullptr;
    if (!a) {
        g_OutputConsole->Output("WARNING: Could not find animation \"%s\"\n", name ? name : "");
        return 0;
    }
    return Frames(a);
}

void CSkeletonInstance::SetSkin(const char* name)
{
    if (!skeleton_)
        return;
    // A null name selects the default skin. When there is none, the function returns early and
    // leaves the slots as they are.
    if (name)
        skeleton_->SetSkinByName(name);
    else if (data_->defaultSkin)
        skeleton_->SetSkin(data_->defaultSkin);
    else
        return;
    skeleton_->SetSlotsToSetupPose();
}

std::string CSkeletonInstance::GetSkin() const { return skeleton_ && skeleton_->skin ? skeleton_->skin->name : ""; }

void CSkeletonInstance::SetAttachment(const char* slotName, const char* name, bool createdOnly)
{
    if (!skeleton_ || !slotName)
        return;
    const int32_t slot = skeleton_->FindSlot(slotName);
    if (slot < 0)
        return;
    // A null name empties the slot, whereas a name that cannot be found leaves the current
    // attachment in place.
    if (!name) {
        skeleton_->slots[size_t(slot)].attachment = nullptr;
        return;
    }
    SkelAttachment* found = nullptr;
    // The current skin is searched first, then every skin in order, then the created attachments,
    // and the first match wins. A skin attachment therefore hides a created one of the same name
    // unless createdOnly is set.
    if (!createdOnly) {
        if (skeleton_->skin)
            found = skeleton_->skin->Get(slot, name);
        for (size_t k = 0; !found && k < data_->skins.size(); ++k)
            found = data_->skins[k]->Get(slot, name);
    }
    for (size_t k = 0; !found && k < created_.size(); ++k)
        if (created_[k]->name == name)
            found = created_[k].get();
    if (found)
        skeleton_->slots[size_t(slot)].attachment = found;
}

const char* CSkeletonInstance::FindAttachment(const char* slotName, const char* name) const
{
    if (!skeleton_ || !slotName || !name)
        return nullptr;
    const int32_t slot = skeleton_->FindSlot(slotName);
    // The result is the caller's own pointer, not a stored string, so it lasts only as long as the
    // argument. Skins are checked for this slot, but created attachments belong to no slot and
    // match by name alone.
    for (const auto& skin : data_->skins)
        if (slot >= 0 && skin->Get(slot, name))
            return name;
    for (const auto& a : created_)
        if (a->name == name)
            return name;
    return nullptr;
}

std::string CSkeletonInstance::GetAttachment(const char* slotName) const
{
    const int32_t slot = skeleton_ && slotName ? skeleton_->FindSlot(slotName) : -1;
    if (slot < 0 || !skeleton_->slots[size_t(slot)].attachment)
        return "";
    return skeleton_->slots[size_t(slot)].attachment->name;
}

void CSkeletonInstance::CreateRegionAttachment(const char* name, const char*, int32_t texture, float width,
                                               float height, const float uvs[4], float x, float y, float xs, float ys,
                                               float angle)
{
    auto a = std::make_shared<SkelAttachment>();
    a->kind = SKEL_REGION;
    a->name = a->path = name;
    a->texture = texture;
    a->width = width, a->height = height;
    a->x = x, a->y = y, a->scaleX = xs, a->scaleY = ys, a->rotation = angle;
    // The input holds left, top, right, bottom. Spread over the corners, this gives left-bottom,
    // left-top, right-top and right-bottom, the order Render expects.
    const float u[4] = {uvs[0], uvs[0], uvs[2], uvs[2]}, v[4] = {uvs[3], uvs[1], uvs[1], uvs[3]};
    for (int k = 0; k < 4; ++k)
        a->uvs[k * 2] = u[k], a->uvs[k * 2 + 1] = v[k];
    // Has to come after size, position, scale and rotation are set, since the corner offsets
    // depend on them.
    a->UpdateOffset();
    created_.push_back(std::move(a));
}

bool CSkeletonInstance::CreateAttachmentFromSprite(const char* name, int32_t spriteIndex, int32_t frame, float x,
                                                   float y, float xs, float ys, float angle)
{
    CSprite* s = Sprite_Get(spriteIndex);
    if (!s || !name)
        return false;
    if (s->pageEntries.empty()) {
        g_ErrorConsole->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n", s->name ? s->name : "");
        return false;
    }
    const int32_t count = int32_t(s->pageEntries.size());
    // The frame wraps in both directions. The remainder of a negative number is negative in C++,
    // so with 5 frames, -1 stays -1 and adding 5 gives 4.
    int32_t f = frame % count;
    if (f < 0)
        f += count;
    const QXTPageEntry* e = s->pageEntries[size_t(f)];
    const TextureEntry* te = e ? GR_Texture_GetEntry(e->texture) : nullptr;
    if (!e)
        return false;
    // Texel sizes turn page pixels into texture coordinates. Without a texture entry the factor is
    // 1 and the coordinates stay in pixels.
    const float tw = te ? te->texelWidth : 1, th = te ? te->texelHeight : 1;
    const float uvs[4] = {float(e->x) * tw, float(e->y) * th, float(e->x + e->width) * tw, float(e->y + e->height) * th};
    CreateRegionAttachment(name, s->name ? s->name : "", e->texture, e->width, e->height, uvs, x - float(e->xOffset),
                           y - float(e->yOffset), xs, ys, angle);
    return true;
}

bool CSkeletonInstance::GetBoneData(const char* name, int32_t map) const
{
    const int32_t b = skeleton_ && name ? skeleton_->FindBone(name) : -1;
    // Both checks come before the map is cleared, so a failed call leaves its contents alone. The
    // skeleton's bone index is also used for the data, so the two bone arrays must keep the same
    // order.
    if (b < 0 || !GetDsMap(map))
        return false;
    DsMutex_Lock();
    const SkelBoneData& d = data_->bones[size_t(b)];
    NativeDsMapClear(map);
    for (const auto& k : kBoneDataKeys)
        NativeDsMapAddDouble(map, k.key, d.*k.value);
    // The root has no parent, and its map has no "parent" key, which tells it apart from the other
    // bones.
    if (d.parent >= 0)
        NativeDsMapAddString(map, "parent", data_->bones[size_t(d.parent)].name.c_str());
    DsMutex_Unlock();
    return true;
}

bool CSkeletonInstance::SetBoneData(const char* name, int32_t map)
{
    const int32_t b = skeleton_ && name ? skeleton_->FindBone(name) : -1;
    CDS_Map* m = GetDsMap(map);
    if (b < 0 || !m)
        return false;
    // The setup values belong to the sprite's data, shared by every instance of the sprite.
    SkelBoneData& d = const_cast<SkelBoneData&>(data_->bones[size_t(b)]);
    DsMutex_Lock();
    // Only keys that are present and numeric are written, so a map with just "angle" changes the
    // rotation and nothing else. A "parent" key is not read, so the hierarchy cannot be changed
    // here.
    for (const auto& k : kBoneDataKeys)
        MapNumber(m, k.key, &(d.*k.value));
    DsMutex_Unlock();
    return true;
}

bool CSkeletonInstance::GetBoneState(const char* name, int32_t map) const
{
    const int32_t b = skeleton_ && name ? skeleton_->FindBone(name) : -1;
    if (b < 0 || !GetDsMap(map))
        return false;
    const SkelBone& bone = skeleton_->bones[size_t(b)];
    DsMutex_Lock();
    NativeDsMapClear(map);
    for (const auto& k : kBoneStateKeys)
        NativeDsMapAddDouble(map, k.key, bone.*k.value);
    const struct {
        const char* key;
        float value;
    } values[] = {{"worldX", bone.worldX},
                  {"worldY", bone.worldY},
                  {"worldAngleX", bone.WorldRotationX()},
                  {"worldAngleY", bone.WorldRotationY()},
                  {"worldScaleX", bone.WorldScaleX()},
                  {"worldScaleY", bone.WorldScaleY()},
                  {"appliedAngle", bone.appliedRotation},
                  {"worldSignX", bone.worldSignX},
                  {"worldSignY", bone.worldSignY}};
    for (const auto& v : values)
        NativeDsMapAddDouble(map, v.key, v.value);
    if (bone.parent >= 0)
        NativeDsMapAddString(map, "parent", data_->bones[size_t(bone.parent)].name.c_str());
    DsMutex_Unlock();
    return true;
}

bool CSkeletonInstance::SetBoneState(const char* name, int32_t map)
{
    const int32_t b = skeleton_ && name ? skeleton_->FindBone(name) : -1;
    CDS_Map* m = GetDsMap(map);
    if (b < 0 || !m)
        return false;
    SkelBone& bone = skeleton_->bones[size_t(b)];
    DsMutex_Lock();
    // Writes local values only; the world keys reported by GetBoneState are ignored. The next
    // Update that applies an animation may overwrite them, so a lasting change belongs in the
    // event that Update runs after applying it.
    for (const auto& k : kBoneStateKeys)
        MapNumber(m, k.key, &(bone.*k.value));
    DsMutex_Unlock();
    return true;
}

