// game/objects/obj_button/alarms.cpp: obj_button's alarms, which finish the save export (Alarm 1)
// and the save import (Alarm 0) of the game-settings screen: each asks the platform's service for
// its result through the extension functions it is bound to, reports a failure in a message
// dialog, and an import of a save of this game asks for confirmation before anything is changed.
#include "objects/obj_button/button.h"

#include "framework/game_assets.h"
#include "framework/neighbour_scripts.h"
#include "io/ini_builtins.h"
#include "scripts/device/device_query.h"

#include <cstring>

namespace {
// A one-button message dialog without picture.
void Message(QXObjectBase* self, QXObjectBase* other, int32_t title, int32_t text)
{
    GameValue none(-1.0);
    Game_Script(g_NeighbourScripts.display_text_dialog, self, other,
                {Game_Global(title), Game_Global(text), Game_Global(gv::str_ok), none.p()});
}

// The export or import feature is missing on this device.
void NotSupported(QXObjectBase* self, QXObjectBase* other)
{
    Message(self, other, gv::str_SAF_not_supported, gv::str_SAF_not_supported_info);
}

// Whether a value is the text word.
bool IsWord(RValue* v, const char* word)
{
    return rvalue_kind(v) == VALUE_STRING && v->pStr && v->pStr->m_text && std::strcmp(v->pStr->m_text, word) == 0;
}

// key_nav back from before the service ran; the button's highlight follows it.
void RestoreKeyNav(QXObjectBase* self)
{
    rvalue_assign(Game_Global(gv::key_nav), Game_Instance(self, iv::old_key_nav));
    rvalue_assign(Game_Instance(self, iv::highlighted), Game_Global(gv::key_nav));
}
}  // namespace

// Alarm 0: the import has finished.
void cll_Object_obj_button_Alarm_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_button_Alarm_0", 0);
    GameValue answer;
    Game_Call(bf::extension_stubfunc_string, self, other, answer.p());
    RestoreKeyNav(self);
    Game_Call(bf::base64_decode, self, other, Game_Global(gv::result), {answer.p()});
    if (IsWord(answer.p(), "error")) {
        Message(self, other, gv::str_file_load_error, gv::str_file_load_error_long);
        return;
    }
    if (IsWord(answer.p(), "noSAF")) {
        NotSupported(self, other);
        return;
    }
    if (IsWord(answer.p(), "empty") || IsWord(answer.p(), "canceled"))
        return;
    Game_CallDiscard(bf::ini_open_from_string, self, other, {Game_Global(gv::result)});
    if (ini_read_real_native("Main", kGameBundleId, 0) > 0.5) {
        const double id = Game_NativeReal(bn::instance_create, self, other, {0, 0, double(kObjDialog)});
        Game_With(int32_t(id), self, other, [](QXObjectBase* s, QXObjectBase* o) {
            rvalue_assign(Game_Instance(s, iv::title), Game_Global(gv::str_import_save));
            rvalue_assign(Game_Instance(s, iv::text), Game_Global(gv::str_demo_restore_save_info));
            rvalue_assign(Game_Instance(s, iv::btn_positive), Game_Global(gv::str_ok));
            rvalue_assign(Game_Instance(s, iv::btn_negative), Game_Global(gv::str_cancel));
            Game_Script(g_NeighbourScripts.calc_dialog_sizes, s, o);
        });
    } else {
        Message(self, other, gv::str_invalid_file, gv::str_invalid_file_info);
    }
    Game_CallDiscard(bf::ini_close, self, other);
}

// Alarm 1: the export has finished, or is asked again while it runs.
void cll_Object_obj_button_Alarm_1(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_button_Alarm_1", 0);
    if (Device_Os(self, kOsAndroid)) {
        GameValue answer;
        Game_Call(bf::extension_stubfunc_string, self, other, answer.p());
        if (IsWord(answer.p(), "noSAF"))
            NotSupported(self, other);
        RestoreKeyNav(self);
        return;
    }
    RValue* success = Game_Instance(self, iv::hmtl_export_success);
    Game_Call(bf::extension_stubfunc_real, self, other, success);
    if (Game_Equal(rvalue_real(success), 0)) {
        NotSupported(self, other);
    } else if (Game_Equal(rvalue_real(success), -1)) {
        GameValue again(2.0);
        Game_SetBuiltinVar(self, bv::alarm, again.p(), 1);
    }
}
