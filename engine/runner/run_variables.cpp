// runner/run_variables.cpp: getters and setters of the room, view, background, run-state,
// game, frame-rate and clock variables.
#include "runner/run_variables.h"

#include "core/clock.h"
#include "core/date_value.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "core/string_util.h"
#include "core/value_convert.h"
#include "core/value_getters.h"
#include "graphics/camera_manager.h"
#include "graphics/graphics_device.h"
#include "io/save_area.h"
#include "object/builtin_vars.h"
#include "object/event.h"
#include "object/physics_services.h"
#include "runner/commands.h"
#include "runner/header.h"
#include "runner/main_tick.h"
#include "runner/platform_builtins.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/room_table.h"
#include "runner/run_state.h"
#include "physics/physics_world.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {
// Produces a number.
bool Num(RValue* r, double d)
{
    // Flags and 32-bit integers pass through double without loss, so a flag reads as 0 or 1. The
    // fixed result of true lets a getter end in a single return, with or without a current room.
    rvalue_set_real(r, d);
    return true;
}

// The new value narrowed to single precision.
float Single(RValue* v) { return float(rvalue_real(v)); }

// Flags take a rounded value above 0.
bool Flag(RValue* v) { return BuiltinVar_Int(v) > 0; }

// The current room (reads answer 0 and writes are refused without one).
CRoom* Room() { return Run_Room(); }

// A text variable.
bool Text(RValue* r, const char* text)
{
    // A missing C string, such as a caption that was never set, reads as an empty string, so
    // callers may pass null.
    RValue_SetString(r, text ? text : "");
    return true;
}

// A directory text ending with a separator ("/" for an empty text).
bool Directory(RValue* r, std::string text)
{
    // The empty test has to come first, since back() on an empty string is undefined. Either slash
    // counts as a separator: "/tmp" becomes "/tmp/", while "/tmp/" and "C:\" stay as they are.
    if (text.empty() || (text.back() != '/' && text.back() != '\\'))
        text += '/';
    return Text(r, text.c_str());
}

// Defines a room field variable: getter, and a setter storing conv(v).
#define ROOM_FIELD(fn, field, conv)                                                    \
    bool Get_##fn(QXObjectBase*, int32_t, RValue* r) { return Num(r, Room() ? double(Room()->field) : 0); } \
    bool SV_##fn(QXObjectBase*, int32_t, RValue* v)                                     \
    {                                                                                   \
        if (!Room())                                                                    \
            return false;                                                               \
        Room()->field = conv(v);                                                        \
        return true;                                                                    \
    }
// Defines an element field of the eight backgrounds or views; after runs after a write.
#define ELEMENT_FIELD(fn, array, count, field, conv, after)                                         \
    bool Get_##fn(QXObjectBase*, int32_t n, RValue* r)                                              \
    {                                                                                               \
        return Num(r, Room() ? double(Room()->array[BuiltinVar_Element(n, count)].field) : 0);      \
    }                                                                                               \
    bool SV_##fn(QXObjectBase*, int32_t n, RValue* v)                                               \
    {                                                                                               \
        if (!Room())                                                                                \
            return false;                                                                           \
        Room()->array[BuiltinVar_Element(n, count)].field = conv(v);                                \
        after;                                                                                      \
        return true;                                                                                \
    }
// A plain element field needs no follow-up after a write, so (void)0 fills the macro's last
// parameter and expands to a statement that does nothing.
#define BG_FIELD(fn, field, conv) ELEMENT_FIELD(fn, backgrounds, kRoomBackgrounds, field, conv, (void)0)
#define VIEW_FIELD(fn, field, conv) ELEMENT_FIELD(fn, views, kRoomViews, field, conv, (void)0)
// For the fields that place a view, a write also invalidates the view bounds held by the graphics
// side. The call comes after the store, and a write refused for want of a room never reaches it.
#define VIEW_BOUNDS(fn, field, conv) \
    ELEMENT_FIELD(fn, views, kRoomViews, field, conv, GR_D3D_InvalidateViewBounds())

