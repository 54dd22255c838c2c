// assets/skeleton_sprite.h: skeleton sprites over the engine's skeleton runtime: the skeleton
// payload of a sprite (from the game data, whose JSON and atlas texts are stored scrambled,
// or from a .json and .atlas file pair), its lists and drawing, and the per-instance state:
// the posed skeleton, its animation tracks and mixes, skins, attachments made from sprites,
// bones, bounds and collisions, and the two skeleton events (other 58 after each pose update,
// other 59 for each event key, with its map in event_data).
//
// Stored texts: each byte has the next byte of a key stream added when written and
// subtracted when read; the stream is the high byte of a 32-bit linear congruential
// generator (state = state x 1664525 + 1013904223, seed 0x5EC7E7A1) restarted for each text.
#pragma once
#include "assets/skeleton_runtime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CSprite;
class CDS_List;

// Scrambles (or with unscramble, restores) a stored text in place.
void Skeleton_Scramble(uint8_t* text, size_t length, bool unscramble);

class CSkeletonSprite {
public:
    // The game-data form: JSON, atlas and page image of the given lengths follow one another
    // (the texts are unscrambled in a copy). The file form: path names the .json file.
    CSkeletonSprite(const uint8_t* payload, uint32_t jsonLength, uint32_t atlasLength, uint32_t imageLength,
                    int32_t pageWidth, int32_t pageHeight);
    explicit CSkeletonSprite(const char* path);
    ~CSkeletonSprite();
    bool IsValid() const { return data_ != nullptr; }
    const SkelData* Data() const { return data_.get(); }

    void ListAnimations(int32_t list) const;
    void ListSkins(int32_t list) const;
    void GetSlotData(int32_t list) const;
    // Sprite drawing: the current draw instance's state when it has one, else a pose of the
    // first animation.
    void Draw(int32_t frame, uint32_t colour, float x, float y, float xscale, float yscale, float angle, float alpha);
    // draw_skeleton: with the state (may be null: a temporary one) posed at frame.
    void DrawAnimation(class CSkeletonInstance* state, const char* animation, const char* skin, float frame,
                       uint32_t colour, float x, float y, float xscale, float yscale, float angle, float alpha);
    // draw_skeleton_time: posed at a time in seconds.
    void DrawTime(const char* animation, const char* skin, uint32_t colour, float time, float x, float y,
                  float xscale, float yscale, float angle, float alpha);
    // draw_skeleton_instance: a copy of another instance's state.
    void DrawInstance(const class CSkeletonInstance* source, const char* animation, const char* skin, uint32_t colour,
                      float frame, float x, float y, float xscale, float yscale, float angle, float alpha);
    // draw_skeleton_collision: the bounds of a pose.
    void DrawCollision(const char* animation, float frame, float x, float y, float xscale, float yscale, float angle);
    static void Render(const SkelSkeleton& skeleton, uint32_t colour, float alpha);
    static void DrawBounds(const SkelBounds& bounds);

private:
    SkelAtlas atlas_;
    std::unique_ptr<SkelData> data_;
    std::vector<int32_t> textures_;
};

class CSkeletonInstance {
public:
    explicit CSkeletonInstance(const CSkeletonSprite* sprite);
    ~CSkeletonInstance();
    void Init(const SkelData* data);
    void Copy(const CSkeletonInstance& other);
    // Poses for a frame, position, scale and angle; instance (may be null) gets other event 58.
    void Update(int32_t frame, void* instance, float x, float y, float xscale, float yscale, float angle);

