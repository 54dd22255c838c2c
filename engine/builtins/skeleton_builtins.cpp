// builtins/skeleton_builtins.cpp: the skeleton animation builtins: tracks, mixes, skins,
// attachments, bones and bounds of the calling instance's skeleton state, the lists of a
// skeleton sprite, and drawing a skeleton sprite with a chosen animation.
#include "builtins/skeleton_builtins.h"

#include "assets/skeleton_sprite.h"
#include "assets/sprite.h"
#include "builtins/result_array.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "ds/ds_handles.h"
#include "object/instance.h"
#include "object/object_base.h"

// Script-callable skeleton animation functions that work along two routes. One asks State for the
// calling instance's CSkeletonInstance and reads or changes that; a caller that is not an
// instance, or has no skeleton, changes nothing and gets a fallback result. The other turns a
// sprite index into a CSkeletonSprite through SkeletonOf, then draws it or fills a list from it.
// The routes meet in drawing, where an instance's pose can be handed to the sprite. Arguments are
// found by position in args, and scripts reach these static functions through the names bound in
// RegisterSkeletonBuiltins.
#define BUILTIN(name) static void name(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)

namespace {
// The calling instance's skeleton state, or null.
CSkeletonInstance* State(QXObjectBase* self)
{
    // The kind test has to come before the cast: static_cast checks nothing at run time, so
    // another kind of object would be read as if it were a CInstance.
    if (!self || self->kind != OBJKIND_INSTANCE)
        return nullptr;
    return static_cast<CSkeletonInstance*>(CInstance::GetSkeleton(static_cast<CInstance*>(self)));
}
CInstance* Inst(QXObjectBase* self)
{
    return self && self->kind == OBJKIND_INSTANCE ? static_cast<CInstance*>(self) : nullptr;
}
void Num(RValue* r, double d) { rvalue_set_real(r, d); }
const char* S(RValue* a, int i) { return arg_string(a, i); }
float F(RValue* a, int i) { return arg_float(a, i); }
int32_t I(RValue* a, int i) { return arg_int32(a, i); }
// The skeleton of a sprite, or null.
CSkeletonSprite* SkeletonOf(int32_t sprite)
{
    CSprite* s = Sprite_Get(sprite);
    // The tests run left to right, so IsValid is called only through a non-null pointer. The
    // result is borrowed: the sprite's smart pointer keeps ownership, so do not store it beyond
    // the call.
    return s && s->type == SPRITE_SKELETON && s->skeleton && s->skeleton->IsValid() ? s->skeleton.get() : nullptr;
}

BUILTIN(F_AnimationSet)
{
    (void)argc;
    CSkeletonInstance* st = State(self);
    if (!st) {
        // Without state this gives 0, while skeleton_animation_set_ext gives -1.
        Num(result, 0);
        return;
    }
    st->SetAnimation(S(args, 0));
    // The caller's frame goes back to the start along with the new animation. Inst cannot be null
    // here, because a non-null State already proves that self is an instance.
    Inst(self)->i_imageindex = 0;
    Num(result, 1);
}
BUILTIN(F_AnimationSetExt)
{
    (void)argc;
    // The failure value is stored first and replaced only on success, so the path without state
    // needs no branch of its own. Several builtins below follow the same pattern.
    Num(result, -1);
    if (CSkeletonInstance* st = State(self)) {
        const int32_t track = I(args, 1);
        st->SetAnimationExt(S(args, 0), track);
        // Only track 0 is tied to image_index. Setting an animation on track 1, for instance,
        // leaves the caller's current frame alone.
        if (track == 0)
            Inst(self)->i_imageindex = 0;
        Num(result, 1);
    }
}
BUILTIN(F_AnimationGet)
{
    // One function serves two script names: skeleton_animation_get is registered without arguments
    // and means track 0, skeleton_animation_get_ext passes the track. The argc test keeps args[0]
    // from being read when there is none.
    const int32_t track = argc > 0 ? I(args, 0) : 0;
    CSkeletonInstance* st = State(self);
    RValue_SetString(result, st ? st->GetAnimation(track).c_str() : "");
}
BUILTIN(F_AnimationGetDuration)
{
    (void)argc;
    CSkeletonInstance* st = State(self);
    Num(result, st ? st->GetAnimationDuration(S(args, 0)) : 0);
}
BUILTIN(F_AnimationGetFrames)
{
    (void)argc;
    CSkeletonInstance* st = State(self);
    Num(result, st ? st->GetAnimationFrames(S(args, 0)) : 0);
}
BUILTIN(F_AnimationClear)
{
    (void)argc;
    if (CSkeletonInstance* st = State(self))
        st->ClearTrack(I(args, 0));
    Num(result, 0);
}
BUILTIN(F_AnimationGetFrame)
{
    (void)argc;
    CSkeletonInstance* st = State(self);
    // Having no state gives -1, which cannot be mistaken for frame 0.
    Num(result, st ? st->GetTrackFrame(I(args, 0)) : -1);
}
BUILTIN(F_AnimationSetFrame)
{
    (void)argc;
    if (CSkeletonInstance* st = State(self))
        st->SetTrackFrame(I(args, 0), float(arg_real(args, 1)));
    // The result is 0 with or without state, so a script cannot use it to tell whether the frame
    // was set.
    Num(result, 0);
}
BUILTIN(F_AnimationMix)
{
    (void)argc;
    Num(result, -1);
    if (CSkeletonInstance* st = State(self)) {
        st->SetMix(S(args, 0), S(args, 1), F(args, 2));
        Num(result, 1);
    }
}
BUILTIN(F_SkinSet)
{
    (void)argc;
    Num(result, -1);
    if (CSkeletonInstance* st = State(self)) {
        st->SetSkin(S(args, 0));
        Num(result, 1);
    }
}
BUILTIN(F_SkinGet)
{
    (void)argc, (void)args;
    CSkeletonInstance* st = State(self);
    RValue_SetString(result, st ? st->GetSkin().c_str() : "");
}
BUILTIN(F_AttachmentGet)
{
    (void)argc;
    CSkeletonInstance* st = State(self);
    RValue_SetString(result, st ? st->GetAttachment(S(args, 0)).c_str() : "");
}
// A name sets that attachment; a sprite index sets (making when needed) the attachment of the
// sprite's name. A sprite index that names no sprite is refused with a message (the slot stays).
BUILTIN(F_AttachmentSet)
{
    (void)argc;
    // Three outcomes are possible: -1 without state, 0 when the sprite is refused or its
    // attachment cannot be made, and 1 once the attachment has been set.
    Num(result, -1);
    const char* slot = S(args, 0);
    CSkeletonInstance* st = State(self);
    if (!st)
        return;
    // The kind of the value picks the route, not its content: the string "5" is an attachment
    // name, the number 5 a sprite index.
    if (rvalue_kind(&args[1]) == VALUE_STRING) {
        st->SetAttachment(slot, S(args, 1), false);
        Num(result, 1);
        return;
    }
    const int32_t sprite = I(args, 1);
    CSprite* s = Sprite_Get(sprite);
    // The name is needed as well as the sprite, because it becomes the attachment's name below.
    if (!s || !s->name) {
        g_ErrorConsole->Output("skeleton_attachment_set: sprite %d does not exist\n", sprite);
        Num(result, 0);
        return;
    }
    // The && stops early: when the slot already has an attachment under the sprite's name, nothing
    // is created. Otherwise one is made from frame 0 with the sprite's own origin as offset, so an
    // origin of (16, 8) is passed as 16.0 and 8.0, where skeleton_attachment_create takes those
    // values from the script.
    if (!st->FindAttachment(slot, s->name) &&
        !st->CreateAttachmentFromSprite(s->name, sprite, 0, float(s->xOrigin), float(s->yOrigin), 1, 1, 0)) {
        Num(result, 0);
        return;
    }
    st->SetAttachment(slot, s->name, false);
    Num(result, 1);
}
BUILTIN(F_AttachmentCreate)
{
    (void)argc;
    Num(result, -1);
    CSkeletonInstance* st = State(self);
    const int32_t sprite = I(args, 1), frame = I(args, 2);
    // Missing state, an unknown sprite or a negative frame leaves the result at -1 and creates
    // nothing.
    if (!st || !Sprite_Exists(sprite) || frame < 0)
        return;
    st->CreateAttachmentFromSprite(S(args, 0), sprite, frame, F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7));
    Num(result, 1);
}
BUILTIN(F_CollisionDrawSet)
{
    (void)argc;
    Num(result, -1);
    if (CSkeletonInstance* st = State(self)) {
        st->drawCollision = arg_bool(args, 0);
        Num(result, 1);
    }
}
// The bone builtins: 1 or 0, -1 without state.
template <bool (CSkeletonInstance::*Op)(const char*, int32_t)>
void BoneSet(RValue* result, QXObjectBase* self, RValue* args)
{
    // Op is fixed at compile time, so each bone builtin gets its own copy of this body. BoneGet
    // repeats it because a pointer to a const member function is a different type and would not
    // match this template's parameter.
    CSkeletonInstance* st = State(self);
    Num(result, st ? ((st->*Op)(S(args, 0), I(args, 1)) ? 1 : 0) : -1);
}
template <bool (CSkeletonInstance::*Op)(const char*, int32_t) const>
void BoneGet(RValue* result, QXObjectBase* self, RValue* args)
{
    CSkeletonInstance* st = State(self);
    Num(result, st ? ((st->*Op)(S(args, 0), I(args, 1)) ? 1 : 0) : -1);
}
BUILTIN(F_BoneDataGet) { (void)argc, BoneGet<&CSkeletonInstance::GetBoneData>(result, self, args); }
BUILTIN(F_BoneDataSet) { (void)argc, BoneSet<&CSkeletonInstance::SetBoneData>(result, self, args); }
BUILTIN(F_BoneStateGet) { (void)argc, BoneGet<&CSkeletonInstance::GetBoneState>(result, self, args); }
BUILTIN(F_BoneStateSet) { (void)argc, BoneSet<&CSkeletonInstance::SetBoneState>(result, self, args); }
BUILTIN(F_GetMinMax)
{
    (void)argc, (void)args;
    // The script gets a four-element array in every case: without state, or when GetMinMax fails,
    // all four are 0. The second clearing discards anything a failed call may have written.
    float v[4] = {0, 0, 0, 0};
    if (CSkeletonInstance* st = State(self))
        if (!st->GetMinMax(&v[0], &v[1], &v[2], &v[3]))
            v[0] = v[1] = v[2] = v[3] = 0;
    ResultArrayFromReals(result, 4, double(v[0]), double(v[1]), double(v[2]), double(v[3]));
}
BUILTIN(F_GetNumBounds)
{
    (void)argc, (void)args;
    CSkeletonInstance* st = State(self);
    Num(result, st ? st->GetNumBounds() : 0);
}
BUILTIN(F_GetBounds)
{
    (void)argc;
    CSkeletonInstance* st = State(self);
    std::string name;
    std::vector<float> points;
    if (!st || !st->GetBounds(I(args, 0), &name, &points)) {
        // A failed lookup still returns the two leading elements, a count of 0 and an empty name,
        // so a script can read element 0 without checking first.
        ResultArrayFromValues(result, 2, 0.0, (const char*)nullptr, 0.0, "");
        return;
    }
    // points holds two floats for each point, hence the division by 2.
    ResultArrayFromValues(result, 2, double(points.size() / 2), (const char*)nullptr, 0.0, name.c_str());
    for (size_t i = 0; i < points.size(); ++i) {
        RValue v = {{double(points[i])}, 0, VALUE_NUMBER};
        // Coordinates follow the count and the name, so they start at element 2. A triangle has 6
        // floats: element 0 is 3, element 1 the name, elements 2 to 7 the coordinates.
        array_set_value(result, &v, int32_t(i + 2));
    }
}

