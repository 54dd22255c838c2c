// ds/ds_secure.cpp: device-bound secure save and load of maps, to save-area files and buffers.
#include "ds/ds_secure.h"

#include "core/console.h"
#include "core/sha1.h"
#include "ds/ds_handles.h"
#include "ds/ds_json.h"
#include "io/buffer.h"
#include "platform/device_id.h"
#include "platform/paths.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

IBuffer* (*g_DsBufferLookup)(int handle) = nullptr;

namespace {

constexpr size_t kTagLength = 80;
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// SHA-1 of a text and its terminating zero.
void DigestWithZero(const std::string& text, Sha1Context* c)
{
    Sha1_Reset(c);
    Sha1_Input(c, text.c_str(), text.size() + 1);
    Sha1_Result(c);
}

// Standard Base64 with '=' padding.
std::string Base64Encode(const uint8_t* p, size_t n)
{
    std::string out;
    out.reserve((n + 2) / 3 * 4);
    for (size_t i = 0; i < n; i += 3) {
        uint32_t v = static_cast<uint32_t>(p[i]) << 16;
        if (i + 1 < n)
            v |= static_cast<uint32_t>(p[i + 1]) << 8;
        if (i + 2 < n)
            v |= p[i + 2];
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += i + 1 < n ? kBase64[(v >> 6) & 63] : '=';
        out += i + 2 < n ? kBase64[v & 63] : '=';
    }
    return out;
}

// Decodes Base64, skipping every character outside the alphabet (padding included).
std::string Base64DecodeLenient(const char* p, size_t n)
{
    int8_t value[256];
    std::memset(value, -1, sizeof value);
    for (int i = 0; i < 64; ++i)
        value[static_cast<unsigned char>(kBase64[i])] = static_cast<int8_t>(i);
    std::string out;
    out.reserve(n / 4 * 3 + 3);
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < n; ++i) {
        int8_t v = value[static_cast<unsigned char>(p[i])];
        if (v < 0)
            continue;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}

// The save-area path of a file name (an absolute name is used as it is); empty for no name or a
// name that climbs out through "..".
std::string SavePath(const char* name)
{
    std::string n = name ? name : "";
    std::string padded = "/" + n + "/";
    if (n.empty() || padded.find("/../") != std::string::npos)
        return {};
    if (n[0] == '/')
        return n;
    Platform_EnsureSaveArea();
    return Platform_SaveAreaPath() + n;
}

// Replaces the file at path with bytes through a temporary file, so a failed write never
// damages the old file.
bool WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
    if (ok && std::rename(tmp.c_str(), path.c_str()) == 0)
        return true;
    std::remove(tmp.c_str());
    return false;
}

// Reads a whole file; false when it can't be opened.
bool ReadFile(const std::string& path, std::string* bytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buf[65536];
    size_t n;
    bytes->clear();
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes->append(buf, n);
    std::fclose(f);
    return true;
}

// The secure text of the map at handle for this device; false when there is no such map.
bool SecureTextOfMap(int map, std::string* text)
{
    std::string json;
    if (!DsMapToJsonText(map, json))
        return false;
    *text = DsSecure_Encode(json, Platform_DeviceIdentifier());
    return true;
}

// A new map from secure bytes of this device, or -1.
int MapFromSecureBytes(const char* bytes, size_t n)
{
    std::string json;
    if (!DsSecure_Decode(bytes, n, Platform_DeviceIdentifier(), &json))
        return -1;
    return JsonToDsMap(json.c_str(), -1);
}

} // namespace

std::string BuildSecureSaveKey(const std::string& identifier)
{
    // The marker and where it goes come from the identifier's characters.
    uint32_t sum = 0;
    for (unsigned char c : identifier)
        sum = sum * 31 + c;
    char marker[8];
    std::snprintf(marker, sizeof marker, "%03d", static_cast<int>(sum % 1000));
    size_t at = identifier.empty() ? 0 : static_cast<unsigned char>(identifier[identifier.size() / 2]) % (identifier.size() + 1);
    std::string marked = identifier.substr(0, at) + marker + identifier.substr(at);

    Sha1Context a, b;
    DigestWithZero(marked, &a);
    DigestWithZero(marker, &b);
    std::string tag;
    char word[9];
    for (int i = 0; i < 5; ++i) {
        std::snprintf(word, sizeof word, "%08x", a.state[i]);
        tag += word;
        std::snprintf(word, sizeof word, "%08x", b.state[i]);
        tag += word;
    }
    return tag;
}

std::string DsSecure_Encode(const std::string& json, const std::string& identifier)
{
    return BuildSecureSaveKey(identifier) +
           Base64Encode(reinterpret_cast<const uint8_t*>(json.c_str()), json.size() + 1);
}

bool DsSecure_Decode(const char* bytes, size_t n, const std::string& identifier, std::string* json)
{
    if (n < kTagLength || BuildSecureSaveKey(identifier).compare(0, kTagLength, bytes, kTagLength) != 0)
        return false;
    std::string decoded = Base64DecodeLenient(bytes + kTagLength, n - kTagLength);
    json->assign(decoded.c_str());  // the text ends at its zero byte
    return true;
}

int DsSecure_SaveFile(int map, const char* name)
{
    std::string text;
    if (!SecureTextOfMap(map, &text)) {
        Ds_ReportBadHandle();
        return -1;
    }
    std::string path = SavePath(name);
    if (path.empty() || !WriteFileAtomically(path, text)) {
        g_OutputConsole->Output("ds_map_secure_save: unable to write %s\n", name ? name : "");
        return -1;
    }
    return 0;
}

int DsSecure_SaveBuffer(int map, int buffer)
{
    std::string text;
    if (!SecureTextOfMap(map, &text)) {
        Ds_ReportBadHandle();
        return -1;
    }
    IBuffer* b = g_DsBufferLookup ? g_DsBufferLookup(buffer) : nullptr;
    if (!b) {
        g_OutputConsole->Output("Illegal Buffer Index %d\n", buffer);
        return -1;
    }
    RValue v = {{0.0}, 0, VALUE_UNDEFINED};
    RValue_SetString(&v, text.c_str());
    int r = b->Write(buffer_text, &v);
    rvalue_destroy(&v);
    return r;
}

int DsSecure_LoadFile(const char* name)
{
    std::string bytes, path = SavePath(name);
    if (path.empty() || !ReadFile(path, &bytes))
        return -1;
    return MapFromSecureBytes(bytes.data(), bytes.size());
}

int DsSecure_LoadBuffer(int buffer)
{
    IBuffer* b = g_DsBufferLookup ? g_DsBufferLookup(buffer) : nullptr;
    if (!b || !b->m_pAlignedData || b->m_Position < 0 || b->m_Position >= b->m_Size)
        return -1;
    const char* start = reinterpret_cast<const char*>(b->m_pAlignedData) + b->m_Position;
    size_t n = static_cast<size_t>(b->m_Size - b->m_Position);
    size_t text = kTagLength;
    while (text < n && start[text] != '\0')
        ++text;
    int handle = MapFromSecureBytes(start, text < n ? text : n);
    b->m_Position += static_cast<int32_t>(text < n ? text : n);
    return handle;
}