// Each line below makes a Get_ and SV_ pair that looks up the room on every call. The writes land
// in the live room built by StartRoom, not in the template in the room table, so a room entered
// afresh starts from its template values again. Persistence takes effect on leaving: EndRoom reads
// the flag then to decide whether the state is kept or deleted.
ROOM_FIELD(RoomWidth, width, BuiltinVar_Int)
ROOM_FIELD(RoomHeight, height, BuiltinVar_Int)
ROOM_FIELD(RoomPersistent, persistent, Flag)
ROOM_FIELD(BackgroundColour, colour, BuiltinVar_Int)
ROOM_FIELD(BackgroundShowColour, showColour, Flag)
ROOM_FIELD(ViewEnabled, viewsEnabled, Flag)
BG_FIELD(BackgroundVisible, visible, Flag)
BG_FIELD(BackgroundForeground, foreground, Flag)
BG_FIELD(BackgroundIndex, index, BuiltinVar_Int)
BG_FIELD(BackgroundX, x, Single)
BG_FIELD(BackgroundY, y, Single)
BG_FIELD(BackgroundHTiled, htiled, Flag)
BG_FIELD(BackgroundVTiled, vtiled, Flag)
BG_FIELD(BackgroundXScale, xscale, Single)
BG_FIELD(BackgroundYScale, yscale, Single)
BG_FIELD(BackgroundHSpeed, hspeed, Single)
BG_FIELD(BackgroundVSpeed, vspeed, Single)
BG_FIELD(BackgroundBlend, blend, BuiltinVar_Int)
BG_FIELD(BackgroundAlpha, alpha, Single)
VIEW_FIELD(ViewVisible, visible, Flag)
VIEW_BOUNDS(ViewXView, xview, Single)
VIEW_BOUNDS(ViewYView, yview, Single)
VIEW_BOUNDS(ViewWView, wview, Single)
VIEW_BOUNDS(ViewHView, hview, Single)
VIEW_BOUNDS(ViewXPort, xport, BuiltinVar_Int)
VIEW_BOUNDS(ViewYPort, yport, BuiltinVar_Int)
VIEW_BOUNDS(ViewWPort, wport, BuiltinVar_Int)
VIEW_BOUNDS(ViewHPort, hport, BuiltinVar_Int)
VIEW_BOUNDS(ViewAngle, angle, Single)
VIEW_FIELD(ViewHBorder, hborder, BuiltinVar_Int)
VIEW_FIELD(ViewVBorder, vborder, BuiltinVar_Int)
VIEW_FIELD(ViewHSpeed, hspeed, BuiltinVar_Int)
VIEW_FIELD(ViewVSpeed, vspeed, BuiltinVar_Int)
VIEW_FIELD(ViewObject, object, BuiltinVar_Int)
VIEW_FIELD(ViewSurfaceId, surfaceId, BuiltinVar_Int)
ELEMENT_FIELD(ViewCamera, views, kRoomViews, cameraId, BuiltinVar_Int, CameraManager_UpdateCache())

// background_width and background_height: the size of the background slot n names.
bool BackgroundSize(int32_t n, bool height, RValue* r)
{
    // Both sizes stay 0 when there is no current room or no size function has been installed.
    int32_t w = 0, h = 0;
    // The installed function receives the background index held by the slot, not the slot number.
    // When it reports failure both sizes are cleared, so a half-written result cannot show
    // through.
    if (Room() && g_RoomBackgroundSize &&
        !g_RoomBackgroundSize(Room()->backgrounds[BuiltinVar_Element(n, kRoomBackgrounds)].index, &w, &h))
        w = h = 0;
    // One lookup yields both sizes and the flag picks one: a 640 by 480 background gives 480 when
    // height is true and 640 otherwise.
    return Num(r, height ? h : w);
}
bool Get_BackgroundWidth(QXObjectBase*, int32_t n, RValue* r) { return BackgroundSize(n, false, r); }
bool Get_BackgroundHeight(QXObjectBase*, int32_t n, RValue* r) { return BackgroundSize(n, true, r); }

