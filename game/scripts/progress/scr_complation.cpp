// game/scripts/progress/scr_complation.cpp: scr_complation: the completion of a save in a play
// mode as a percentage text with one decimal (never "100" before everything is done), and the
// caller's statistics.
#include "scripts/progress/progress_read.h"

#include "core/epsilon.h"

namespace {
// The caller's statistic slot set to a number.
void Stat(QXObjectBase* self, int32_t slot, double value) { rvalue_set_real(Game_Instance(self, slot), value); }

// string_format (x, 1, 1) through scr_spanish_decimals.
void Percent(QXObjectBase* self, QXObjectBase* other, double x, RValue* result)
{
    // The first 1 is a minimum width, so 56.3 keeps both digits before the point.
    GameValue v(x), one(1.0), text;
    Game_Call(bf::string_format, self, other, text.p(), {v.p(), one.p(), one.p()});
    RValue* list[1] = {text.p()};
    cll_Script_scr_spanish_decimals(self, other, result, 1, list);
}
}  // namespace

// (save, mode) -> text.
RValue* cll_Script_scr_complation(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_complation", 0);
    Game_ResultZero(result);
    {
        GameValue name;
        RValue* save = Game_Arg(argc, args, 0);
        cll_Script_save_file_name(self, other, name.p(), 1, &save);
        // Must come before the reads below: they take no file name and work on whichever ini
        // document is open.
        Game_Script(cll_Script_open_savefile, self, other, {name.p()});
    }
    const int32_t mode = rvalue_int32(Game_Arg(argc, args, 1));
    const std::string playTime = "PlayTime" + std::to_string(mode);
    Stat(self, iv::play_time, std::min(std::max(ini_read_real_native(playTime.c_str(), "Total", 0), 0.0), 1000000.0));
    int32_t levels = 0, jumps = 0, times = 0;
    // Levels 0 to 39, so each of the three counts can reach 40, the divisor used for it below.
    for (int32_t i = 39; i >= 0; --i) {
        levels += Progress_Completed(mode, i) ? 1 : 0;
        jumps += Progress_Beaten("LeastJumps", mode, i, gv::jump_challenges) ? 1 : 0;
        times += Progress_Beaten("BestTimes", mode, i, gv::time_challenges) ? 1 : 0;
    }
    Stat(self, iv::levels, levels);
    Stat(self, iv::least_jump_trophies, jumps);
    Stat(self, iv::time_trials, times);
    GameValue modeValue{double(mode)};
    // Needs the save still open, and also refills the global collected_models for this mode as a
    // side effect.
    const double models = Game_ScriptReal(cll_Script_scr_get_hidden_models_collected_count, self, other, {modeValue.p()});
    Stat(self, iv::models_collected, models);
    {
        // 0 makes close_savefile drop the document without writing, so asking for the completion
        // leaves the file untouched.
        GameValue zero(0.0);
        Game_Script(cll_Script_close_savefile, self, other, {zero.p()});
    }
    // Four equal quarters: 40 levels, 20 jump records, 10 time records and 16 models give (1 + 0.5
    // + 0.25 + 0.5) / 4 = 0.5625, shown as 56.3.
    Progress_CompletionText(self, other, (levels / 40.0 + jumps / 40.0 + times / 40.0 + models / 32) / 4, result);
    return result;
}

void Progress_CompletionText(QXObjectBase* self, QXObjectBase* other, double c, RValue* result)
{
    // The order matters: rounding up is kept below 0.999, because 0.9995 would become 100.0 that
    // way; rounded down it gives 99.9. The smallest step, one model of 32, is 1/128 and shows as
    // 0.8.
    if (Game_Equal(c, 0))
        rvalue_assign_cstring(result, "0");
    else if (c - 0.999 < -g_MathEpsilon)
        Percent(self, other, std::ceil(c * 1000) / 10, result);
    else if (Game_Equal(c, 1))
        rvalue_assign_cstring(result, "100");
    else
        Percent(self, other, std::floor(c * 1000) / 10, result);
}
