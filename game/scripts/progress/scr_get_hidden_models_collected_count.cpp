// game/scripts/progress/scr_get_hidden_models_collected_count.cpp:
// scr_get_hidden_models_collected_count: counts the hidden models collected in the open save for a
// play mode, marking each in collected_models.
#include "scripts/progress/progress_read.h"

// (mode) -> count.
RValue* cll_Script_scr_get_hidden_models_collected_count([[maybe_unused]] QXObjectBase* self,
                                                         [[maybe_unused]] QXObjectBase* other, RValue* result,
                                                         int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_get_hidden_models_collected_count", 0);
    Game_ResultZero(result);
    const int32_t mode = rvalue_int32(Game_Arg(argc, args, 0));
    const std::string section = "HiddenModels" + std::to_string(mode);
    int32_t count = 0;
    for (int32_t id : kHiddenModelIds) {
        const bool collected = ini_read_real_native(section.c_str(), std::to_string(id).c_str(), 0) > 0.5;
        count += collected ? 1 : 0;
        rvalue_set_real(array_lvalue(Game_Global(gv::collected_models), id), collected ? 1 : 0);
    }
    rvalue_set_real(result, count);
    return result;
}
