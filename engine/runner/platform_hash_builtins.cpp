// runner/platform_hash_builtins.cpp: Base64 of text and back, and the MD5 and SHA-1 digests of
// text (as bytes or as 16-bit units) and of a saved or packaged file, as lower-case hex.
#include "runner/platform_builtins_internal.h"

#include "core/arg_readers.h"
#include "core/console.h"
#include "core/md5.h"
#include "core/mem.h"
#include "core/sha1.h"
#include "core/utf8.h"
#include "io/base64.h"
#include "io/save_area.h"
#include "io/whole_file.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The text argument ("" for none).
const char* TextArg(const RValue* args)
{
    const char* t = arg_string(args, 0);
    return t ? t : "";
}

// The text as little-endian 16-bit units, one per character.
std::vector<uint8_t> Units(const char* text)
{
    std::vector<uint8_t> out;
    const int32_t n = UTF8_Length(text);
    const char* cursor = text;
    for (int32_t i = 0; i < n; i++) {
        const uint16_t u = UTF8_Decode(&cursor);
        out.push_back(uint8_t(u & 0xFF));
        out.push_back(uint8_t(u >> 8));
    }
    return out;
}

// Feeds a file's bytes to feed: the save area first, then the packaged files. False (with a
// console line for a file that exists but cannot be read) when there is nothing to digest.
template <typename Feed>
bool DigestFile(const char* name, const char* builtin, Feed feed)
{
    if (SaveFileExists(name)) {
        char path[SAVE_PATH_MAX] = "";
        MapSavePath(path, name);
        FILE* f = path[0] ? std::fopen(path, "rb") : nullptr;
        if (!f) {
            g_OutputConsole->Output("%s: cannot read the file %s\n", builtin, name);
            return false;
        }
        uint8_t chunk[2048];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            feed(chunk, n);
        const bool failed = std::ferror(f) != 0;
        std::fclose(f);
        if (failed)
            g_OutputConsole->Output("%s: cannot read the file %s\n", builtin, name);
        return !failed;
    }
    if (BundleFileExists(name)) {
        int length = 0;
        void* bytes = ReadBundleFile(name, &length);
        if (!bytes) {
            g_OutputConsole->Output("%s: cannot read the file %s\n", builtin, name);
            return false;
        }
        feed(bytes, size_t(length));
        MemFree(bytes);
        return true;
    }
    return false;
}

// The MD5 hex of bytes.
std::string Md5Hex(const void* bytes, size_t n)
{
    char hex[33];
    Md5_HexText(bytes, n, hex);
    return hex;
}
// The SHA-1 hex of bytes.
std::string Sha1Hex(const void* bytes, size_t n)
{
    char hex[41];
    Sha1_HexText(bytes, n, hex);
    return hex;
}
}  // namespace

// base64_encode (text).
TAVO_BUILTIN(F_Base64Encode)
{
    const char* text = TextArg(args);
    const size_t n = std::strlen(text);
    std::string out(Base64_EncodedSize(n), '\0');
    Base64Encode(text, n, out.data());
    RValue_SetString(result, out.c_str());
}
// base64_decode (text): the engine's decoder, which stops at '=' or the first character
// outside the alphabet (the game's save files rely on it: their lines are joined with '#');
// the bytes up to the first zero byte.
TAVO_BUILTIN(F_Base64Decode)
{
    const char* text = TextArg(args);
    std::string out(3 * std::strlen(text) / 4 + 4, '\0');
    Base64Decode(text, out.size(), out.data(), true);
    RValue_SetString(result, out.c_str());
}
// md5_string_utf8 (text): MD5 of its bytes.
TAVO_BUILTIN(F_Md5StringUtf8)
{
    const char* text = TextArg(args);
    RValue_SetString(result, Md5Hex(text, std::strlen(text)).c_str());
}
// md5_string_unicode (text): MD5 of its 16-bit units.
TAVO_BUILTIN(F_Md5StringUnicode)
{
    const std::vector<uint8_t> u = Units(TextArg(args));
    RValue_SetString(result, Md5Hex(u.data(), u.size()).c_str());
}
// sha1_string_utf8 (text).
TAVO_BUILTIN(F_Sha1StringUtf8)
{
    const char* text = TextArg(args);
    RValue_SetString(result, Sha1Hex(text, std::strlen(text)).c_str());
}
// sha1_string_unicode (text).
TAVO_BUILTIN(F_Sha1StringUnicode)
{
    const std::vector<uint8_t> u = Units(TextArg(args));
    RValue_SetString(result, Sha1Hex(u.data(), u.size()).c_str());
}
// md5_file (name): the digest, or an empty text when the file is missing or unreadable.
TAVO_BUILTIN(F_Md5File)
{
    Md5Context c;
    Md5_Init(&c);
    if (!DigestFile(TextArg(args), "md5_file", [&](const void* b, size_t n) { Md5_Update(&c, b, n); })) {
        RValue_SetString(result, "");
        return;
    }
    Md5_Final(&c);
    char hex[33];
    Md5_DigestHex(&c, hex);
    RValue_SetString(result, hex);
}
// sha1_file (name).
TAVO_BUILTIN(F_Sha1File)
{
    Sha1Context c;
    Sha1_Reset(&c);
    if (!DigestFile(TextArg(args), "sha1_file", [&](const void* b, size_t n) { Sha1_Input(&c, b, n); }) ||
        !Sha1_Result(&c)) {
        RValue_SetString(result, "");
        return;
    }
    char hex[41];
    Sha1_DigestHex(&c, hex);
    RValue_SetString(result, hex);
}
