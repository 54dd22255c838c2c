// runner/interaction_builtins.cpp: splash, dialog, high-score, panel and stub builtins, and the
// interaction unit's registration order.
#include "runner/interaction_builtins.h"

#include "assets/text.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/debug_tags.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "core/value_text.h"
#include "ds/text_ops.h"
#include "input/async_dialog.h"
#include "input/gesture_settings.h"
#include "input/input_builtins.h"
#include "input/io_state.h"
#include "runner/command_line.h"
#include "runner/debugger.h"
#include "runner/file_dialogs.h"
#include "runner/header.h"
#include "runner/highscore.h"
#include "runner/message_dialog.h"
#include "runner/run_state.h"

#include <string>

namespace {
// Gives each builtin below the same signature. The two object pointers and the argument count have
// no names, so a body can reach only result and args and cannot test how many arguments came. The
// count given at registration therefore has to cover the highest index the body reads.
#define BUILTIN(name) void name([[maybe_unused]] RValue* result, QXObjectBase*, QXObjectBase*, int, [[maybe_unused]] RValue* args)

// The splash settings (kept; nothing shows a splash window here).
struct SplashSettings {
    std::string caption;
    // main and fullscreen are opposites right after show_image, show_video or show_text, but
    // splash_set_main and splash_set_fullscreen each write one flag alone. Do not rely on one
    // being the negation of the other.
    bool fullscreen = false, adapt = false, border = false, top = false, main = true, cursor = true;
    bool interrupt = false, stopKey = false, stopMouse = false;
    int32_t width = 0, height = 0, colour = 0;
    double scale = 1;
} s_splash;
// The high-score form's settings (kept; the form is never shown here).
struct HighscoreForm {
    // background has two writers besides the extended show call: highscore_set_background and
    // highscore_set_colors. Whichever ran last wins. The other numbers start at 0, background at
    // -1.
    int32_t background = -1, colour1 = 0, colour2 = 0, colourNew = 0, colourOther = 0, fontSize = 0, place = 0;
    bool border = false;
    std::string font, caption, nobody, escape;
} s_form;

// Any value as text, with the hash rule of older data.
std::string TextOf(const RValue* v)
{
    // The buffer starts as null with capacity 0, so rvalue_to_text has to supply the storage, and
    // this function has to release it.
    char* buffer = nullptr;
    int32_t capacity = 0;
    char* cursor = nullptr;
    rvalue_to_text(&cursor, &buffer, &capacity, v);
    // The text is copied into a string before the buffer is freed. The null test matters because
    // building a std::string from a null pointer is undefined.
    std::string t = buffer ? buffer : "";
    MemFree(buffer);
    // Version-2 data gets the text unchanged; only older data goes through the hash conversion.
    // Arg below does no such conversion, so the choice between the two helpers decides how a # in
    // a text is treated.
    return g_GameHeader.version2 ? t : Text_StringHashToNewline(t);
}
// A text argument ("" for none).
std::string Arg(RValue* args, int i)
{
    // arg_string's result is tested for null here so that callers can use the string, and its
    // c_str(), without a check of their own.
    const char* s = arg_string(args, i);
    return s ? s : "";
}

BUILTIN(F_SplashCaption) { s_splash.caption = Arg(args, 0); }
BUILTIN(F_SplashFullscreen) { s_splash.fullscreen = arg_bool(args, 0); }
BUILTIN(F_SplashAdapt) { s_splash.adapt = arg_bool(args, 0); }
BUILTIN(F_SplashBorder) { s_splash.border = arg_bool(args, 0); }
BUILTIN(F_SplashTop) { s_splash.top = arg_bool(args, 0); }
BUILTIN(F_SplashMain) { s_splash.main = arg_bool(args, 0); }
BUILTIN(F_SplashCursor) { s_splash.cursor = arg_bool(args, 0); }
BUILTIN(F_SplashInterrupt) { s_splash.interrupt = arg_bool(args, 0); }
BUILTIN(F_SplashStopKey) { s_splash.stopKey = arg_bool(args, 0); }
BUILTIN(F_SplashStopMouse) { s_splash.stopMouse = arg_bool(args, 0); }
// Width and height are stored together as given, without a range check.
BUILTIN(F_SplashSize)
{
    s_splash.width = arg_int32(args, 0);
    s_splash.height = arg_int32(args, 1);
}
BUILTIN(F_SplashColour) { s_splash.colour = arg_int32(args, 0); }
BUILTIN(F_SplashScale) { s_splash.scale = arg_real(args, 0); }
// The splash shows nothing here and so never fails.
BUILTIN(F_SplashShow) { IO_Clear(); }
// Serves both show_image and show_video. Only the second argument is read: with true, fullscreen
// becomes true and main false; with false, the reverse.
BUILTIN(F_ShowImage)
{
    s_splash.fullscreen = arg_bool(args, 1);
    s_splash.main = !s_splash.fullscreen;
    IO_Clear();
}
BUILTIN(F_ShowText)
{
    s_splash.fullscreen = arg_bool(args, 1);
    s_splash.main = !s_splash.fullscreen;
    // The colour goes into the same field as splash_set_color, so it replaces a colour set earlier
    // and stays for later calls.
    s_splash.colour = arg_int32(args, 2);
    IO_Clear();
}

// The deprecation message of the blocking dialogs.
void Deprecated(const char* name, const char* instead)
{
    // The fixed wording takes 63 characters. The longest pair passed here, show_question with
    // show_question_async, adds 13 and 19, which makes 95 and fits. snprintf would cut a longer
    // text at 255 characters and still terminate it.
    char text[256];
    std::snprintf(text, sizeof text, "'%s' has been deprecated on this platform.\nPlease use '%s' instead.", name, instead);
    // The value that AsyncDialog_Message returns is dropped, so a script calling the old blocking
    // name sees only the notice and gets no number to match an answer with.
    AsyncDialog_Message(kDialogCaption, text);
    IO_Clear();
}

BUILTIN(F_ShowMessage)
{
    // The text is converted before the debugger tag and the poll thread, so the thread runs only
    // around the display of the message.
    const std::string text = TextOf(&args[0]);
    // A connected debugger keeps getting its keep-alives while the message waits.
    const bool debugger = Debug_IsConnected();
    if (debugger) {
        if (Debug_EventTagsOn())
            Debug_AddEventTag(1, "Show modal dialog");
        // This has to come before the panel opens, because this thread is held in Panel_ShowError
        // while the message waits.
        Debug_StartPollThread();
    }
    // Without a window (headless, no display) the text goes to the output console.
    if (g_RunnerSettings.headless || !Panel_ShowError(g_GameHeader.displayName ? g_GameHeader.displayName : "", text.c_str()))
        g_OutputConsole->Output("%s\n", text.c_str());
    // Tests the value saved before the message, not the connection again. If the debugger connects
    // or drops while the message waits, the stop still pairs with the start.
    if (debugger)
        Debug_StopPollThread();
    IO_Clear();
}
BUILTIN(F_ShowMessageAsync)
{
    // The temporary string made by TextOf lives until the end of this statement, so its pointer is
    // valid for the duration of the call and no longer.
    rvalue_set_real(result, AsyncDialog_Message(kDialogCaption, TextOf(&args[0]).c_str()));
    IO_Clear();
}
BUILTIN(F_ShowQuestion) { Deprecated("show_question", "show_question_async"); }
BUILTIN(F_ShowQuestionAsync)
{
    rvalue_set_real(result, AsyncDialog_Question(kDialogCaption, TextOf(&args[0]).c_str()));
    IO_Clear();
}
BUILTIN(F_GetString) { Deprecated("get_string", "get_string_async"); }
BUILTIN(F_GetInteger) { Deprecated("get_integer", "get_integer_async"); }
// Serves both get_string_async and get_integer_async. The default goes through TextOf rather than
// Arg because it may be a number: a default of 5 has to reach the input dialog as text. The prompt
// is read as a plain string, without the hash conversion.
BUILTIN(F_GetStringAsync)
{
    const std::string prompt = Arg(args, 0), def = TextOf(&args[1]);
    rvalue_set_real(result, AsyncDialog_Input(kDialogCaption, prompt.c_str(), def.c_str()));
}
// Both texts go through Arg, so a # in a user name or password is kept even with older data.
BUILTIN(F_GetLoginAsync)
{
    const std::string user = Arg(args, 0), pass = Arg(args, 1);
    rvalue_set_real(result, AsyncDialog_Login(user.c_str(), pass.c_str()));
}
BUILTIN(F_ShowError)
{
    // Takes an own copy of the message, read without the hash conversion. The second argument is
    // handed on to runtime_error as its flag.
    const std::string text = Arg(args, 0);
    if (Debug_EventTagsOn())
        Debug_AddEventTag(1, "Show error");
    runtime_error(text.c_str(), arg_bool(args, 1));
}
BUILTIN(F_ShowInfo)
{
    g_OutputConsole->Output("show_info(str) not supported\n");
    IO_Clear();
}
BUILTIN(F_LoadInfo)
{
    g_OutputConsole->Output("load_info(str) not supported\n");
    rvalue_set_real(result, 0);
}
// The in-window message dialog with up to three buttons: the number of the button chosen.
BUILTIN(F_ShowMessageExt)
{
    // Only the message text gets the hash conversion. The three captions are passed as they are,
    // and a caption that arg_string gives as null becomes "".
    const std::string text = TextOf(&args[0]), c1 = Arg(args, 1), c2 = Arg(args, 2), c3 = Arg(args, 3);
    rvalue_set_real(result, Message_Show(text.c_str(), c1.c_str(), c2.c_str(), c3.c_str()));
    IO_Clear();
}
// message_background (background), message_button (sprite).
BUILTIN(F_MessageBackground) { Message_SetBackground(arg_int32(args, 0)); }
BUILTIN(F_MessageButton) { Message_SetButtonSprite(arg_int32(args, 0)); }
// From here to message_caption the builtins are stubs: they print a line, read no arguments, and
// leave both the message dialog and result untouched.
BUILTIN(F_MessageTextFont) { g_OutputConsole->Output("message_text_font(name,size,color,style) not impleneted\n"); }
BUILTIN(F_MessageButtonFont) { g_OutputConsole->Output("message_button_font(name,size,color,style) not impleneted\n"); }
BUILTIN(F_MessageInputFont) { g_OutputConsole->Output("message_input_font(name,size,color,style) not impleneted\n"); }
BUILTIN(F_MessageAlpha) { g_OutputConsole->Output("message_alpha(alpha) not impleneted\n"); }
BUILTIN(F_MessageMouseColour) { g_OutputConsole->Output("message_mouse_color(col) not impleneted\n"); }
BUILTIN(F_MessageInputColour) { g_OutputConsole->Output("message_input_color(col) not impleneted\n"); }
BUILTIN(F_MessagePosition) { g_OutputConsole->Output("message_position(x,y) not impleneted\n"); }
BUILTIN(F_MessageSize) { g_OutputConsole->Output("message_size(w,h)not impleneted\n"); }
BUILTIN(F_MessageCaption) { g_OutputConsole->Output("message_caption(show,str) not impleneted\n"); }

// High scores.
BUILTIN(F_HighscoreShow)
{
    Highscore_Show();
    IO_Clear();
}
// Stores the seven settings first and then shows the same table as highscore_show. Highscore_Show
// takes no parameters, so these values do not reach it through the call.
BUILTIN(F_HighscoreShowExt)
{
    s_form.place = arg_int32(args, 0);
    s_form.background = arg_int32(args, 1);
    s_form.border = arg_bool(args, 2);
    s_form.colour1 = arg_int32(args, 3);
    s_form.colour2 = arg_int32(args, 4);
    s_form.font = Arg(args, 5);
    s_form.fontSize = arg_int32(args, 6);
    Highscore_Show();
    IO_Clear();
}
BUILTIN(F_HighscoreSetBackground) { s_form.background = arg_int32(args, 0); }
BUILTIN(F_HighscoreSetBorder) { s_form.border = arg_bool(args, 0); }
BUILTIN(F_HighscoreSetFont)
{
    // When arg_string gives null, the font name and the size both keep their old values.
    // highscore_show_ext differs: there a null name is stored as "" and the size is written
    // regardless. The third registered argument is not read.
    if (const char* name = arg_string(args, 0)) {
        s_form.font = name;
        s_form.fontSize = arg_int32(args, 1);
    }
}
BUILTIN(F_HighscoreSetStrings)
{
    s_form.caption = Arg(args, 0);
    s_form.nobody = Arg(args, 1);
    s_form.escape = Arg(args, 2);
}
BUILTIN(F_HighscoreSetColours)
{
    // colourNew and colourOther are separate from the colour1 and colour2 of highscore_show_ext,
    // so neither call overwrites the other's pair. Only background is shared.
    s_form.background = arg_int32(args, 0);
    s_form.colourNew = arg_int32(args, 1);
    s_form.colourOther = arg_int32(args, 2);
}
BUILTIN(F_HighscoreClear) { Highscore_Clear(); }
BUILTIN(F_HighscoreAdd) { Highscore_Add(Arg(args, 0).c_str(), arg_int32(args, 1)); }
BUILTIN(F_HighscoreAddCurrent)
{
    // The entry goes in under the fixed name DEFAULT with the score from the run state, as the
    // builtin takes no arguments.
    Highscore_Add("DEFAULT", g_RunState.score);
    IO_Clear();
}
BUILTIN(F_HighscoreValue) { rvalue_set_real(result, Highscore_Value(arg_int32(args, 0))); }
BUILTIN(F_HighscoreName) { RValue_SetString(result, Highscore_Name(arg_int32(args, 0))); }
// draw_highscore (x1, y1, x2, y2): the ten places a tenth of the height apart (truncated), each
// name at x1 and its score right-aligned at x2, with the current font, colour and alignment.
BUILTIN(F_DrawHighscore)
{
    const int32_t x1 = arg_int32(args, 0), y1 = arg_int32(args, 1), x2 = arg_int32(args, 2), y2 = arg_int32(args, 3);
    // The subtraction is done in 64 bits so that far-apart corners cannot overflow. For y1 = 10
    // and y2 = 215 the step is 205 / 10 = 20, which puts the places at 10, 30 and so on to 190. A
    // height under 10 gives step 0 and draws all ten on one line; y2 above y1 gives a negative
    // step and the list runs upwards.
    const int32_t step = int32_t((int64_t(y2) - y1) / 10);
    // Kept in 64 bits, as the loop adds the step once more after the tenth place and the sum could
    // pass the 32-bit range.
    int64_t y = y1;
    for (int32_t place = 1; place <= 10; ++place, y += step) {
        std::string name = Highscore_Name(place);  // the text engine may rewrite what it draws
        GR_Text_Draw(name.data(), -1, -1, float(x1), float(y));
        std::string score = std::to_string(Highscore_Value(place));
        // The width is measured before drawing, since drawing may rewrite the buffer. With x2 =
        // 300 and a width of 40 the score starts at 260, so scores of different lengths end at the
        // same x.
        const int32_t width = GR_Text_Width(score.data(), -1);
        GR_Text_Draw(score.data(), -1, -1, float(int64_t(x2) - width), float(y));
    }
}

// get_open_filename (filter, name) and get_open_filename_ext (filter, name, folder, title): the
// chosen path, or "" when cancelled.
BUILTIN(F_GetOpenFileName)
{
    const std::string filter = Arg(args, 0), name = Arg(args, 1);
    // The null folder and title mark the short form. The path returned is a temporary that dies at
    // the end of the statement, so its pointer is good only while RValue_SetString runs.
    RValue_SetString(result, FileDialog_GetOpenFileName(filter.c_str(), name.c_str(), nullptr, nullptr).c_str());
    IO_Clear();
}
BUILTIN(F_GetOpenFileNameExt)
{
    // Here folder and title reach the dialog as non-null strings, "" at the least, unlike the
    // nulls of the short form. FileDialog_GetOpenFileName has to cope with both.
    const std::string filter = Arg(args, 0), name = Arg(args, 1), dir = Arg(args, 2), title = Arg(args, 3);
    RValue_SetString(result, FileDialog_GetOpenFileName(filter.c_str(), name.c_str(), dir.c_str(), title.c_str()).c_str());
    IO_Clear();
}
// get_save_filename and get_save_filename_ext: the same with a save dialog.
BUILTIN(F_GetSaveFileName)
{
    const std::string filter = Arg(args, 0), name = Arg(args, 1);
    RValue_SetString(result, FileDialog_GetSaveFileName(filter.c_str(), name.c_str(), nullptr, nullptr).c_str());
    IO_Clear();
}
BUILTIN(F_GetSaveFileNameExt)
{
    const std::string filter = Arg(args, 0), name = Arg(args, 1), dir = Arg(args, 2), title = Arg(args, 3);
    RValue_SetString(result, FileDialog_GetSaveFileName(filter.c_str(), name.c_str(), dir.c_str(), title.c_str()).c_str());
    IO_Clear();
}
// The stub answers "", the same as a cancelled file dialog, so a script that handles cancel also
// handles this.
BUILTIN(F_GetDirectory)
{
    g_OutputConsole->Output("get_directory(dname) not implemented.\n");
    RValue_SetString(result, "");
    IO_Clear();
}
BUILTIN(F_GetDirectoryAlt)
{
    g_OutputConsole->Output("get_directory_alt(capt,root) not implemented.\n");
    RValue_SetString(result, "");
    IO_Clear();
}
BUILTIN(F_GetColour)
{
    g_OutputConsole->Output("get_color(def) is not implemented\n");
    rvalue_set_real(result, 0);
    IO_Clear();
}
// The answer is 0 whatever default the script passed, because the arguments are not read.
BUILTIN(F_ShowMenu)
{
    g_OutputConsole->Output("show_menu(str,default) not implemented.\n");
    rvalue_set_real(result, 0);
    IO_Clear();
}
BUILTIN(F_ShowMenuPos)
{
    g_OutputConsole->Output("show_menu_pos(X,Y,str,default) not implemented.\n");
    rvalue_set_real(result, 0);
    IO_Clear();
}
}  // namespace

