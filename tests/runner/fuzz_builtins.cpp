// tests/runner/fuzz_builtins.cpp: the fuzz entry over builtins that read text forms or turn
// numbers into counts and indices (not sizes a game may rightly ask to be large): the first byte picks a call, each number argument
// takes the next eight bytes as a double (so NaN, infinities and huge values come up) and the
// text argument the rest. Containers and buffers the call works on are made for it and freed
// after. A first byte of 0x80 or more picks any builtin instead (the next two bytes its table
// position), called with numbers only. Nothing may crash, hang, leak or convert out of range.
// Built alone with -fsanitize=fuzzer (SQ_FUZZ) as fuzz_builtins; the runner tests call
// FuzzBuiltins_Run.
#include "fuzz_builtins.h"

#include "core/builtin_table.h"
#include "core/error.h"
#include "core/pending_room.h"
#include "core/rvalue.h"
#include "io/whole_file.h"
#include "object/active_list.h"
#include "object/instance.h"
#include "runner/builtin_areas.h"
#include "runner/startup.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
// One call: the builtin and its arguments. n: a number; s: the text; M, L, G, Q, S, P, B: a new
// map, list, 4 x 4 grid, queue, stack, priority queue or 64-byte growing buffer; A: all (-3);
// i: no argument, but an instance placed for the call where the first byte says (kPlaces); F:
// the name of an 8 x 2 PNG in the save area; X: a sprite made from it for the call.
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
    {"collision_circle", "innnAnn"},    {"collision_ellipse", "innnnAnn"}, {"collision_rectangle", "innnnAnn"},
    {"collision_line", "innnnAnn"},     {"collision_point", "innAnn"},
    {"sprite_add", "Fnnnnn"},           {"sprite_replace", "XFnnnnn"},     {"surface_create", "nn"},
    {"surface_create_special", "nnn"},
};
// The builtin that frees what a call made (its result), or null.
const char* FreerOf(const char* call)
{
    if (std::strcmp(call, "sprite_add") == 0)
        return "sprite_delete";
    return std::strncmp(call, "surface_create", 14) == 0 ? "surface_free" : nullptr;
}
// The strip the sprite calls cut into frames: 8 x 2 RGBA.
const uint8_t kStripPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x08, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x65, 0x94, 0x9D, 0xED, 0x00, 0x00, 0x00,
    0x22, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0x60, 0x48, 0x39, 0xF1, 0x5F, 0x0E, 0x88, 0x6D, 0x80, 0x38,
    0x0A, 0x88, 0x2B, 0x80, 0x78, 0x1A, 0x10, 0x6F, 0x01, 0xE2, 0x4B, 0x40, 0xCC, 0x40, 0x48, 0x01, 0x00, 0x19,
    0x3D, 0x29, 0x41, 0x8F, 0x61, 0x5F, 0x11, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60,
    0x82};
