// runner/action_builtins.cpp: the legacy actions for motion, paths, instances, sprites, sound,
// rooms, alarms and timelines, messages and game control, resource replacement, tests and
// script calls, the relative flag, and the registration of the whole action set. Most actions
// do what one builtin does: they call it by name, so they follow it wherever it lives.
#include "runner/action_builtins.h"

#include "assets/background.h"
#include "assets/sprite.h"
#include "audio/audio_system.h"
#include "audio/sound_services.h"
#include "audio/sound_table.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/epsilon.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/random.h"
#include "core/rvalue.h"
#include "core/string_util.h"
#include "ds/ds_compare.h"
#include "ds/math_builtins.h"
#include "input/async_dialog.h"
#include "input/io_state.h"
#include "io/file_names.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/script.h"
#include "runner/commands.h"
#include "runner/instance_queries.h"
#include "runner/message_dialog.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/room_table.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Implements the action_* handlers for motion, instances, sprites, sound, rooms, timelines,
// dialogs, resources and tests, and binds their names. A handler reads its values with the arg
// readers, applies the shared flag g_ArgumentRelative where it supports that, then either acts
// through CInstance and Command_ functions or hands the work to another builtin through
// action::Forward. The flag is global and is written here only by A_SetRelative, so a caller sets
// it before the action it is meant for and clears it afterwards. Most handlers that need an
// instance quietly do nothing when action::Caller gives null. RegisterActionBuiltins must run
// before any particle action, because it also resets the particle slots.
#define ACTION(name) static void name(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args)

