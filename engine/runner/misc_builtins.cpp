// runner/misc_builtins.cpp: the external-call front ends (external_define with its argument
// limits, the fixed-count define and call forms, external_free) and the registration of the
// miscellaneous area.
#include "runner/misc_builtins.h"

#include "builtins/date_builtins.h"
#include "builtins/debug_builtins.h"
#include "builtins/event_builtins.h"
#include "builtins/variable_builtins.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "runner/external_functions.h"
#include "runner/header.h"

#include <string>

namespace {
// Defines and reports a failure; the id or -1.
int32_t Define(const char* library, const char* symbol, int32_t callKind, int32_t n, const bool* texts, bool textResult)
{
    const int32_t id = ExternalFunction_Define(library, symbol, callKind, n, texts, textResult);
    // The error does not replace the result: the negative id is still returned and becomes what
    // the define builtins give the script.
    if (id < 0)
        runtime_error("Error defining an external function.", false);
    return id;
}

// external_define(library, symbol, call kind, result kind, n, kind 1 ... kind n).
void F_ExternalDefine(RValue* r, QXObjectBase*, QXObjectBase*, int argc, RValue* a)
{
    // Set first, so that each early return below leaves -1 as the result.
    rvalue_set_real(r, -1);
    const int32_t n = argc > 4 ? arg_int32(a, 4) : -1;
    // The count must fit exactly: n = 2 needs argc 7. The sum is made in 64 bits because n comes
    // from the script and n + 5 could overflow int32. Past this check n is argc - 5, so it is
    // never negative.
    if (argc <= 4 || int64_t(n) + 5 != argc) {
        runtime_error("Wrong number of arguments to external_define()", false);
        return;
    }
    // Must come before the loop below, which writes one entry of texts per argument.
    if (n > kExternalMaxArgs) {
        runtime_error("DLL functions can have at most 16 arguments", false);
        return;
    }
    bool texts[kExternalMaxArgs] = {};
    bool anyText = false;
    for (int32_t k = 0; k < n; k++) {
        const int32_t kind = arg_int32(a, 5 + k);
        // Only kind 1 marks a string argument, while any kind other than 0 counts towards the
        // limit after the loop.
        texts[k] = kind == 1;
        anyText = anyText || kind != 0;
    }
    if (n > 4 && anyText) {
        runtime_error("DLL functions with more than 4 arguments cannot have string arguments", false);
        return;
    }
    rvalue_set_real(r, Define(arg_string(a, 0), arg_string(a, 1), arg_int32(a, 2), n, texts, arg_int32(a, 3) == 1));
}

// external_defineN(library, symbol, [kind 1 .. kind N for N <= 4,] result kind): cdecl.
template <int N>
void F_ExternalDefineN(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    // Above four arguments the script passes no kinds, so the result kind moves up. For N = 3 the
    // kinds sit at 2 to 4 and the result kind at 5; for N = 6 the result kind sits at 2 and texts
    // stays all false.
    constexpr int kinds = N <= 4 ? N : 0;
    bool texts[kExternalMaxArgs] = {};
    for (int k = 0; k < kinds; k++)
        texts[k] = arg_int32(a, 2 + k) == 1;
    rvalue_set_real(r, Define(arg_string(a, 0), arg_string(a, 1), 0, N, texts, arg_int32(a, 2 + kinds) == 1));
}

// external_call(id, arguments...): -1 for a negative id.
void F_ExternalCall(RValue* r, QXObjectBase*, QXObjectBase*, int argc, RValue* a)
{
    // With no arguments a[0] is not read, and the call ends like one with a negative id.
    const int32_t id = argc > 0 ? arg_int32(a, 0) : -1;
    if (id < 0) {
        rvalue_set_real(r, -1);
        return;
    }
    // The id is dropped from both the count and the array, so the function sees only its own
    // arguments.
    ExternalFunction_Call(id, argc - 1, a + 1, r);
}

// external_callN(id, N arguments): 0 for a negative id.
template <int N>
void F_ExternalCallN(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    // Unlike external_call, the id is passed on unchecked.
    ExternalFunction_Call(arg_int32(a, 0), N, a + 1, r);
}

// external_free(library).
void F_ExternalFree(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a) { ExternalFunction_Free(arg_string(a, 0)); }

// The external-call builtins and their call-kind constants.
void RegisterExternalBuiltins()
{
    register_builtin("external_define", F_ExternalDefine, -1);
    register_builtin("external_call", F_ExternalCall, -1);
    register_builtin("external_free", F_ExternalFree, 1);
    // The loop below pairs entry n with the name ending in n, so each table must stay in order of
    // N.
    static const TBuiltinFunction kDefine[9] = {F_ExternalDefineN<0>, F_ExternalDefineN<1>, F_ExternalDefineN<2>,
                                                F_ExternalDefineN<3>, F_ExternalDefineN<4>, F_ExternalDefineN<5>,
                                                F_ExternalDefineN<6>, F_ExternalDefineN<7>, F_ExternalDefineN<8>};
    static const TBuiltinFunction kCall[9] = {F_ExternalCallN<0>, F_ExternalCallN<1>, F_ExternalCallN<2>,
                                              F_ExternalCallN<3>, F_ExternalCallN<4>, F_ExternalCallN<5>,
                                              F_ExternalCallN<6>, F_ExternalCallN<7>, F_ExternalCallN<8>};
    for (int n = 0; n <= 8; n++) {
        const std::string suffix = std::to_string(n);
        // These counts mirror the layout F_ExternalDefineN reads: external_define4 takes 7
        // arguments, external_define5 only 3.
        register_builtin(("external_define" + suffix).c_str(), kDefine[n], n <= 4 ? 3 + n : 3);
        register_builtin(("external_call" + suffix).c_str(), kCall[n], 1 + n);
    }
}
}  // namespace

// Registers the area in order.
void RegisterMiscBuiltins()
{
    RegisterEventBuiltins();
    // The flag is read only here, so the game header must be filled in before registration.
    if (!g_GameHeader.steamMode)
        RegisterExternalBuiltins();
    RegisterDebugBuiltins();
    RegisterVariableBuiltins();
    RegisterClipboardBuiltins();
    RegisterDateBuiltins();
    RegisterGameSpeedBuiltins();
}
