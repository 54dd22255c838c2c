// game/scripts/display/scr_splitscreen_views.cpp: scr_splitscreen_views: two side-by-side views
// over the drawing area, view 0 for the first player and view 1 for the second.
#include "framework/game_code.h"

// () -> 0.
RValue* cll_Script_scr_splitscreen_views(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other, RValue* result,
                                         [[maybe_unused]] int32_t argc, [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_splitscreen_views", 0);
    Game_ResultZero(result);
    // Each view gets half the width and the full height: a 1280 by 720 area gives two views of 640
    // by 720.
    GameValue half(rvalue_real(Game_Global(gv::width)) / 2), h(rvalue_real(Game_Global(gv::height)));
    // View 0's xport isn't written here, so the left half relies on it already being 0. Port and
    // view sizes match, so nothing is scaled.
    Game_SetBuiltinVar(self, bv::view_wport, half.p(), 0);
    Game_SetBuiltinVar(self, bv::view_wview, half.p(), 0);
    Game_SetBuiltinVar(self, bv::view_hport, h.p(), 0);
    Game_SetBuiltinVar(self, bv::view_hview, h.p(), 0);
    // The right half starts where view 0 ends; without this both views would overlap.
    Game_SetBuiltinVar(self, bv::view_xport, half.p(), 1);
    Game_SetBuiltinVar(self, bv::view_wport, half.p(), 1);
    Game_SetBuiltinVar(self, bv::view_wview, half.p(), 1);
    Game_SetBuiltinVar(self, bv::view_hport, h.p(), 1);
    Game_SetBuiltinVar(self, bv::view_hview, h.p(), 1);
    return result;
}