namespace {
// Indexed by the position of a character in the nine-character string of A_Move, a 3x3 grid read
// from the bottom row up: 225, 270, 315 first and 135, 90, 45 last. Entry 4 is the centre and is
// not used as a direction, since A_Move treats it as a stop.
constexpr float kMoveDirections[9] = {225, 270, 315, 180, 0, 0, 135, 90, 45};

float F(RValue* a, int i) { return arg_float(a, i); }
int32_t I(RValue* a, int i) { return arg_int32(a, i); }
bool Rel() { return g_ArgumentRelative; }
// Tests answer with a real 1.0 or 0.0, not with a boolean kind.
void Result(RValue* r, bool b) { rvalue_set_real(r, b ? 1.0 : 0.0); }

// Forwards an action to a builtin with the action's own arguments.
#define FORWARD_ARGS(actionName, builtin, ...) \
    action::Forward(actionName, builtin, self, other, result, {__VA_ARGS__})

// The value stays in force for every later action until this one runs again; the handlers below
// read it but do not reset it.
ACTION(A_SetRelative)
{
    (void)result, (void)self, (void)other, (void)argc;
    g_ArgumentRelative = arg_bool(args, 0);
}

// --- motion

ACTION(A_Move)
{
    (void)result, (void)other, (void)argc;
    // The string marks allowed directions with '1'. One of them is picked at random, so
    // "100000001" moves towards either 225 or 45 degrees.
    const char* dirs = arg_string(args, 0);
    float speed = F(args, 1);
    CInstance* i = action::Caller(self);
    // The length must be exactly nine because the random index below is used on the string without
    // another range check.
    if (!dirs || std::strlen(dirs) != 9) {
        runtime_error("Wrong argument to action_move().", false);
        return;
    }
    // A string with no '1' has to leave here, since the draw below repeats until it hits one and
    // would never end. This case is silent, unlike a wrong length.
    if (!std::strchr(dirs, '1') || !i)
        return;
    // Relative applies to the speed alone; the chosen direction is always absolute.
    if (Rel())
        speed += i->i_speed;
    CInstance::SetSpeed(i, speed);
    int32_t k;
    // Drawing again until a marked cell comes up gives each marked cell the same chance, however
    // many there are.
    do
        k = Random_Int(9);
    while (dirs[k] != '1');
    // The centre cell means standing still, so the speed set above is overwritten with 0, even in
    // a relative action.
    if (k == 4) {
        CInstance::SetDirection(i, 0);
        CInstance::SetSpeed(i, 0);
    } else {
        CInstance::SetDirection(i, kMoveDirections[k]);
    }
}
ACTION(A_SetMotion)
{
    (void)result, (void)other, (void)argc;
    CInstance* i = action::Caller(self);
    if (!i)
        return;
    // A relative action passes direction and speed together to AddMotion, which combines them with
    // the current motion. Otherwise both are replaced.
    if (Rel()) {
        CInstance::AddMotion(i, F(args, 0), F(args, 1));
    } else {
        CInstance::SetDirection(i, F(args, 0));
        CInstance::SetSpeed(i, F(args, 1));
    }
}
// The old speed is read before the setter runs, so relative 2 on a speed of 3 sets 5. The vertical
// action works the same way.
ACTION(A_SetHSpeed)
{
    (void)result, (void)other, (void)argc;
    if (CInstance* i = action::Caller(self))
        CInstance::SetHSpeed(i, F(args, 0) + (Rel() ? i->i_hspeed : 0.0f));
}
ACTION(A_SetVSpeed)
{
    (void)result, (void)other, (void)argc;
    if (CInstance* i = action::Caller(self))
        CInstance::SetVSpeed(i, F(args, 0) + (Rel() ? i->i_vspeed : 0.0f));
}
// Relative adds to the direction as well as to the strength: 10 on a direction of 270 stores 280.
// The sum is not wrapped to 360 here.
ACTION(A_SetGravity)
{
    (void)result, (void)other, (void)argc;
    if (CInstance* i = action::Caller(self)) {
        i->i_gravitydir = F(args, 0) + (Rel() ? i->i_gravitydir : 0.0f);
        i->i_gravity = F(args, 1) + (Rel() ? i->i_gravity : 0.0f);
        // The fields are written directly and not through a CInstance setter as the speed actions
        // do, so the pending flag has to be raised by hand. A_SetFriction does the same.
        g_InstanceMotionPending = true;
    }
}
ACTION(A_SetFriction)
{
    (void)result, (void)other, (void)argc;
    if (CInstance* i = action::Caller(self)) {
        i->i_friction = F(args, 0) + (Rel() ? i->i_friction : 0.0f);
        g_InstanceMotionPending = true;
    }
}
// Only the target point follows the relative flag; the speed in the third argument is passed on as
// given.
ACTION(A_MovePoint)
{
    (void)argc;
    float x = F(args, 0), y = F(args, 1);
    action::Relative(self, &x, &y);
    FORWARD_ARGS("action_move_point", "move_towards_point", action::Num(x), action::Num(y), action::Num(F(args, 2)));
}
// With the flag set the arguments are an offset: (10, 0) for a caller at (50, 80) moves it to (60,
// 80).
ACTION(A_MoveTo)
{
    (void)result, (void)other, (void)argc;
    float x = F(args, 0), y = F(args, 1);
    action::Relative(self, &x, &y);
    if (CInstance* i = action::Caller(self))
        CInstance::SetPosition(i, x, y);
}
// Returns to the stored start position and ignores the relative flag.
ACTION(A_MoveStart)
{
    (void)result, (void)other, (void)argc, (void)args;
    if (CInstance* i = action::Caller(self))
        CInstance::SetPosition(i, i->i_xstart, i->i_ystart);
}
// As move_random with at most 99 tries.
ACTION(A_MoveRandom)
{
    (void)result, (void)other, (void)argc;
    CInstance* i = action::Caller(self);
    if (!i)
        return;
    // The arguments are grid steps. Zero or less becomes 1, which means whole pixels and keeps the
    // divisions below away from zero.
    int32_t hs = I(args, 0), vs = I(args, 1);
    if (hs <= 0)
        hs = 1;
    if (vs <= 0)
        vs = 1;
    CRoom* room = Run_Room();
    const int32_t w = room ? room->width : 0, h = room ? room->height : 0;
    const float x0 = i->i_x, y0 = i->i_y;
    // Distances from the origin to the edges of the bounding box, so the box can be tested at a
    // candidate place without moving the instance. With x 100 and a box from 90 to 115, left is 10
    // and right is 15.
    const float left = x0 - float(i->i_bbox[0]), right = float(i->i_bbox[2]) - x0;
    const float top = y0 - float(i->i_bbox[1]), bottom = float(i->i_bbox[3]) - y0;
    // A candidate outside the room costs a try like a blocked one. When all 99 fail, the instance
    // stays where it was.
    for (int tries = 0; tries < 99; ++tries) {
        // The size is raised to at least 1 so that the random range is never empty, also when
        // there is no room.
        float x = float(Random_Int(std::max(1, w))), y = float(Random_Int(std::max(1, h)));
        // Rounds down to the grid: 77 with a step of 32 becomes 64.
        x = std::floor(x / float(hs)) * float(hs);
        y = std::floor(y / float(vs)) * float(vs);
        // The whole box must lie inside the room, not just the origin: with a left distance of 10,
        // a candidate x of 5 is refused.
        if (x - left < 0 || x + right > float(w) || y - top < 0 || y + bottom > float(h))
            continue;
        if (Command_PlaceFree(i, x, y)) {
            CInstance::SetPosition(i, x, y);
            return;
        }
    }
}
ACTION(A_Snap)
{
    (void)argc;
    FORWARD_ARGS("action_snap", "move_snap", args[0], args[1]);
}
// Moves the caller across the room edge it moves towards.
ACTION(A_Wrap)
{
    (void)result, (void)other, (void)argc;
    CInstance* i = action::Caller(self);
    CRoom* room = Run_Room();
    if (!i || !room)
        return;
    // 0 wraps horizontally, 1 vertically and 2 both ways; other values leave the position alone.
    const int32_t d = I(args, 0);
    const CSprite* s = Sprite_Get(i->i_spriteindex);
    float x = i->i_x, y = i->i_y;
    if (d == 0 || d == 2) {
        // The scaled sprite width is added to the jump, so the instance lands beyond the opposite
        // edge and can move into view. Without a sprite the jump is exactly the room width.
        const float margin = s ? float(s->width) * i->i_imagescalex : 0.0f;
        // Both the place and the direction of travel must point outwards. In a room 640 wide with
        // a margin of 32, x -3 moving left becomes 669; that is past the right edge, but the next
        // test needs a positive speed and so does not send it back.
        if (i->i_hspeed < 0 && x < 0)
            x = x + margin + float(room->width);
        if (i->i_hspeed > 0 && x >= float(room->width))
            x = x - margin - float(room->width);
    }
    if (d == 1 || d == 2) {
        const float margin = s ? float(s->height) * i->i_imagescaley : 0.0f;
        if (i->i_vspeed < 0 && y < 0)
            y = y + margin + float(room->height);
        if (i->i_vspeed > 0 && y >= float(room->height))
            y = y - margin - float(room->height);
    }
    // The setter is called only when a coordinate changed.
    if (x != i->i_x || y != i->i_y)
        CInstance::SetPosition(i, x, y);
}
ACTION(A_ReverseX)
{
    (void)result, (void)other, (void)argc, (void)args;
    if (CInstance* i = action::Caller(self))
        CInstance::SetHSpeed(i, -i->i_hspeed);
}
ACTION(A_ReverseY)
{
    (void)result, (void)other, (void)argc, (void)args;
    if (CInstance* i = action::Caller(self))
        CInstance::SetVSpeed(i, -i->i_vspeed);
}
// The third argument chooses which builtin is called, so only the first two travel on.
ACTION(A_MoveContact)
{
    (void)argc;
    FORWARD_ARGS("action_move_contact", arg_bool(args, 2) ? "move_contact_all" : "move_contact_solid", args[0], args[1]);
}
// The arguments swap roles: the second picks the builtin, while the first is reduced to 1 or 0 and
// becomes the builtin's only argument.
ACTION(A_Bounce)
{
    (void)argc;
    FORWARD_ARGS("action_bounce", arg_bool(args, 1) ? "move_bounce_all" : "move_bounce_solid",
                 action::Num(arg_bool(args, 0) ? 1 : 0));
}

// --- paths and planning

ACTION(A_Path)
{
    (void)argc;
    // The four values go through unchanged; the relative flag is not applied here.
    FORWARD_ARGS("action_path", "path_start", args[0], args[1], args[2], args[3]);
}
ACTION(A_PathEnd)
{
    (void)argc, (void)args;
    FORWARD_ARGS("action_path_end", "path_end");
}
// A relative sum is not limited here: 0.9 plus 0.2 reaches SetPathPosition as 1.1.
ACTION(A_PathPosition)
{
    (void)result, (void)other, (void)argc;
    if (CInstance* i = action::Caller(self))
        CInstance::SetPathPosition(i, F(args, 0) + (Rel() ? i->i_pathposition : 0.0f));
}
ACTION(A_PathSpeed)
{
    (void)result, (void)other, (void)argc;
    if (CInstance* i = action::Caller(self))
        CInstance::SetPathSpeed(i, F(args, 0) + (Rel() ? i->i_pathspeed : 0.0f));
}
// mp_linear_step or mp_potential_step towards (x, y), relative when the flag is set; no result.
void PlanStep(const char* actionName, const char* builtin, QXObjectBase* self, QXObjectBase* other, RValue* args,
              bool all)
{
    float x = F(args, 0), y = F(args, 1);
    action::Relative(self, &x, &y);
    // The builtin writes its answer into this local, so the action's own result is left untouched.
    // It is released afterwards whether or not the builtin was found.
    RValue ignored = {{0.0}, 0, VALUE_UNDEFINED};
    action::Forward(actionName, builtin, self, other, &ignored,
                    {action::Num(x), action::Num(y), action::Num(F(args, 2)), action::Num(all ? 1 : 0)});
    rvalue_free(&ignored);
}
ACTION(A_LinearStep)
{
    (void)result, (void)argc;
    PlanStep("action_linear_step", "mp_linear_step", self, other, args, arg_bool(args, 3));
}
// The fourth argument counts as set only when it is above 0, whereas A_LinearStep reads it as a
// boolean.
ACTION(A_PotentialStep)
{
    (void)result, (void)argc;
    PlanStep("action_potential_step", "mp_potential_step", self, other, args, I(args, 3) > 0);
}

// --- instances

// Creates an instance at (x, y) with an optional motion before its events.
void CreateObject(QXObjectBase* self, int32_t obj, float x, float y, bool motion, float speed, float direction)
{
    // Checked before the room is touched, so an unknown object index gives a message and no
    // instance.
    if (!Object_Exists(obj)) {
        char text[96];
        std::snprintf(text, sizeof text, "Creating instance for non-existing object: %d", obj);
        runtime_error(text, false);
        return;
    }
    // Relative means relative to the creating instance, the caller, and not to the new one.
    action::Relative(self, &x, &y);
    CRoom* room = Run_Room();
    CInstance* i = room ? room->AddInstance(obj, x, y) : nullptr;
    if (!i)
        return;
    // The motion is set before the events run, so the create event already sees it and may change
    // it.
    if (motion) {
        CInstance::SetSpeed(i, speed);
        CInstance::SetDirection(i, direction);
    }
    // Pre-create must come before create, and the instance is marked as created only once both
    // events have returned. The new instance is passed as both self and other.
    PerformEventOnInstance(i, i, EV_PRE_CREATE, 0);
    PerformEventOnInstance(i, i, EV_CREATE, 0);
    i->i_createdone = 1;
}
ACTION(A_CreateObject)
{
    (void)result, (void)other, (void)argc;
    CreateObject(self, I(args, 0), F(args, 1), F(args, 2), false, 0, 0);
}
ACTION(A_CreateObjectMotion)
{
    (void)result, (void)other, (void)argc;
    CreateObject(self, I(args, 0), F(args, 1), F(args, 2), true, F(args, 3), F(args, 4));
}
ACTION(A_CreateObjectRandom)
{
    (void)result, (void)other, (void)argc;
    // Up to four candidates, of which those that do not exist are skipped. An object listed twice
    // is twice as likely to be chosen.
    int32_t objs[4];
    bool any = false;
    for (int k = 0; k < 4; ++k) {
        objs[k] = I(args, k);
        any = any || Object_Exists(objs[k]);
    }
    // At least one object must exist, or the draw below would repeat for ever. Unlike a single
    // creation, this case gives no message.
    if (!any)
        return;
    int32_t k;
    do
        k = Random_Int(4);
    while (!Object_Exists(objs[k]));
    CreateObject(self, objs[k], F(args, 4), F(args, 5), false, 0, 0);
}
ACTION(A_ChangeObject)
{
    (void)result, (void)other, (void)argc;
    if (CInstance* i = action::Caller(self))
        Command_InstanceChange(i, I(args, 0), arg_bool(args, 1));
}
ACTION(A_KillObject)
{
    (void)result, (void)other, (void)argc, (void)args;
    if (CInstance* i = action::Caller(self))
        Command_InstanceDestroy(i);
}
// Works without a calling instance too; the point is then taken as absolute even when the flag is
// set.
ACTION(A_KillPosition)
{
    (void)result, (void)other, (void)argc;
    float x = F(args, 0), y = F(args, 1);
    action::Relative(self, &x, &y);
    Command_PositionDestroy(x, y);
}

// --- sprites

ACTION(A_SetSprite)
{
    (void)result, (void)other, (void)argc;
    CInstance* i = action::Caller(self);
    if (!i)
        return;
    Command_SetSprite(i, I(args, 0));
    // One factor serves both axes. Zero or a negative factor leaves the present scales as they
    // are, so 0 changes the sprite alone.
    const float scale = F(args, 1);
    if (scale > 0) {
        CInstance::SetImageXScale(i, scale);
        CInstance::SetImageYScale(i, scale);
    }
}
ACTION(A_SpriteSet)
{
    (void)result, (void)other, (void)argc;
    CInstance* i = action::Caller(self);
    if (!i)
        return;
    Command_SetSprite(i, I(args, 0));
    const int32_t sub = I(args, 1);
    // A negative subimage keeps the current frame, while the animation speed below is replaced in
    // any case.
    if (sub >= 0)
        i->i_imageindex = float(sub);
    i->i_imagespeed = F(args, 2);
}
ACTION(A_SpriteTransform)
{
    (void)result, (void)other, (void)argc;
    CInstance* i = action::Caller(self);
    if (!i)
        return;
    // 1 mirrors horizontally, 2 vertically and 3 both, by negating the scale: a horizontal scale
    // of 2 with mirror 1 becomes -2. Other values do not mirror.
    const int32_t mirror = I(args, 3);
    const float xs = F(args, 0), ys = F(args, 1);
    CInstance::SetImageXScale(i, (mirror == 1 || mirror == 3) ? -xs : xs);
    CInstance::SetImageYScale(i, (mirror == 2 || mirror == 3) ? -ys : ys);
    CInstance::SetImageAngle(i, F(args, 2));
}
ACTION(A_SpriteColour)
{
    (void)result, (void)other, (void)argc;
    if (CInstance* i = action::Caller(self)) {
        i->i_imageblend = uint32_t(I(args, 0));
        i->i_imagealpha = F(args, 1);
    }
}

// --- sound

ACTION(A_Sound)
{
    (void)result, (void)self, (void)other, (void)argc;
    const int32_t sound = I(args, 0);
    const bool loop = arg_bool(args, 1);
    // The two audio systems take separate paths. The newer one gets the index straight away, while
    // the older one first needs an existing entry in the sound table and is then reached through
    // its builtin.
    if (g_SoundSettings.newAudio) {
        Audio_PlaySound(sound, loop ? 1 : 0, 1.0);
        return;
    }
    if (!Sound_Data(sound)) {
        runtime_error("Trying to play non-existing sound.", false);
        return;
    }
    FORWARD_ARGS("action_sound", loop ? "sound_loop" : "sound_play", action::Num(sound));
}
ACTION(A_EndSound)
{
    (void)result, (void)self, (void)other, (void)argc;
    const int32_t sound = I(args, 0);
    if (g_SoundSettings.newAudio) {
        Audio_StopSound(sound);
        return;
    }
    if (!Sound_Data(sound)) {
        runtime_error("Trying to stop non-existing sound.", false);
        return;
    }
    FORWARD_ARGS("action_end_sound", "sound_stop", action::Num(sound));
}
ACTION(A_IfSound)
{
    (void)argc;
    const int32_t sound = I(args, 0);
    if (g_SoundSettings.newAudio) {
        Result(result, Audio_IsPlaying(sound));
        return;
    }
    // For a question, a missing sound simply counts as not playing, without the message the play
    // and stop actions give.
    if (!Sound_Data(sound)) {
        Result(result, false);
        return;
    }
    FORWARD_ARGS("action_if_sound", "sound_isplaying", action::Num(sound));
}

// --- rooms

ACTION(A_PreviousRoom) { (void)result, (void)self, (void)other, (void)argc, (void)args, Command_RoomGotoPrevious(); }
ACTION(A_NextRoom) { (void)result, (void)self, (void)other, (void)argc, (void)args, Command_RoomGotoNext(); }
ACTION(A_CurrentRoom) { (void)result, (void)self, (void)other, (void)argc, (void)args, Command_RoomRestart(); }
ACTION(A_AnotherRoom) { (void)result, (void)self, (void)other, (void)argc, Command_RoomGoto(I(args, 0)); }
ACTION(A_IfPreviousRoom)
{
    (void)self, (void)other, (void)argc, (void)args;
    // True whenever the current room is not the first one; the next-room test mirrors this with
    // the last.
    Result(result, Run_RoomIndex() != Room_First());
}
ACTION(A_IfNextRoom)
{
    (void)self, (void)other, (void)argc, (void)args;
    Result(result, Run_RoomIndex() != Room_Last());
}

// --- alarms, timelines and waiting

ACTION(A_SetAlarm)
{
    (void)result, (void)other, (void)argc;
    CInstance* i = action::Caller(self);
    if (!i)
        return;
    int32_t steps = I(args, 0);
    const int32_t alarm = I(args, 1);
    if (Rel()) {
        // Steps are added only to an alarm that is running. With 30 steps, an alarm at 10 becomes
        // 40, while an unset one at -1 becomes 30 and not 29.
        const int32_t now = CInstance::GetAlarm(i, alarm);
        if (now >= 0)
            steps += now;
    }
    CInstance::SetAlarm(i, alarm, steps);
}
// Registered with two arguments, of which only the first reaches the builtin.
ACTION(A_Sleep)
{
    (void)argc;
    FORWARD_ARGS("action_sleep", "sleep", args[0]);
}
ACTION(A_SetTimeline)
{
    (void)result, (void)other, (void)argc;
    // Choosing a timeline also starts it. The position is absolute here even under the relative
    // flag, and speed and looping keep their values.
    if (CInstance* i = action::Caller(self)) {
        i->i_timelineindex = I(args, 0);
        i->i_timelineposition = F(args, 1);
        i->i_timelinerunning = 1;
    }
}
ACTION(A_SetTimelinePosition)
{
    (void)result, (void)other, (void)argc;
    if (CInstance* i = action::Caller(self))
        i->i_timelineposition = F(args, 0) + (Rel() ? i->i_timelineposition : 0.0f);
}
ACTION(A_SetTimelineSpeed)
{
    (void)result, (void)other, (void)argc;
    if (CInstance* i = action::Caller(self))
        i->i_timelinespeed = F(args, 0) + (Rel() ? i->i_timelinespeed : 0.0f);
}
ACTION(A_TimelineSet)
{
    (void)result, (void)other, (void)argc;
    if (CInstance* i = action::Caller(self)) {
        i->i_timelineindex = I(args, 0);
        i->i_timelineposition = float(I(args, 1));
        // The third argument is inverted: 0 starts the timeline and anything else leaves it
        // stopped. Looping needs exactly 1.
        i->i_timelinerunning = I(args, 2) == 0;
        i->i_timelineloop = I(args, 3) == 1;
    }
}
ACTION(A_TimelineStart)
{
    (void)result, (void)other, (void)argc, (void)args;
    if (CInstance* i = action::Caller(self))
        i->i_timelinerunning = 1;
}
// Keeps the position, so a later start goes on from there; A_TimelineStop also rewinds to 0.
ACTION(A_TimelinePause)
{
    (void)result, (void)other, (void)argc, (void)args;
    if (CInstance* i = action::Caller(self))
        i->i_timelinerunning = 0;
}
ACTION(A_TimelineStop)
{
    (void)result, (void)other, (void)argc, (void)args;
    if (CInstance* i = action::Caller(self)) {
        i->i_timelineposition = 0;
        i->i_timelinerunning = 0;
    }
}

// --- messages and game control

ACTION(A_Message)
{
    (void)result, (void)self, (void)other, (void)argc;
    // HashText hands over ownership, so the text is freed once the box is done. The input state is
    // cleared last, after the player has answered.
    char* text = action::HashText(&args[0]);
    Message_Show(text, "", "OK", "");
    MemFree(text);
    IO_Clear();
}
// Shows nothing; all it does is clear the input state, as the dialog actions do when they finish.
ACTION(A_ShowInfo) { (void)result, (void)self, (void)other, (void)argc, (void)args, IO_Clear(); }
ACTION(A_ShowVideo)
{
    (void)result, (void)self, (void)other, (void)argc, (void)args;
    // This platform plays no video files.
    runtime_error("Video file not found (or name too long).", false);
    IO_Clear();
}
ACTION(A_EndGame) { (void)result, (void)self, (void)other, (void)argc, (void)args, Command_GameEnd(); }
ACTION(A_RestartGame) { (void)result, (void)self, (void)other, (void)argc, (void)args, Command_GameRestart(); }
ACTION(A_SaveGame)
{
    (void)argc;
    FORWARD_ARGS("action_save_game", "game_save", args[0]);
}
ACTION(A_LoadGame)
{
    (void)argc;
    FORWARD_ARGS("action_load_game", "game_load", args[0]);
}

// --- resource replacement

// False after the message when the resource or the file is missing.
bool Replaceable(bool exists, const char* file)
{
    // The resource is checked before the file, so at most one message appears. The callers read
    // the old resource's fields only after this returned true.
    if (!exists) {
        runtime_error("Trying to replace non-existing resource.", false);
        return false;
    }
    if (!file || !File_Exists(file)) {
        runtime_error("File does not exist.", false);
        return false;
    }
    return true;
}
ACTION(A_ReplaceSprite)
{
    (void)result, (void)self, (void)other, (void)argc;
    const int32_t index = I(args, 0);
    const char* file = arg_string(args, 1);
    CSprite* s = Sprite_Get(index);
    if (!Replaceable(s != nullptr, file))
        return;
    // Only the file and the third argument come from the action. Collision, transparency,
    // smoothing, preload and origin settings are carried over from the old sprite.
    Sprite_Replace(index, file, I(args, 2), s->precise, s->transparent, s->smooth, s->preload, s->xOrigin, s->yOrigin);
}
ACTION(A_ReplaceSound)
{
    (void)result, (void)self, (void)other, (void)argc;
    const int32_t index = I(args, 0);
    const char* file = arg_string(args, 1);
    CSound* s = Sound_Data(index);
    if (!Replaceable(s != nullptr, file))
        return;
    // The new sound keeps the kind and preload setting of the one it replaces.
    Sound_Replace(index, file, s->kind, s->preload);
}
ACTION(A_ReplaceBackground)
{
    (void)result, (void)self, (void)other, (void)argc;
    const int32_t index = I(args, 0);
    const char* file = arg_string(args, 1);
    CBackground* b = Background_Get(index);
    if (!Replaceable(b != nullptr, file))
        return;
    Background_Replace(index, file, b->transparent, b->smooth, b->preload);
}

// --- tests and code

// Whether the caller's place at (x, y) is free of solid (all = 0) or of any instance.
bool IfEmpty(QXObjectBase* self, RValue* args)
{
    CInstance* i = action::Caller(self);
    float x = F(args, 0), y = F(args, 1);
    action::Relative(self, &x, &y);
    // Without a calling instance the place counts as empty, so A_IfEmpty answers true and
    // A_IfCollision false.
    if (!i)
        return true;
    return I(args, 2) != 0 ? Command_PlaceEmpty(i, x, y) : Command_PlaceFree(i, x, y);
}
ACTION(A_IfEmpty)
{
    (void)other, (void)argc;
    Result(result, IfEmpty(self, args));
}
ACTION(A_IfCollision)
{
    (void)other, (void)argc;
    Result(result, !IfEmpty(self, args));
}
// The object comes first and the point after it, unlike the other place tests. With no calling
// instance the answer is false and no lookup is made.
ACTION(A_IfObject)
{
    (void)other, (void)argc;
    float x = F(args, 1), y = F(args, 2);
    action::Relative(self, &x, &y);
    CInstance* i = action::Caller(self);
    Result(result, i && Command_PlaceMeeting(i, I(args, 0), x, y));
}
// Compares the number of instances with the second argument: 3 instances against 2 with operator 2
// is true.
ACTION(A_IfNumber)
{
    (void)self, (void)other, (void)argc;
    Result(result, action::Compare(Command_InstanceNumber(I(args, 0)), arg_real(args, 1), I(args, 2)));
}
// Hands the value on as it is and does not reduce it to 1 or 0, so the truth test is left to
// whoever reads the result.
ACTION(A_If)
{
    (void)self, (void)other, (void)argc;
    rvalue_assign(result, &args[0]);
}
ACTION(A_IfQuestion)
{
    (void)self, (void)other, (void)argc;
    char* text = action::HashText(&args[0]);
    Result(result, ShowQuestionModal(text));
    MemFree(text);
    IO_Clear();
}
ACTION(A_IfDice)
{
    (void)self, (void)other, (void)argc;
    const double sides = arg_real(args, 0);
    // One side or fewer always succeeds. The negated comparison sends NaN the same way, so it
    // never reaches the integer conversion.
    if (!(sides > 1)) {
        Result(result, true);
        return;
    }
    // Working in thousandths allows fractional sides: 2.5 sides draw from a range of 2500.
    const double n = std::round(sides * 1000.0);
    // Draws up to and including 1000 succeed. The range is capped at the largest int32, since
    // converting a bigger double would be undefined.
    Result(result, Random_Int(n < 2147483647.0 ? int32_t(n) : 2147483647) <= 1000);
}
ACTION(A_IfMouse)
{
    (void)self, (void)other, (void)argc;
    const int32_t b = I(args, 0);
    // Buttons 1 to 3 also count when just released, not only while held. Any other value asks the
    // opposite: whether no button is down.
    if (b >= 1 && b <= 3)
        Result(result, IO_MouseDown(b, 0) || IO_MouseReleased(b, 0));
    else
        Result(result, IO_GetMouseButton(0) == 0);
}
ACTION(A_IfAligned)
{
    (void)argc;
    FORWARD_ARGS("action_if_aligned", "place_snapped", args[0], args[1]);
}
ACTION(A_IfVariable)
{
    (void)self, (void)other, (void)argc;
    // One three-way comparison with the math epsilon serves all five operators. The default is
    // equality, so an unknown operator tests for equal values.
    const int r = RValue_Compare(&args[0], &args[1], g_MathEpsilon);
    bool b;
    switch (I(args, 2)) {
    case 1: b = r < 0; break;
    case 2: b = r > 0; break;
    case 3: b = r <= 0; break;
    case 4: b = r >= 0; break;
    default: b = r == 0; break;
    }
    Result(result, b);
}
ACTION(A_ExecuteScript)
{
    (void)argc;
    // The script gets copies, so writing to its arguments leaves those of the action unchanged.
    // The copy starts at args[1] because args[0] is the script index, and five values are passed
    // every time.
    RValue local[5];
    for (int k = 0; k < 5; ++k)
        rvalue_init_copy(&local[k], &args[k + 1]);
    // Points into the local array, which therefore has to stay alive until the script has returned
    // and is released only after that.
    ScriptArguments a{5, local};
    Script_Execute(I(args, 0), self, other, 5, result, &a);
    for (RValue& v : local)
        rvalue_free(&v);
}
ACTION(A_Inherited)
{
    (void)argc, (void)args;
    FORWARD_ARGS("action_inherited", "event_inherited");
}
// Stands in for old actions that have no effect here: their names stay callable, and the result is
// left as it was.
ACTION(A_NoOp) { (void)result, (void)self, (void)other, (void)argc, (void)args; }
}  // namespace

