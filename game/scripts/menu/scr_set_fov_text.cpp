// game/scripts/menu/scr_set_fov_text.cpp: scr_set_fov_text: the field-of-view button's two lines
// (the step's size word; the horizontal and vertical angles in the window's proportions) and the
// display screen's picture of the step.
#include "framework/game_assets.h"
#include "framework/game_code.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979;

// The size word and picture of a whole step -2..2 (index step + 2).
constexpr int32_t kWords[5] = {gv::str_lowest, gv::str_low, gv::str_medium, gv::str_high, gv::str_highest};
constexpr double kPictures[5] = {133, 132, 129, 130, 131};

// out = the first "%%" of pattern replaced by text.
void ReplaceFirst(QXObjectBase* self, QXObjectBase* other, RValue* out, RValue* pattern, RValue* text)
{
    GameValue p("%%");
    Game_Call(bf::string_replace, self, other, out, {pattern, p.p(), text});
}
}  // namespace

// () -> 0; self is the field-of-view button.
RValue* cll_Script_scr_set_fov_text(QXObjectBase* self, QXObjectBase* other, RValue* result, [[maybe_unused]] int32_t argc,
                                    [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_set_fov_text", 0);
    Game_ResultZero(result);
    rvalue_set_real(Game_Instance(self, iv::text_size), 1);
    const double value = rvalue_real(Game_Instance(self, iv::value));
    const double step = std::trunc(value);
    int32_t k = 2;  // any other step: the medium word and picture
    for (int32_t i = 0; i < 5; ++i)
        if (Game_Equal(step, i - 2))
            k = i;
    ReplaceFirst(self, other, Game_Instance(self, iv::text), Game_Global(gv::str_fov), Game_Global(kWords[k]));
    const double picture = kPictures[k];
    Game_With(kObjMenuImage, self, other, [picture](QXObjectBase* i, QXObjectBase*) {
        rvalue_set_real(Game_Instance(i, iv::image), picture);
    });

    // The angles: V from the value itself, H from V and the window's proportions.
    const double v = 45 + 3.5 * value;
    GameValue halfAngle(v / 180 * kPi / 2), tanH, h;
    Game_Call(bf::tan, self, other, tanH.p(), {halfAngle.p()});
    GameValue scaled(rvalue_real(tanH.p()) * rvalue_real(Game_Global(gv::ratio))), arc;
    Game_Call(bf::arctan, self, other, arc.p(), {scaled.p()});
    GameValue degrees(2 * rvalue_real(arc.p()) / kPi * 180);
    Game_Call(bf::round, self, other, h.p(), {degrees.p()});
    GameValue hText, vValue(v), vText, vShort, first, half5(".50"), point5(".5");
    Game_Call(bf::string, self, other, hText.p(), {h.p()});
    Game_Call(bf::string, self, other, vText.p(), {vValue.p()});
    Game_Call(bf::string_replace, self, other, vShort.p(), {vText.p(), half5.p(), point5.p()});
    ReplaceFirst(self, other, first.p(), Game_Global(gv::str_fov_calculated), hText.p());
    ReplaceFirst(self, other, Game_Instance(self, iv::text_2), first.p(), vShort.p());
    return result;
}