// room: the current room; a write asks for a room change at the end of the frame.
bool Get_Room(QXObjectBase*, int32_t, RValue* r) { return Num(r, Run_RoomIndex()); }
// Only a request is made here. Switching on the spot would let EndRoom delete the room and
// instances whose code may still be running. The getter answers from the current index, which
// changes when a room is made current, so it is -1 while there is none.
bool SV_Room(QXObjectBase*, int32_t, RValue* v)
{
    Command_RoomGoto(BuiltinVar_Int(v));
    return true;
}
// This is the first entry of the room order, not the lowest room number: with the order 3, 0, 1 it
// reads 3. An empty order gives -1.
bool Get_RoomFirst(QXObjectBase*, int32_t, RValue* r) { return Num(r, Room_First()); }
// With the order 3, 0, 1 this reads 1, whatever the number of slots in the room table.
bool Get_RoomLast(QXObjectBase*, int32_t, RValue* r) { return Num(r, Room_Last()); }

// transition_kind: transitions are never selected; a write is reported and reset to 0.
bool Get_TransitionKind(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_RunState.transitionKind); }
bool SV_TransitionKind(QXObjectBase*, int32_t, RValue* v)
{
    // The written value is held only while the message goes out: after a write of 5, the next read
    // gives 0.
    g_RunState.transitionKind = BuiltinVar_Int(v);
    g_OutputConsole->Output(
        "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
    g_RunState.transitionKind = 0;
    // The write counts as done although its value was dropped, so a script that sets the variable
    // carries on.
    return true;
}
// Together with SV_Ignore this serves transition_steps, which reads as 0 whatever was written to
// it.
bool Get_Zero(QXObjectBase*, int32_t, RValue* r) { return Num(r, 0); }
// Accepts the write by returning true without looking at the value, unlike the room setters, which
// return false when they cannot store.
bool SV_Ignore(QXObjectBase*, int32_t, RValue*) { return true; }

// room_caption.
bool Get_RoomCaption(QXObjectBase*, int32_t, RValue* r) { return Text(r, Room() ? Room()->caption : ""); }
bool SV_RoomCaption(QXObjectBase*, int32_t, RValue* v)
{
    if (!Room())
        return false;
    // The room owns its caption text, so the old text is freed before the pointer is replaced.
    MemFree(Room()->caption);
    // The text is duplicated because the string value is reference counted and may go away before
    // the room does, and because the room frees its caption with MemFree. The checks run from kind
    // to pointer to text, so a number or an empty string object leaves a null caption, which reads
    // as "".
    Room()->caption = rvalue_kind(v) == VALUE_STRING && v->pStr && v->pStr->m_text ? String_Duplicate(v->pStr->m_text)
                                                                                     : nullptr;
    return true;
}

// room_speed: the game-speed timing with version-2 data, else the room's speed.
bool Get_RoomSpeed(QXObjectBase*, int32_t, RValue* r)
{
    // With version-2 data the speed belongs to the whole game, so it can be read without a room
    // and does not change when rooms do.
    if (g_GameHeader.version2)
        return Num(r, Timing_GetFrameRate(&g_GameTiming));
    // With older data each live room carries its own speed, and with no room the answer is 0.
    return Num(r, Room() ? Room()->speed : 0);
}
bool SV_RoomSpeed(QXObjectBase*, int32_t, RValue* v)
{
    // This check stands before the version split, so both kinds of data refuse the same values,
    // and a refused write leaves the speed as it was. It tests the value as an integer, while the
    // stores below start again from the unrounded number: 29.97 passes and reaches the timing code
    // as 29.97.
    if (BuiltinVar_Int(v) < 1) {
        runtime_error("Trying to set the room speed to a value <= 0.", false);
        return false;
    }
    if (g_GameHeader.version2) {
        Timing_SetFrameRate(&g_GameTiming, rvalue_real(v));
    } else {
        // Only the older data needs a current room to write to; the version-2 branch above
        // succeeds without one.
        if (!Room())
            return false;
        Room()->speed = Value_DoubleToInt32(rvalue_real(v));
    }
    return true;
}

// Installed without a setter, so scripts can only read which view is current.
bool Get_ViewCurrent(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_RunState.viewCurrent); }