// The unit's builtins in its order.
void RegisterInteractionBuiltins(bool version2)
{
    // Since the bodies ignore the argument count, each number here must be at least one more than
    // the highest args index its function reads. highscore_show_ext, for instance, reads args 0 to
    // 6 and registers 7. Raise the number when a body starts to read a further argument.
    register_builtin("splash_set_caption", F_SplashCaption, 1);
    register_builtin("splash_set_fullscreen", F_SplashFullscreen, 1);
    register_builtin("splash_set_adapt", F_SplashAdapt, 1);
    register_builtin("splash_set_border", F_SplashBorder, 1);
    register_builtin("splash_set_top", F_SplashTop, 1);
    register_builtin("splash_set_main", F_SplashMain, 1);
    register_builtin("splash_set_cursor", F_SplashCursor, 1);
    register_builtin("splash_set_interrupt", F_SplashInterrupt, 1);
    register_builtin("splash_set_stop_key", F_SplashStopKey, 1);
    register_builtin("splash_set_stop_mouse", F_SplashStopMouse, 1);
    register_builtin("splash_set_size", F_SplashSize, 2);
    register_builtin("splash_set_color", F_SplashColour, 1);
    register_builtin("splash_set_scale", F_SplashScale, 1);
    // The three splash_show names share one function, which reads neither of the two arguments.
    register_builtin("splash_show_video", F_SplashShow, 2);
    register_builtin("splash_show_image", F_SplashShow, 2);
    register_builtin("splash_show_text", F_SplashShow, 2);
    register_builtin("show_image", F_ShowImage, 3);
    register_builtin("show_video", F_ShowImage, 3);
    register_builtin("show_text", F_ShowText, 4);
    register_builtin("show_message", F_ShowMessage, 1);
    register_builtin("show_question", F_ShowQuestion, 1);
    register_builtin("show_message_async", F_ShowMessageAsync, 1);
    register_builtin("show_question_async", F_ShowQuestionAsync, 1);
    register_builtin("show_error", F_ShowError, 2);
    register_builtin("show_info", F_ShowInfo, 0);
    register_builtin("load_info", F_LoadInfo, 1);
    register_builtin("highscore_show", F_HighscoreShow, 1);
    register_builtin("highscore_show_ext", F_HighscoreShowExt, 7);
    register_builtin("highscore_set_background", F_HighscoreSetBackground, 1);
    register_builtin("highscore_set_border", F_HighscoreSetBorder, 1);
    register_builtin("highscore_set_font", F_HighscoreSetFont, 3);
    register_builtin("highscore_set_strings", F_HighscoreSetStrings, 3);
    register_builtin("highscore_set_colors", F_HighscoreSetColours, 3);
    register_builtin("highscore_clear", F_HighscoreClear, 0);
    register_builtin("highscore_add", F_HighscoreAdd, 2);
    register_builtin("highscore_add_current", F_HighscoreAddCurrent, 0);
    register_builtin("highscore_value", F_HighscoreValue, 1);
    register_builtin("highscore_name", F_HighscoreName, 1);
    register_builtin("draw_highscore", F_DrawHighscore, 4);
    register_builtin("show_message_ext", F_ShowMessageExt, 4);
    register_builtin("message_background", F_MessageBackground, 1);
    register_builtin("message_button", F_MessageButton, 1);
    register_builtin("message_text_font", F_MessageTextFont, 4);
    register_builtin("message_button_font", F_MessageButtonFont, 4);
    register_builtin("message_input_font", F_MessageInputFont, 4);
    register_builtin("message_alpha", F_MessageAlpha, 1);
    register_builtin("message_mouse_color", F_MessageMouseColour, 1);
    register_builtin("message_input_color", F_MessageInputColour, 1);
    register_builtin("message_position", F_MessagePosition, 2);
    register_builtin("message_size", F_MessageSize, 2);
    register_builtin("message_caption", F_MessageCaption, 2);
    register_builtin("show_menu", F_ShowMenu, 2);
    register_builtin("show_menu_pos", F_ShowMenuPos, 4);
    register_builtin("get_integer", F_GetInteger, 2);
    // Shares the function of get_string_async, so a change to F_GetStringAsync affects both names.
    register_builtin("get_integer_async", F_GetStringAsync, 2);
    register_builtin("get_string", F_GetString, 2);
    register_builtin("get_string_async", F_GetStringAsync, 2);
    register_builtin("get_login_async", F_GetLoginAsync, 2);
    register_builtin("get_color", F_GetColour, 1);
    register_builtin("get_open_filename", F_GetOpenFileName, 2);
    register_builtin("get_save_filename", F_GetSaveFileName, 2);
    register_builtin("get_open_filename_ext", F_GetOpenFileNameExt, 4);
    register_builtin("get_save_filename_ext", F_GetSaveFileNameExt, 4);
    register_builtin("get_directory", F_GetDirectory, 1);
    register_builtin("get_directory_alt", F_GetDirectoryAlt, 2);
    // The keyboard and mouse builtins are registered for both kinds of data and receive the
    // version flag themselves. The gestures follow only for version-2 data, so older games do not
    // get those names from this function.
    RegisterKeyboardMouseBuiltins(version2);
    if (version2)
        RegisterGestureBuiltins();
}
