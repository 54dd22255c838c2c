// tests/runner/fuzz_builtins.cpp: the fuzz entry over builtins that read text forms or turn
// numbers into counts and indices (not sizes a game may rightly ask to be large): the first byte picks a call, each number argument
// takes the next eight bytes as a double (so NaN, infinities and huge values come up) and the
// text argument the rest. Containers and buffers the call works on are made for it and freed
// after. Nothing may crash, hang, leak or convert out of range. Built alone with
// -fsanitize=fuzzer (SQ_FUZZ) as fuzz_builtins; the runner tests call FuzzBuiltins_Run.
#include "fuzz_builtins.h"

#include "core/builtin_table.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "runner/builtin_areas.h"
#include "runner/startup.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
// One call: the builtin and its arguments. n: a number; s: the text; M, L, G, Q, S, P, B: a new
// map, list, 4 x 4 grid, queue, stack, priority queue or 64-byte growing buffer.
struct FuzzCall {
    const char* name;
    const char* args;
};
const FuzzCall kCalls[] = {
    {"json_decode", "s"},           {"ds_map_read", "Ms"},          {"ds_list_read", "Ls"},
    {"ds_grid_read", "Gs"},         {"ds_queue_read", "Qs"},        {"ds_stack_read", "Ss"},
    {"ds_priority_read", "Ps"},     {"ini_open_from_string", "s"},  {"base64_decode", "s"},
    {"real", "s"},                  {"ds_grid_get", "Gnn"},         {"ds_grid_set_region", "Gnnnnn"},
    {"ds_grid_get_sum", "Gnnnn"},   {"ds_list_find_value", "Ln"},   {"string_format", "nnn"},
    {"string_copy", "snn"},         {"string_delete", "snn"},       {"string_insert", "ssn"},
    {"string_char_at", "sn"},       {"string_byte_at", "sn"},       {"chr", "n"},
    {"irandom", "n"},               {"irandom_range", "nn"},        {"buffer_peek", "Bnn"},
    {"buffer_poke", "Bnnn"},        {"string_hash_to_newline", "s"},
};
const char* const kDestroy[] = {"ds_map_destroy", "ds_list_destroy", "ds_grid_destroy", "ds_queue_destroy",
                                "ds_stack_destroy", "ds_priority_destroy", "buffer_delete"};
const char kKinds[] = "MLGQSPB";

// Calls a builtin by name with the values; its result in result.
void CallByName(const char* name, std::vector<RValue>& args, RValue* result)
{
    int32_t index = -1;
    rvalue_set_undefined(result);
    if (!find_function(name, &index))
        return;
    std::vector<RValue*> pointers;
    for (RValue& a : args)
        pointers.push_back(&a);
    Error_SetReportsSuppressed(false);
    Call_BuiltinFunction(nullptr, nullptr, result, int(args.size()), index, pointers.data());
}

// A new container or buffer of a kind letter; its handle.
RValue MakeHandle(char kind)
{
    static const char* const kCreate[] = {"ds_map_create", "ds_list_create", "ds_grid_create", "ds_queue_create",
                                          "ds_stack_create", "ds_priority_create", "buffer_create"};
    const size_t k = size_t(std::strchr(kKinds, kind) - kKinds);
    std::vector<RValue> args;
    RValue v{};
    if (kind == 'G' || kind == 'B') {
        for (double d : kind == 'G' ? std::vector<double>{4, 4} : std::vector<double>{64, 1, 1}) {
            rvalue_set_real(&v, d);
            args.push_back(v);
        }
    }
    RValue handle{};
    CallByName(kCreate[k], args, &handle);
    return handle;
}
}  // namespace

// The number of calls an input's first byte picks from (modulo).
size_t FuzzBuiltins_CallCount() { return sizeof kCalls / sizeof kCalls[0]; }

// One input: the call it picks, run once (the areas are up, their builtins registered).
int FuzzBuiltins_Run(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const FuzzCall& call = kCalls[data[0] % FuzzBuiltins_CallCount()];
    size_t at = 1;
    std::vector<RValue> args;
    std::vector<std::pair<char, RValue>> made;
    for (const char* p = call.args; *p; p++) {
        RValue v{};
        if (*p == 'n') {
            double d = 0;
            if (at + sizeof d <= size) {
                std::memcpy(&d, data + at, sizeof d);
                at += sizeof d;
            }
            rvalue_set_real(&v, d);
        } else if (*p == 's') {
            const std::string text(reinterpret_cast<const char*>(data) + std::min(at, size), size - std::min(at, size));
            RValue_InitString(&v, text.c_str());
        } else {
            v = MakeHandle(*p);
            made.push_back({*p, v});
        }
        args.push_back(v);
    }
    RValue result{};
    CallByName(call.name, args, &result);
    for (auto& [kind, handle] : made) {
        std::vector<RValue> one = {handle};
        RValue ignored{};
        CallByName(kDestroy[std::strchr(kKinds, kind) - kKinds], one, &ignored);
        rvalue_free(&ignored);
    }
    for (const char* p = call.args; *p; p++)
        if (*p == 's')
            rvalue_free(&args[size_t(p - call.args)]);
    // What the call opened itself.
    if (std::strcmp(call.name, "ini_open_from_string") == 0) {
        std::vector<RValue> none;
        RValue ignored{};
        CallByName("ini_close", none, &ignored);
        rvalue_free(&ignored);
    }
    rvalue_free(&result);
    Error_SetReportsSuppressed(false);
    Error_SetErrorsFatal(false);
    return 0;
}

#ifdef SQ_FUZZ_BUILTINS_ENTRY
// The fuzz target's entry: the areas start with their builtins for each input and are freed
// after it, so anything the call leaves behind shows as a leak.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Error_SetHeadless(true);
    if (InitRunnerSubsystems()) {
        RegisterBuiltinAreas();
        FuzzBuiltins_Run(data, size);
    }
    RunnerFreeAreas();
    Error_SetReportsSuppressed(false);
    return 0;
}
#endif