// score, lives and health.
bool Get_Score(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_RunState.score); }
bool SV_Score(QXObjectBase*, int32_t, RValue* v)
{
    // A new score raises no event, unlike lives and health below. Run_StartGame puts it back to 0.
    g_RunState.score = BuiltinVar_Int(v);
    return true;
}
bool Get_Lives(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_RunState.lives); }
bool SV_Lives(QXObjectBase*, int32_t, RValue* v)
{
    // The old value is needed to tell a drop to zero or below from a value that was already there.
    const int32_t old = g_RunState.lives;
    g_RunState.lives = BuiltinVar_Int(v);
    // Only the crossing raises the event: 3 to 0 does, while 0 to -1 and the starting -1 to 0 do
    // not. The new value is stored first, so the event's code reads it. That code may write lives
    // itself, and writing 0 again from there does not raise the event a second time, because the
    // old value is no longer above 0.
    if (old > 0 && g_RunState.lives <= 0)
        PerformEventAll(EV_OTHER, 6);
    return true;
}
bool Get_Health(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_RunState.health); }
bool SV_Health(QXObjectBase*, int32_t, RValue* v)
{
    // Health is kept as a double with no rounding, so 0.25 still counts as above zero.
    const double old = g_RunState.health;
    g_RunState.health = rvalue_real(v);
    // The same crossing rule as for lives: 10 to -5 raises the event, and -5 to -20 does not. A
    // write of NaN raises nothing, since comparing it with 0 gives false.
    if (old > 0 && g_RunState.health <= 0)
        PerformEventAll(EV_OTHER, 9);
    return true;
}

// The show flags (show_score also marks the captions shown).
bool Get_ShowScore(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_RunState.showScore); }
bool SV_ShowScore(QXObjectBase*, int32_t, RValue* v)
{
    g_RunState.showScore = Flag(v);
    // Set on every write, even one that leaves the flag as it was.
    g_RunState.captionChanged = true;
    return true;
}
bool Get_ShowLives(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_RunState.showLives); }
bool SV_ShowLives(QXObjectBase*, int32_t, RValue* v)
{
    // Stores the flag alone; captionChanged is left as it is, and the same goes for show_health.
    g_RunState.showLives = Flag(v);
    return true;
}
bool Get_ShowHealth(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_RunState.showHealth); }
bool SV_ShowHealth(QXObjectBase*, int32_t, RValue* v)
{
    g_RunState.showHealth = Flag(v);
    return true;
}

// A caption read as its own copy; a write shares the new string's text (a value that is not
// a string leaves no caption).
bool GetCaption(RefString* caption, RValue* r) { return Text(r, caption ? caption->m_text : ""); }
bool SetCaption(RefString** caption, RValue* v)
{
    // A value of string kind may still hold a null string pointer, and that too leaves no caption.
    RefString* text = rvalue_kind(v) == VALUE_STRING ? v->pStr : nullptr;
    // The new reference is taken before the old one is released. If a caption is set to the very
    // string it already holds and that was the last reference, the opposite order would free the
    // string and then store it.
    if (text)
        text->m_refcount++;
    if (*caption)
        RefString::Release(*caption);
    *caption = text;
    return true;
}
bool Get_CaptionScore(QXObjectBase*, int32_t, RValue* r) { return GetCaption(g_RunState.captionScore, r); }
// The address of the field is passed so that SetCaption can both release the old string and store
// the new pointer in place.
bool SV_CaptionScore(QXObjectBase*, int32_t, RValue* v) { return SetCaption(&g_RunState.captionScore, v); }
bool Get_CaptionLives(QXObjectBase*, int32_t, RValue* r) { return GetCaption(g_RunState.captionLives, r); }
bool SV_CaptionLives(QXObjectBase*, int32_t, RValue* v) { return SetCaption(&g_RunState.captionLives, v); }
bool Get_CaptionHealth(QXObjectBase*, int32_t, RValue* r) { return GetCaption(g_RunState.captionHealth, r); }
bool SV_CaptionHealth(QXObjectBase*, int32_t, RValue* v) { return SetCaption(&g_RunState.captionHealth, v); }