    void SetAnimation(const char* name);
    void SetAnimationExt(const char* name, int32_t track);
    std::string GetAnimation(int32_t track) const;
    void ClearTrack(int32_t track);
    float SetMix(const char* from, const char* to, float duration);
    int32_t GetFrame(int32_t track) const;
    float GetTrackFrame(int32_t track) const;
    void SetTrackFrame(int32_t track, float frame);
    float GetAnimationDuration(const char* name) const;
    int32_t GetAnimationFrames(const char* name) const;
    void SetSkin(const char* name);
    std::string GetSkin() const;
    void SetAttachment(const char* slot, const char* name, bool createdOnly);
    const char* FindAttachment(const char* slot, const char* name) const;
    std::string GetAttachment(const char* slot) const;
    bool CreateAttachmentFromSprite(const char* name, int32_t sprite, int32_t frame, float x, float y, float xscale,
                                    float yscale, float angle);
    bool GetBoneData(const char* bone, int32_t map) const;
    bool SetBoneData(const char* bone, int32_t map);
    bool GetBoneState(const char* bone, int32_t map) const;
    bool SetBoneState(const char* bone, int32_t map);
    bool GetMinMax(float* minX, float* minY, float* maxX, float* maxY);
    int32_t GetNumBounds();
    bool GetBounds(int32_t index, std::string* name, std::vector<float>* points);
    bool GetBoundingBox(int32_t out[4], int32_t frame, float x, float y, float xscale, float yscale, float angle);
    bool PointCollision(int32_t frame, float x, float y, float xscale, float yscale, float angle, float px, float py);
    bool LineCollision(int32_t frame, float x, float y, float xscale, float yscale, float angle, float x1, float y1,
                       float x2, float y2);
    // The rectangle's diagonal and sides against the polygons.
    bool RectangleCollision(int32_t frame, float x, float y, float xscale, float yscale, float angle, float x1,
                            float y1, float x2, float y2);
    // The ellipse inscribed in box {left, top, right, bottom}, pixel by pixel over the bounds box.
    bool EllipseCollision(int32_t frame, const int32_t box[4], float x, float y, float xscale, float yscale,
                          float angle);
    // Another instance's sprite (its mask of otherFrame, its box) against the polygons.
    bool SpriteCollision(int32_t frame, CSprite* sprite, const int32_t box[4], int32_t otherFrame, float x, float y,
                         float xscale, float yscale, float angle, float otherX, float otherY, float otherXscale,
                         float otherYscale, float otherAngle);
    // The other skeleton's polygon edges against these polygons (each posed for its own values).
    bool SkeletonCollision(int32_t frame, CSkeletonInstance* other, int32_t otherFrame, float x, float y,
                           float xscale, float yscale, float angle, float otherX, float otherY, float otherXscale,
                           float otherYscale, float otherAngle);

    bool drawCollision = false;
    SkelSkeleton* Skeleton() const { return skeleton_.get(); }
    const SkelBounds& Bounds() const { return bounds_; }

    // The frames per second of skeleton frames.
    static int32_t FramesPerSecond();

private:
    static int32_t Frames(const SkelAnimation* a);
    bool ValidTrack(int32_t track) const { return state_ && track >= 0 && track < SkelAnimationState::kMaxTracks; }
    void CreateRegionAttachment(const char* name, const char* pageName, int32_t texture, float width, float height,
                                const float uvs[4], float x, float y, float xscale, float yscale, float angle);

    int32_t frame_ = 0;
    bool dirty_ = false;
    float baseScaleX_ = 1, baseScaleY_ = 1;
    std::vector<std::shared_ptr<SkelAttachment>> created_;
    std::unique_ptr<SkelSkeleton> skeleton_;
    SkelBounds bounds_;
    const SkelAnimation* animation_ = nullptr;
    std::unique_ptr<SkelStateData> stateData_;
    std::unique_ptr<SkelAnimationState> state_;
    const SkelData* data_ = nullptr;
};

// What skeleton drawing needs from the areas above, installed by them.
struct SkeletonHooks {
    // The instance draw_self or the default drawing is drawing, or whose skeleton a collision
    // test is posing (skeleton events go to it); null for none.
    void* (*currentInstance)() = nullptr;
    // The skeleton state of an instance (made on first use); null when its sprite has none.
    CSkeletonInstance* (*instanceState)(void* instance) = nullptr;
    // Performs other event subtype on the instance (self and other).
    void (*performOther)(void* instance, int32_t subtype) = nullptr;
    // The game's frames per second for skeleton frames (30 when unset).
    int32_t (*framesPerSecond)() = nullptr;
    // Sets the map index event_data reads (-1: none).
    void (*setEventData)(int32_t map) = nullptr;
};
extern SkeletonHooks g_SkeletonHooks;

// Frees an instance's state (null allowed).
void SkeletonInstance_Free(CSkeletonInstance* state);
