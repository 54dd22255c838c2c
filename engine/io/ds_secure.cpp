// io/ds_secure.cpp: device-bound secure save and load of maps, to save-area files and buffers.
#include "io/ds_secure.h"

#include "core/console.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "core/sha1.h"
#include "ds/ds_handles.h"
#include "ds/ds_json.h"
#include "io/base64.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "io/whole_file.h"
#include "platform/device_id.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kTagLength = 80;

// SHA-1 of a text and its terminating zero.
void DigestWithZero(const std::string& text, Sha1Context* c)
{
    Sha1_Reset(c);
    Sha1_Input(c, text.c_str(), text.size() + 1);
    Sha1_Result(c);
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
    std::string base64(Base64_EncodedSize(json.size() + 1), '\0');
    Base64Encode(json.c_str(), json.size() + 1, base64.data());
    return BuildSecureSaveKey(identifier) + base64.c_str();
}

bool DsSecure_Decode(const char* bytes, size_t n, const std::string& identifier, std::string* json)
{
    if (n < kTagLength || BuildSecureSaveKey(identifier).compare(0, kTagLength, bytes, kTagLength) != 0)
        return false;
    // Room for every byte the text can hold and a terminator; the text ends at its zero byte.
    size_t length = n - kTagLength;
    std::string decoded(3 * length / 4 + 4, '\0');
    Base64Decode(bytes + kTagLength, length, decoded.size(), decoded.data(), true, Base64Others::Skip);
    json->assign(decoded.c_str());
    return true;
}

int DsSecure_SaveFile(int map, const char* name)
{
    std::string text;
    if (!SecureTextOfMap(map, &text)) {
        Ds_ReportBadHandle();
        return -1;
    }
    if (!WriteSaveFile(name, text.data(), static_cast<int>(text.size()))) {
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
    RValue v = {{0.0}, 0, VALUE_UNDEFINED};
    RValue_SetString(&v, text.c_str());
    int r = BufferWriteValue(buffer, buffer_text, &v);
    rvalue_destroy(&v);
    return r;
}

int DsSecure_LoadFile(const char* name)
{
    if (!SaveFileExists(name))
        return -1;  // no file: -1 without a report
    int length = 0;
    char* bytes = static_cast<char*>(ReadSaveFile(name, &length));
    if (!bytes)
        return -1;
    int handle = MapFromSecureBytes(bytes, static_cast<size_t>(length));
    MemFree(bytes);
    return handle;
}

int DsSecure_LoadBuffer(int buffer)
{
    IBuffer* b = buffer_get(buffer);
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