// cursor_sprite.
bool Get_CursorSprite(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_RunState.cursorSprite); }
bool SV_CursorSprite(QXObjectBase*, int32_t, RValue* v)
{
    // The number is stored without a check that such a sprite exists. Run_StartGame sets it back
    // to -1.
    g_RunState.cursorSprite = BuiltinVar_Int(v);
    return true;
}

// The game's identity and directories.
bool Get_GameId(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_RunState.gameId); }
// Serves game_guid, which reads as an empty string.
bool Get_Empty(QXObjectBase*, int32_t, RValue* r) { return Text(r, ""); }
bool Get_DisplayName(QXObjectBase*, int32_t, RValue* r)
{
    // A missing name and an empty one are treated alike, and both fall back to the fixed text
    // below.
    const char* name = g_GameHeader.displayName;
    return Text(r, name && *name ? name : "Made with Craftloom: Vantor");
}
bool Get_ProjectName(QXObjectBase*, int32_t, RValue* r) { return Text(r, g_GameHeader.projectName); }
// Through Directory this and the two paths below end in a separator, so a script can append a file
// name directly.
bool Get_ProgramDirectory(QXObjectBase*, int32_t, RValue* r) { return Directory(r, SaveArea_ProgramDirectory()); }
bool Get_WorkingDirectory(QXObjectBase*, int32_t, RValue* r) { return Directory(r, SaveArea_WorkingDirectory()); }
bool Get_SaveId(QXObjectBase*, int32_t, RValue* r) { return Directory(r, SaveArea_SaveDirectory()); }
bool Get_TempDirectory(QXObjectBase*, int32_t, RValue* r)
{
    // The environment is asked on every read. An unset or empty TMPDIR falls back to /tmp, which
    // Directory turns into "/tmp/"; a TMPDIR of "/var/x" reads as "/var/x/".
    const char* tmp = std::getenv("TMPDIR");
    return Directory(r, tmp && *tmp ? tmp : "/tmp");
}
// Only the lowest bit counts, and its sense is inverted: a field of 0 or 2 reads as 1, and 1 or 3
// reads as 0.
bool Get_DebugMode(QXObjectBase*, int32_t, RValue* r) { return Num(r, (g_GameHeader.debugDisabled & 1) ? 0 : 1); }

// Frame rates and the clock.
bool Get_Fps(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_MainLoop.fps); }
bool Get_FpsReal(QXObjectBase*, int32_t, RValue* r)
{
    // Raising the work time to at least 1 keeps the division below from dividing by zero and caps
    // the result at 1000000.
    const int64_t work = g_MainLoop.frameWork > 0 ? g_MainLoop.frameWork : 1;
    // The work time is in microseconds, so 4000 gives 250 frames per second. The result is
    // narrowed to single precision before it is widened again for the script.
    return Num(r, float(1000000.0 / double(work)));
}
bool Get_CurrentTime(QXObjectBase*, int32_t, RValue* r) { return Num(r, double(Time_Now() / 1000)); }

// One field of the current date and time in the date builtins' zone.
bool DateField(int which, RValue* r)
{
    // The clock is split anew for each field read, so two reads can fall on either side of a
    // change: an hour read at 10:59:59 and a minute read just after can give 10 and 0.
    PlatformDate d{};
    Date_SplitNow(&d);
    // The positions here are the template numbers used in the table of Run_InstallVariables, 0 for
    // the year up to 6 for the second. A change of order here has to be made there too.
    const double fields[7] = {double(d.year), double(d.month), double(d.day), double(d.weekday),
                              double(d.hour), double(d.minute), double(d.second)};
    // The index is not checked, so it has to lie in 0 to 6.
    return Num(r, fields[which]);
}
// A getter is not told which variable it serves, so the field number is fixed at compile time and
// each date variable gets a function of its own with the common signature.
template <int N>
bool Get_Date(QXObjectBase*, int32_t, RValue* r)
{
    return DateField(N, r);
}