// ---- sprite builtins

// The calling instance's state when it is posed from the same skeleton data, else null.
CSkeletonInstance* SharedState(QXObjectBase* self, const CSkeletonSprite* sk)
{
    CSkeletonInstance* st = State(self);
    // Comparing the data pointers makes sure a pose is reused only on the skeleton it was built
    // from. With a null result, DrawAnimation gets no instance state to work with.
    return st && st->Skeleton() && st->Skeleton()->data == sk->Data() ? st : nullptr;
}
BUILTIN(F_DrawSkeleton)
{
    (void)argc;
    Num(result, -1);
    // Argument 3 is read as a whole number here, while draw_skeleton_time reads it as a real and
    // keeps the fraction. Argument 9 passes through int32_t to uint32_t, which keeps its bits: -1
    // becomes 0xFFFFFFFF.
    if (CSkeletonSprite* sk = SkeletonOf(I(args, 0)))
        sk->DrawAnimation(SharedState(self, sk), S(args, 1), S(args, 2), float(I(args, 3)), uint32_t(I(args, 9)),
                          F(args, 4), F(args, 5), F(args, 6), F(args, 7), F(args, 8), F(args, 10));
}
BUILTIN(F_DrawSkeletonTime)
{
    (void)self, (void)argc;
    Num(result, -1);
    if (CSkeletonSprite* sk = SkeletonOf(I(args, 0)))
        sk->DrawTime(S(args, 1), S(args, 2), uint32_t(I(args, 9)), float(arg_real(args, 3)), F(args, 4), F(args, 5),
                     F(args, 6), F(args, 7), F(args, 8), F(args, 10));
}
BUILTIN(F_DrawSkeletonInstance)
{
    (void)self, (void)argc;
    Num(result, -1);
    const int32_t id = I(args, 0);
    // Negative ids are never looked up; they take the same message path as an id that finds no
    // instance.
    CInstance* i = id >= 0 ? InstanceIdMap_Find(id) : nullptr;
    if (!i) {
        g_ErrorConsole->Output("skeleton_draw_instance: could not find specified instance %d\n", id);
        return;
    }
    auto* st = static_cast<CSkeletonInstance*>(CInstance::GetSkeleton(i));
    if (!st) {
        g_ErrorConsole->Output("skeleton_draw_instance: specified instance %d does not have skeleton data\n", id);
        return;
    }
    // The sprite comes from the named instance, not from the script or the caller. If that
    // instance's current sprite is not a skeleton sprite, nothing is drawn and no message is
    // given.
    if (CSkeletonSprite* sk = SkeletonOf(i->i_spriteindex))
        sk->DrawInstance(st, S(args, 1), S(args, 2), uint32_t(I(args, 9)), float(arg_real(args, 3)), F(args, 4),
                         F(args, 5), F(args, 6), F(args, 7), F(args, 8), F(args, 10));
}
BUILTIN(F_DrawSkeletonCollision)
{
    (void)self, (void)argc;
    Num(result, -1);
    if (CSkeletonSprite* sk = SkeletonOf(I(args, 0)))
        sk->DrawCollision(S(args, 1), float(I(args, 2)), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7));
}
// A list builtin: the sprite must be a skeleton sprite and the handle a ds_list.
void List(RValue* result, RValue* args, const char* refusal, void (CSkeletonSprite::*op)(int32_t) const)
{
    Num(result, -1);
    CSkeletonSprite* sk = SkeletonOf(I(args, 0));
    if (!sk) {
        runtime_error(refusal, false);
        return;
    }
    const int32_t list = I(args, 1);
    // Both the sprite and the list are checked before op runs, so a refused call leaves the list
    // untouched. op receives only the handle, so the result stays -1 on success too.
    if (!GetDsList(list)) {
        runtime_error("Data structure with index does not exist.", false);
        return;
    }
    (sk->*op)(list);
}
BUILTIN(F_AnimationList)
{
    (void)self, (void)argc;
    List(result, args, "skeleton_animation_list: Sprite is not a Skeleton", &CSkeletonSprite::ListAnimations);
}
BUILTIN(F_SkinList)
{
    (void)self, (void)argc;
    List(result, args, "skeleton_skin_list: Sprite is not a Skeleton", &CSkeletonSprite::ListSkins);
}
BUILTIN(F_SlotData)
{
    (void)self, (void)argc;
    List(result, args, "skeleton_slot_map: Sprite is not a Skeleton", &CSkeletonSprite::GetSlotData);
}
}  // namespace