const char* const kStripName = "fuzz_strip.png";
// Where an 'i' places its instance (the first byte over the call count picks one for x and y):
// the origin, past 2^16, and near both ends of the int32 range, where a shape's edge leaves it.
const float kPlaces[] = {0, 65536, 2147483392.f, -2147483648.f};
// Builtins no call with arbitrary numbers makes (see FuzzBuiltins_MayCall).
const char* const kNeverCalled[] = {
    "show_message", "show_message_ext", "show_message_async", "show_question", "show_question_async",
    "show_error", "show_info", "show_image", "show_text", "show_video", "show_menu", "show_menu_pos",
    "get_string", "get_string_async", "get_integer", "get_integer_async", "get_login_async", "get_color",
    "get_open_filename", "get_open_filename_ext", "get_save_filename", "get_save_filename_ext", "get_directory",
    "get_directory_alt", "highscore_show", "highscore_show_ext", "action_highscore_show", "action_message",
    "action_if_question", "action_show_info", "action_show_video", "action_webpage", "splash_show_image",
    "splash_show_text", "splash_show_video", "url_open", "url_open_ext", "url_open_full", "execute_shell",
    "external_define", "external_call", "external_free", "http_get", "http_get_file", "http_post_string",
    "http_request", "clipboard_get_text", "clipboard_has_text", "clipboard_set_text", "audio_start_recording",
    "sleep", "action_sleep",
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

// Whether a call with arbitrary numbers may run the builtin.
bool FuzzBuiltins_MayCall(const char* name)
{
    for (const char* never : kNeverCalled)
        if (std::strcmp(name, never) == 0)
            return false;
    return true;
}

// One builtin with numbers; the pending room code and the error state are cleared after it.
bool FuzzBuiltins_CallWithNumbers(int32_t n, int argc, const double* numbers, QXObjectBase* self)
{
    const char* name = nullptr;
    if (!builtin_get_info(n, &name, nullptr, nullptr) || !FuzzBuiltins_MayCall(name))
        return false;
    std::vector<RValue> args(size_t(argc > 0 ? argc : 0));
    std::vector<RValue*> pointers;
    for (int k = 0; k < argc; k++) {
        rvalue_set_real(&args[size_t(k)], numbers[k]);
        pointers.push_back(&args[size_t(k)]);
    }
    RValue result{};
    rvalue_set_undefined(&result);
    Error_SetReportsSuppressed(false);
    Call_BuiltinFunction(self, self, &result, argc, n, pointers.data());
    rvalue_free(&result);
    Run_SetPendingRoom(kPendingNone);
    Error_SetReportsSuppressed(false);
    Error_SetErrorsFatal(false);
    return true;
}

// The number of calls an input's first byte picks from (modulo).
size_t FuzzBuiltins_CallCount() { return sizeof kCalls / sizeof kCalls[0]; }

// One input: the call it picks, run once (the areas are up, their builtins registered).
int FuzzBuiltins_Run(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] >= 0x80) {  // any builtin, with numbers: position, argument count, numbers
        if (size < 4 || builtin_count() == 0)
            return 0;
        const int32_t n = int32_t((data[1] | data[2] << 8) % builtin_count());
        int32_t argc = 0;
        builtin_get_info(n, nullptr, nullptr, &argc);
        if (argc < 0)
            argc = data[3] % 9;
        std::vector<double> numbers(size_t(argc), 0.0);
        for (size_t k = 0, at = 4; k < numbers.size() && at + 8 <= size; k++, at += 8)
            std::memcpy(&numbers[k], data + at, 8);
        // Compiled code always calls with an instance: one outside any room (as a room's
        // creation code gets).
        CInstance* self = CInstance::Create(0, -1, false, 0, 0);
        FuzzBuiltins_CallWithNumbers(n, argc, numbers.data(), self);
        delete self;
        return 0;
    }
    const FuzzCall& call = kCalls[data[0] % FuzzBuiltins_CallCount()];
    size_t at = 1;
    std::vector<RValue> args;
    std::vector<std::pair<char, RValue>> made;
    CInstance* placed = nullptr;
    for (const char* p = call.args; *p; p++) {
        RValue v{};
        if (*p == 'i') {
            const float place = kPlaces[data[0] / FuzzBuiltins_CallCount() % 4];
            placed = Instance_Create(0, place, place);
            continue;
        }
        if (*p == 'A') {
            rvalue_set_real(&v, -3);
        } else if (*p == 'F' || *p == 'X') {
            if (!SaveFileExists(kStripName))
                WriteSaveFile(kStripName, kStripPng, int32_t(sizeof kStripPng));
            if (*p == 'F') {
                RValue_InitString(&v, kStripName);
            } else {
                std::vector<RValue> add(6);
                RValue_InitString(&add[0], kStripName);
                for (size_t k = 1; k < add.size(); k++)
                    rvalue_set_real(&add[k], k == 1);
                CallByName("sprite_add", add, &v);
                rvalue_free(&add[0]);
                made.push_back({'X', v});
            }
        } else if (*p == 'n') {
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
    Instance_Destroy(placed);
    if (FreerOf(call.name))
        made.push_back({'R', result});
    for (auto& [kind, handle] : made) {
        std::vector<RValue> one = {handle};
        RValue ignored{};
        CallByName(kind == 'X'   ? "sprite_delete"
                   : kind == 'R' ? FreerOf(call.name)
                                 : kDestroy[std::strchr(kKinds, kind) - kKinds],
                   one, &ignored);
        rvalue_free(&ignored);
    }
    size_t k = 0;  // the argument of each letter ('i' gives none)
    for (const char* p = call.args; *p; p++) {
        if (*p == 's' || *p == 'F')
            rvalue_free(&args[k]);
        k += *p != 'i';
    }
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
