// io/json_builtins.cpp: json_encode (a ds_map and what it nests into JSON text) and
// json_decode (JSON text into a new ds_map), over the ds area's JSON conversion (which
// writes and reads through ds/json_text).
#include "core/arg_readers.h"
#include "core/rvalue.h"
#include "ds/ds_json.h"
#include "ds/ds_map_native.h"
#include "io/file_builtins_internal.h"

#include <cstdio>
#include <string>

// The text of a JSON object holding one member "default" with the given JSON value text.
static std::string Json_WrapDefault(const std::string& valueText)
{
    return "{ \"default\" : " + valueText + " }";
}

FILE_BUILTIN(F_JsonEncode)
{
    std::string text;
    DsMapToJsonText(arg_int32(args, 0), text);  // no map: the empty text
    RValue_SetString(result, text.c_str());
}

FILE_BUILTIN(F_JsonDecode)
{
    const char* arg = FileArg_TextOrNull(args, 0);
    if (!arg) {
        char number[64];
        std::snprintf(number, sizeof number, "%.2f", arg_real(args, 0));
        rvalue_set_real(result, CreateDsMap(1, "default", 0.0, number));
        return;
    }
    std::string s(arg);
    size_t first = s.find_first_not_of(" \t\r\n\v\f");
    size_t last = s.find_last_not_of(" \t\r\n\v\f");
    char open = first == std::string::npos ? '\0' : s[first];
    char close = first == std::string::npos ? '\0' : s[last];
    // Text shaped like JSON must be JSON (the strict reader); it is never re-read as a string.
    if (open == '{' && close == '}')
        rvalue_set_real(result, JsonToDsMap(s.c_str(), -1));
    else if (open == '[' && close == ']')
        rvalue_set_real(result, JsonToDsMap(Json_WrapDefault(s).c_str(), -1));
    else  // any other text is kept whole as the string "default"
        rvalue_set_real(result, CreateDsMap(1, "default", 0.0, arg));
}
