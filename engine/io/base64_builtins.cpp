// io/base64_builtins.cpp: base64_encode and base64_decode, the text forms of the Base64 codec.
#include "io/base64.h"
#include "io/file_builtins_internal.h"

#include "core/arg_readers.h"
#include "core/rvalue.h"

#include <cstring>
#include <string>

// base64_encode (text): the standard encoding of the text's bytes, "=" padded, no line breaks.
FILE_BUILTIN(F_Base64Encode)
{
    const char* text = arg_string(args, 0);
    const size_t n = text ? std::strlen(text) : 0;
    std::string out(Base64_EncodedSize(n), '\0');
    Base64Encode(text ? text : "", n, out.data());
    RValue_SetString(result, out.c_str());
}

// base64_decode (text): the bytes decoded from the start of the text up to "=" or the first
// character outside the alphabet, as text.
FILE_BUILTIN(F_Base64Decode)
{
    const char* text = arg_string(args, 0);
    const size_t n = text ? std::strlen(text) : 0;
    std::string out(n / 4 * 3 + 4, '\0');
    Base64Decode(text ? text : "", out.size(), out.data(), true);
    RValue_SetString(result, out.c_str());
}
