// io/json_builtins.cpp: json_encode (a ds_map and what it nests into JSON text) and
// json_decode (JSON text into a new ds_map), over the ds area's JSON conversion and the
// exact writer and strict reader of io/json_text.
#include "core/arg_readers.h"
#include "core/rvalue.h"
#include "ds/ds_handles.h"
#include "ds/ds_json.h"
#include "io/file_builtins_internal.h"
#include "io/json_text.h"

#include <cstdio>
#include <cstring>
#include <json-c/json.h>
#include <string>

// The text of a JSON object holding one member "default" with the given JSON value text.
static std::string Json_WrapDefault(const std::string& valueText)
{
    return "{ \"default\" : " + valueText + " }";
}

FILE_BUILTIN(F_JsonEncode)
{
    std::string text;
    {
        DsLockGuard lock;
        int32_t handle = arg_int32(args, 0);
        if (g_DsMaps.Get(handle)) {
            RValue marked = {{0.0}, 0, VALUE_UNDEFINED};
            rvalue_set_real(&marked, handle);
            marked.kind |= DS_MARK_MAP;
            json_object* json = JsonFromValue(&marked);
            JsonText_Write(json, text);
            json_object_put(json);
        }
    }
    RValue_SetString(result, text.c_str());
}

FILE_BUILTIN(F_JsonDecode)
{
    std::string text;
    const char* arg = FileArg_TextOrNull(args, 0);
    bool plain = false;  // text that is no JSON object or array: kept whole as a string
    if (!arg) {
        char number[64];
        std::snprintf(number, sizeof number, "%.2f", arg_real(args, 0));
        JsonText_WriteString(number, std::strlen(number), text);
        text = Json_WrapDefault(text);
        plain = true;
    } else {
        std::string s(arg);
        size_t first = s.find_first_not_of(" \t\r\n\v\f");
        size_t last = s.find_last_not_of(" \t\r\n\v\f");
        char open = first == std::string::npos ? '\0' : s[first];
        char close = first == std::string::npos ? '\0' : s[last];
        if (open == '{' && close == '}') {
            text = s;
        } else if (open == '[' && close == ']') {
            text = Json_WrapDefault(s);
        } else {
            JsonText_WriteString(s.data(), s.size(), text);
            text = Json_WrapDefault(text);
            plain = true;
        }
    }
    // Text shaped like JSON must be JSON; it is never re-read as a string.
    if (!plain && !JsonText_IsValid(text.data(), text.size())) {
        rvalue_set_real(result, -1);
        return;
    }
    rvalue_set_real(result, JsonToDsMap(text.c_str(), -1));
}