namespace action {
// The calling instance.
CInstance* Caller(QXObjectBase* self)
{
    // The kind is checked before the cast because self can be another sort of object, for which
    // the instance fields would not exist.
    return self && self->kind == OBJKIND_INSTANCE ? static_cast<CInstance*>(self) : nullptr;
}
// Adds the caller's position when relative.
void Relative(QXObjectBase* self, float* x, float* y)
{
    // Without a calling instance the flag has no effect and the coordinates stay absolute.
    CInstance* i = Caller(self);
    if (g_ArgumentRelative && i) {
        *x += i->i_x;
        *y += i->i_y;
    }
}
// Calls a builtin by name.
bool Forward(const char* actionName, const char* name, QXObjectBase* self, QXObjectBase* other, RValue* result,
             std::initializer_list<RValue> args)
{
    const char* found = nullptr;
    TBuiltinFunction fn = nullptr;
    int32_t index = -1;
    // The table is searched anew on each call and the first matching name wins, so no index is
    // kept that a later registration could make stale.
    for (int32_t n = 0, count = builtin_count(); n < count; ++n)
        if (builtin_get_info(n, &found, &fn, nullptr) && std::strcmp(found, name) == 0) {
            index = n;
            break;
        }
    // A missing builtin leaves the result untouched, so callers that need an answer must look at
    // the return value.
    if (index < 0) {
        const std::string text = std::string(actionName) + ": " + name + " is not available.";
        runtime_error(text.c_str(), false);
        return false;
    }
    // The call wants an array of pointers. Their addresses are taken only once the value vector is
    // complete, since growing it would move the values.
    std::vector<RValue> values(args);
    std::vector<RValue*> pointers;
    for (RValue& v : values)
        pointers.push_back(&v);
    // Nothing is released here: whoever passed a string value still owns it and frees it after
    // this returns. True means only that a builtin was found and called.
    Call_BuiltinFunction(self, other, result, int(values.size()), index, pointers.data());
    return true;
}
RValue Num(double d)
{
    // All three fields are filled in by hand, as the local starts without values. A number owns no
    // memory, so these values need no release.
    RValue v;
    v.val = d;
    v.flags = 0;
    v.kind = VALUE_NUMBER;
    return v;
}
char* HashText(const RValue* value)
{
    // The conversion is done in place on the buffer ValueToText made, and ownership passes to the
    // caller.
    char* text = ValueToText(value);
    Text_HashToNewline(text);
    return text;
}
bool Compare(double c, double n, int32_t op)
{
    // Equality is exact here, without the epsilon that A_IfVariable uses.
    return op == 1 ? c < n : op == 2 ? c > n : c == n;
}
}  // namespace action