// Registers the builtins.
void RegisterSkeletonBuiltins()
{
    // The last number is the argument count for that name. Most functions index args without
    // looking at argc, so a count must cover the highest index its function reads: draw_skeleton
    // reads up to args[10] and is registered with 11.
    register_builtin("skeleton_animation_set", F_AnimationSet, 1);
    register_builtin("skeleton_animation_set_ext", F_AnimationSetExt, 2);
    register_builtin("skeleton_animation_get", F_AnimationGet, 0);
    register_builtin("skeleton_animation_get_ext", F_AnimationGet, 1);
    register_builtin("skeleton_animation_get_duration", F_AnimationGetDuration, 1);
    register_builtin("skeleton_animation_get_frames", F_AnimationGetFrames, 1);
    register_builtin("skeleton_animation_clear", F_AnimationClear, 1);
    register_builtin("skeleton_animation_get_frame", F_AnimationGetFrame, 1);
    register_builtin("skeleton_animation_set_frame", F_AnimationSetFrame, 2);
    register_builtin("skeleton_animation_mix", F_AnimationMix, 3);
    register_builtin("skeleton_skin_set", F_SkinSet, 2);
    register_builtin("skeleton_skin_get", F_SkinGet, 2);
    register_builtin("skeleton_attachment_get", F_AttachmentGet, 2);
    register_builtin("skeleton_attachment_set", F_AttachmentSet, 2);
    register_builtin("skeleton_attachment_create", F_AttachmentCreate, 8);
    register_builtin("skeleton_collision_draw_set", F_CollisionDrawSet, 1);
    register_builtin("skeleton_bone_data_get", F_BoneDataGet, 2);
    register_builtin("skeleton_bone_data_set", F_BoneDataSet, 2);
    register_builtin("skeleton_bone_state_get", F_BoneStateGet, 2);
    register_builtin("skeleton_bone_state_set", F_BoneStateSet, 2);
    register_builtin("skeleton_get_minmax", F_GetMinMax, 0);
    register_builtin("skeleton_get_num_bounds", F_GetNumBounds, 0);
    register_builtin("skeleton_get_bounds", F_GetBounds, 1);
    register_builtin("draw_skeleton", F_DrawSkeleton, 11);
    register_builtin("draw_skeleton_time", F_DrawSkeletonTime, 11);
    register_builtin("draw_skeleton_instance", F_DrawSkeletonInstance, 11);
    register_builtin("draw_skeleton_collision", F_DrawSkeletonCollision, 9);
    register_builtin("skeleton_animation_list", F_AnimationList, 2);
    register_builtin("skeleton_skin_list", F_SkinList, 2);
    register_builtin("skeleton_slot_data", F_SlotData, 2);
}
