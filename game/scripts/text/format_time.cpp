// game/scripts/text/format_time.cpp: format_time: a time in seconds as minutes and seconds, or
// hours, minutes and seconds, each at least two digits, joined by ":" ("--:--" for no time).
#include "framework/game_code.h"

#include <cmath>
#include <string>

namespace {
// A whole number as at least two digits: string_format(v, 2, 0) with its first blank made "0".
void Pad2(QXObjectBase* self, QXObjectBase* other, double v, RValue* out)
{
    GameValue value(v), total(2.0), decimals(0.0), formatted, blank(" "), zero("0");
    Game_Call(bf::string_format, self, other, formatted.p(), {value.p(), total.p(), decimals.p()});
    Game_Call(bf::string_replace, self, other, out, {formatted.p(), blank.p(), zero.p()});
}

std::string Text(RValue* v) { return rvalue_kind(v) == VALUE_STRING && v->pStr && v->pStr->m_text ? v->pStr->m_text : ""; }
}  // namespace

// (seconds or -1, with hours) -> the text.
RValue* cll_Script_format_time(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_format_time", 0);
    const double t = rvalue_real(Game_Arg(argc, args, 0));
    const bool hours = Game_True(Game_Arg(argc, args, 1));
    if (Game_Equal(t, -1)) {
        RValue_SetString(result, hours ? "--:--:--" : "--:--");
        return result;
    }
    GameValue m, h, sec, minutes;
    Pad2(self, other, std::floor(t / 60), m.p());
    const double wholeMinutes = Game_CallReal(bf::real, self, other, {m.p()});
    Pad2(self, other, std::floor(wholeMinutes / 60), h.p());
    Pad2(self, other, std::floor(t - wholeMinutes * 60), sec.p());
    if (hours) {
        Pad2(self, other, std::fmod(wholeMinutes, 60), minutes.p());
        RValue_SetString(result, (Text(h.p()) + ":" + Text(minutes.p()) + ":" + Text(sec.p())).c_str());
    } else {
        RValue_SetString(result, (Text(m.p()) + ":" + Text(sec.p())).c_str());
    }
    return result;
}