// Registers every action builtin: this unit's, then the score, drawing and particle actions.
void RegisterActionBuiltins()
{
    // The slot arrays start as zeros, which would look like valid indices; they must hold -1
    // before the first particle action runs.
    action::ResetParticleSlots();
    register_builtin("action_set_relative", A_SetRelative, 1);
    register_builtin("action_move", A_Move, 2);
    register_builtin("action_set_motion", A_SetMotion, 2);
    register_builtin("action_set_hspeed", A_SetHSpeed, 1);
    register_builtin("action_set_vspeed", A_SetVSpeed, 1);
    register_builtin("action_set_gravity", A_SetGravity, 2);
    register_builtin("action_set_friction", A_SetFriction, 1);
    register_builtin("action_move_point", A_MovePoint, 3);
    register_builtin("action_move_to", A_MoveTo, 2);
    register_builtin("action_move_start", A_MoveStart, 0);
    register_builtin("action_move_random", A_MoveRandom, 2);
    register_builtin("action_snap", A_Snap, 2);
    register_builtin("action_wrap", A_Wrap, 1);
    register_builtin("action_reverse_xdir", A_ReverseX, 0);
    register_builtin("action_reverse_ydir", A_ReverseY, 0);
    register_builtin("action_move_contact", A_MoveContact, 3);
    register_builtin("action_bounce", A_Bounce, 2);
    register_builtin("action_path", A_Path, 4);
    register_builtin("action_path_end", A_PathEnd, 0);
    register_builtin("action_path_position", A_PathPosition, 1);
    register_builtin("action_path_speed", A_PathSpeed, 1);
    register_builtin("action_linear_step", A_LinearStep, 4);
    register_builtin("action_potential_step", A_PotentialStep, 4);
    register_builtin("action_create_object", A_CreateObject, 3);
    register_builtin("action_create_object_motion", A_CreateObjectMotion, 5);
    register_builtin("action_create_object_random", A_CreateObjectRandom, 6);
    register_builtin("action_change_object", A_ChangeObject, 2);
    register_builtin("action_kill_object", A_KillObject, 0);
    register_builtin("action_kill_position", A_KillPosition, 2);
    register_builtin("action_set_sprite", A_SetSprite, 2);
    register_builtin("action_sprite_set", A_SpriteSet, 3);
    register_builtin("action_sprite_transform", A_SpriteTransform, 4);
    // Both spellings share one handler, here and in the other colour actions.
    register_builtin("action_sprite_color", A_SpriteColour, 2);
    register_builtin("action_sprite_colour", A_SpriteColour, 2);
    register_builtin("action_sound", A_Sound, 2);
    register_builtin("action_end_sound", A_EndSound, 1);
    register_builtin("action_if_sound", A_IfSound, 1);
    register_builtin("action_previous_room", A_PreviousRoom, 0);
    register_builtin("action_next_room", A_NextRoom, 0);
    register_builtin("action_current_room", A_CurrentRoom, 0);
    register_builtin("action_another_room", A_AnotherRoom, 1);
    register_builtin("action_if_previous_room", A_IfPreviousRoom, 0);
    register_builtin("action_if_next_room", A_IfNextRoom, 0);
    register_builtin("action_set_alarm", A_SetAlarm, 2);
    register_builtin("action_sleep", A_Sleep, 2);
    register_builtin("action_set_timeline", A_SetTimeline, 2);
    register_builtin("action_set_timeline_position", A_SetTimelinePosition, 1);
    register_builtin("action_set_timeline_speed", A_SetTimelineSpeed, 1);
    register_builtin("action_timeline_set", A_TimelineSet, 4);
    register_builtin("action_timeline_start", A_TimelineStart, 0);
    register_builtin("action_timeline_pause", A_TimelinePause, 0);
    register_builtin("action_timeline_stop", A_TimelineStop, 0);
    register_builtin("action_message", A_Message, 1);
    register_builtin("action_show_info", A_ShowInfo, 0);
    register_builtin("action_show_video", A_ShowVideo, 3);
    register_builtin("action_end_game", A_EndGame, 0);
    register_builtin("action_restart_game", A_RestartGame, 0);
    register_builtin("action_save_game", A_SaveGame, 1);
    register_builtin("action_load_game", A_LoadGame, 1);
    register_builtin("action_replace_sprite", A_ReplaceSprite, 3);
    register_builtin("action_replace_sound", A_ReplaceSound, 2);
    register_builtin("action_replace_background", A_ReplaceBackground, 2);
    register_builtin("action_if_empty", A_IfEmpty, 3);
    register_builtin("action_if_collision", A_IfCollision, 3);
    register_builtin("action_if_object", A_IfObject, 3);
    register_builtin("action_if_number", A_IfNumber, 3);
    register_builtin("action_if", A_If, 1);
    register_builtin("action_if_question", A_IfQuestion, 1);
    register_builtin("action_if_dice", A_IfDice, 1);
    register_builtin("action_if_mouse", A_IfMouse, 1);
    register_builtin("action_if_aligned", A_IfAligned, 2);
    register_builtin("action_if_variable", A_IfVariable, 3);
    register_builtin("action_execute_script", A_ExecuteScript, 6);
    register_builtin("action_inherited", A_Inherited, 0);
    // The names from here to the high score one all share the handler that does nothing.
    register_builtin("action_path_old", A_NoOp, 3);
    register_builtin("action_draw_font", A_NoOp, 1);
    register_builtin("action_draw_font_old", A_NoOp, 6);
    register_builtin("action_fill_color", A_NoOp, 1);
    register_builtin("action_fill_colour", A_NoOp, 1);
    register_builtin("action_line_color", A_NoOp, 1);
    register_builtin("action_line_colour", A_NoOp, 1);
    register_builtin("action_highscore", A_NoOp, 0);
    action::RegisterScoreDrawParticleActions();
}