// Before a surface exists this reads kNoSurface, which as a signed 32-bit number is -17899859, so
// a script sees a negative handle.
bool Get_ApplicationSurface(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_RunState.applicationSurface); }
// The browser size: this platform has no browser, so the game window's size.
// The view's render size (1024 x 768 until a frame reported one).
bool Get_BrowserWidth(QXObjectBase*, int32_t, RValue* r) { return Num(r, Display_GetWidth()); }
bool Get_BrowserHeight(QXObjectBase*, int32_t, RValue* r) { return Num(r, Display_GetHeight()); }

#undef ROOM_FIELD
#undef ELEMENT_FIELD
#undef BG_FIELD
#undef VIEW_FIELD
#undef VIEW_BOUNDS
}  // namespace

// Installs the access functions.
void Run_InstallVariables()
{
    struct Entry {
        const char* name;
        BuiltinVarGetter get;
        // Null for a variable that has no setter here, such as room_first or fps.
        BuiltinVarSetter set;
    };
    // Both spellings of a colour variable name the same pair of functions, so a value written
    // through one is read back through the other.
    static const Entry kList[] = {
        {"room", Get_Room, SV_Room},
        {"room_first", Get_RoomFirst, nullptr},
        {"room_last", Get_RoomLast, nullptr},
        {"transition_kind", Get_TransitionKind, SV_TransitionKind},
        {"transition_steps", Get_Zero, SV_Ignore},
        {"score", Get_Score, SV_Score},
        {"lives", Get_Lives, SV_Lives},
        {"health", Get_Health, SV_Health},
        {"game_id", Get_GameId, nullptr},
        {"game_guid", Get_Empty, nullptr},
        {"game_display_name", Get_DisplayName, nullptr},
        {"game_project_name", Get_ProjectName, nullptr},
        {"game_save_id", Get_SaveId, nullptr},
        {"working_directory", Get_WorkingDirectory, nullptr},
        {"temp_directory", Get_TempDirectory, nullptr},
        {"program_directory", Get_ProgramDirectory, nullptr},
        {"room_width", Get_RoomWidth, SV_RoomWidth},
        {"room_height", Get_RoomHeight, SV_RoomHeight},
        {"room_caption", Get_RoomCaption, SV_RoomCaption},
        {"room_speed", Get_RoomSpeed, SV_RoomSpeed},
        {"room_persistent", Get_RoomPersistent, SV_RoomPersistent},
        {"background_color", Get_BackgroundColour, SV_BackgroundColour},
        {"background_colour", Get_BackgroundColour, SV_BackgroundColour},
        {"background_showcolor", Get_BackgroundShowColour, SV_BackgroundShowColour},
        {"background_showcolour", Get_BackgroundShowColour, SV_BackgroundShowColour},
        {"background_visible", Get_BackgroundVisible, SV_BackgroundVisible},
        {"background_foreground", Get_BackgroundForeground, SV_BackgroundForeground},
        {"background_index", Get_BackgroundIndex, SV_BackgroundIndex},
        {"background_x", Get_BackgroundX, SV_BackgroundX},
        {"background_y", Get_BackgroundY, SV_BackgroundY},
        {"background_width", Get_BackgroundWidth, nullptr},
        {"background_height", Get_BackgroundHeight, nullptr},
        {"background_htiled", Get_BackgroundHTiled, SV_BackgroundHTiled},
        {"background_vtiled", Get_BackgroundVTiled, SV_BackgroundVTiled},
        {"background_xscale", Get_BackgroundXScale, SV_BackgroundXScale},
        {"background_yscale", Get_BackgroundYScale, SV_BackgroundYScale},
        {"background_hspeed", Get_BackgroundHSpeed, SV_BackgroundHSpeed},
        {"background_vspeed", Get_BackgroundVSpeed, SV_BackgroundVSpeed},
        {"background_blend", Get_BackgroundBlend, SV_BackgroundBlend},
        {"background_alpha", Get_BackgroundAlpha, SV_BackgroundAlpha},
        {"view_enabled", Get_ViewEnabled, SV_ViewEnabled},
        {"view_current", Get_ViewCurrent, nullptr},
        {"view_visible", Get_ViewVisible, SV_ViewVisible},
        {"view_xview", Get_ViewXView, SV_ViewXView},
        {"view_yview", Get_ViewYView, SV_ViewYView},
        {"view_wview", Get_ViewWView, SV_ViewWView},
        {"view_hview", Get_ViewHView, SV_ViewHView},
        {"view_xport", Get_ViewXPort, SV_ViewXPort},
        {"view_yport", Get_ViewYPort, SV_ViewYPort},
        {"view_wport", Get_ViewWPort, SV_ViewWPort},
        {"view_hport", Get_ViewHPort, SV_ViewHPort},
        {"view_angle", Get_ViewAngle, SV_ViewAngle},
        {"view_hborder", Get_ViewHBorder, SV_ViewHBorder},
        {"view_vborder", Get_ViewVBorder, SV_ViewVBorder},
        {"view_hspeed", Get_ViewHSpeed, SV_ViewHSpeed},
        {"view_vspeed", Get_ViewVSpeed, SV_ViewVSpeed},
        {"view_object", Get_ViewObject, SV_ViewObject},
        {"view_surface_id", Get_ViewSurfaceId, SV_ViewSurfaceId},
        {"view_camera", Get_ViewCamera, SV_ViewCamera},
        {"cursor_sprite", Get_CursorSprite, SV_CursorSprite},
        {"show_score", Get_ShowScore, SV_ShowScore},
        {"show_lives", Get_ShowLives, SV_ShowLives},
        {"show_health", Get_ShowHealth, SV_ShowHealth},
        {"caption_score", Get_CaptionScore, SV_CaptionScore},
        {"caption_lives", Get_CaptionLives, SV_CaptionLives},
        {"caption_health", Get_CaptionHealth, SV_CaptionHealth},
        {"fps", Get_Fps, nullptr},
        {"fps_real", Get_FpsReal, nullptr},
        {"current_time", Get_CurrentTime, nullptr},
        {"current_year", Get_Date<0>, nullptr},
        {"current_month", Get_Date<1>, nullptr},
        {"current_day", Get_Date<2>, nullptr},
        {"current_weekday", Get_Date<3>, nullptr},
        {"current_hour", Get_Date<4>, nullptr},
        {"current_minute", Get_Date<5>, nullptr},
        {"current_second", Get_Date<6>, nullptr},
        {"application_surface", Get_ApplicationSurface, nullptr},
        {"debug_mode", Get_DebugMode, nullptr},
        {"browser_width", Get_BrowserWidth, nullptr},
        {"browser_height", Get_BrowserHeight, nullptr},
    };
    // Registration is by name, with the null setters passed on as they are.
    for (const Entry& e : kList)
        Variable_SetBuiltinAccess(e.name, e.get, e.set);
    // The physics side handles rooms as untyped pointers and so needs no knowledge of CRoom. The
    // room is looked up at each call, so the hook stays right after a room switch, and it yields
    // null between rooms.
    g_PhysicsRoomHooks.currentRoom = []() -> void* { return Run_Room(); };
    // The pointer has to be a non-null CRoom, such as the one currentRoom yields after a null
    // check, since it is cast back and read without a test.
    g_PhysicsRoomHooks.worldOf = [](void* room) { return static_cast<CRoom*>(room)->physics; };
    // Only the pointer is stored; a world the room held before is not released here.
    g_PhysicsRoomHooks.attachWorld = [](void* room, CPhysicsWorld* w) { static_cast<CRoom*>(room)->physics = w; };
    // The null check comes first, so with no current room the answer is a null world and
    // Physics_RoomWorld is not called.
    g_PhysicsBodyHooks.currentWorld = []() { return Run_Room() ? Physics_RoomWorld(Run_Room()) : nullptr; };
    // Makes the same choice as the room_speed getter, but answers 30 instead of 0 when older data
    // has no current room.
    g_PhysicsBodyHooks.gameSpeed = []() {
        if (g_GameHeader.version2)
            return Timing_GetFrameRate(&g_GameTiming);
        // The cast and the 30.0 make this a double, which the return above has to match because
        // the lambda's return type is deduced from both.
        return Run_Room() ? double(Run_Room()->speed) : 30.0;
    };
}
