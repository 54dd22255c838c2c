// input/gamepad_mapping.cpp: the gamepad mapping database's parser, look-up and text form.
#include "input/gamepad_mapping.h"

#include "core/console.h"
#include "core/mem.h"
#include "input/gamepad.h"
#include "io/whole_file.h"
#include "platform/input_events.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

// Turns comma-separated controller lines into records on a linked list headed by this pointer, and
// turns the records back into text. A text is cut into lines and a line into key:value fields, and
// each new record goes in at the head, so a search from there meets the newest first. The list
// owns its records, and each record owns its strings, until FreeAll. A Linux record also goes to
// the controller system as the line it was given, not as its parsed entries, and devices are then
// attached again. Load order matters, because a later source shadows an earlier one with the same
// GUID.
SGamepadMapping* SGamepadMapping::s_pGPDatabaseEntries = nullptr;

// A key's position here is its index in SGamepadMapping::entries, for the parser and the writer
// alike. With fewer than 21 names the rest would be null and reach strcasecmp.
const char* const kMappingKeys[kMappingEntries] = {
    "a", "b", "x", "y", "leftshoulder", "rightshoulder", "lefttrigger", "righttrigger", "guide", "start", "leftstick",
    "rightstick", "dpup", "dpdown", "dpleft", "dpright", "leftx", "lefty", "rightx", "righty", "back",
};

namespace {
// The built-in lines: common controllers under Linux (SDL's own names for them).
const char kBuiltInText[] =
    "# Linux - built in\n"
    "030000005e0400008e02000010010000,Xbox 360 Controller,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,"
    "dpup:h0.1,guide:b8,leftshoulder:b4,leftstick:b9,lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b10,"
    "righttrigger:a5,rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Linux,\n"
    "030000004c050000c405000011010000,PS4 Controller,a:b0,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,"
    "dpup:h0.1,guide:b10,leftshoulder:b4,leftstick:b11,lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,"
    "rightstick:b12,righttrigger:a5,rightx:a3,righty:a4,start:b9,x:b3,y:b2,platform:Linux,\n"
    "050000007e0500000920000001000000,Nintendo Switch Pro Controller,a:b0,b:b1,back:b9,dpdown:h0.4,dpleft:h0.8,"
    "dpright:h0.2,dpup:h0.1,guide:b11,leftshoulder:b5,leftstick:b12,lefttrigger:b7,leftx:a0,lefty:a1,"
    "rightshoulder:b6,rightstick:b13,righttrigger:b8,rightx:a2,righty:a3,start:b10,x:b3,y:b2,platform:Linux,\n";

// The platform id of a "platform" value.
int32_t PlatformId(const char* v)
{
    if (strcasecmp(v, "windows") == 0)
        return kMappingWindows;
    if (strcasecmp(v, "mac os x") == 0)
        return kMappingMac;
    if (strcasecmp(v, "linux") == 0)
        return kMappingLinux;
    // An unknown platform counts as Windows, so its record is kept and written out but not matched
    // by look-ups here.
    return kMappingWindows;
}
// The written name of a platform id.
const char* PlatformName(int32_t id) { return id == kMappingMac ? "Mac OS X" : id == kMappingLinux ? "linux" : "Windows"; }

// A heap copy of a text.
char* Copy(const char* s)
{
    const size_t n = std::strlen(s);
    char* c = new char[n + 1];
    // n + 1 takes the terminating zero along.
    std::memcpy(c, s, n + 1);
    return c;
}
}  // namespace

// One value into the entry.
bool SGamepadEntry::FromString(const char* v)
{
    switch (v[0]) {
    case 'h':
        kind = 3;
        index = std::atoi(v + 1);
        // For "h0.4", v + 1 reads index 0 and v + 3 skips the h, the digit and the dot to read
        // mask 4. A value as short as "h0" has nothing at v + 3, so its mask is 0.
        hatMask = std::strlen(v) >= 3 ? std::atoi(v + 3) : 0;
        return true;
    case 'b':
        kind = 2;
        index = std::atoi(v + 1);
        return true;
    case 'a':
        kind = 1;
        index = std::atoi(v + 1);
        return true;
    default:
        g_OutputConsole->Output("Unable to parse gamepad mapping value - %s\n", v);
        return false;
    }
}

// A record with no entries.
SGamepadMapping::SGamepadMapping(const char* g, const char* n)
    : guid(Copy(g)), name(Copy(n))
{
}
SGamepadMapping::~SGamepadMapping()
{
    delete[] guid;
    delete[] name;
    // Stays null in a record that did not come from CreateFromString, which delete[] accepts.
    delete[] line;
}

// Parses one line.
SGamepadMapping* SGamepadMapping::CreateFromString(const char* line)
{
    if (!line)
        return nullptr;
    std::string copy(line);
    const size_t c1 = copy.find(',');
    // Without a first comma, c1 + 1 would wrap to 0, so npos is passed on instead and the one test
    // below covers both commas.
    const size_t c2 = c1 == std::string::npos ? c1 : copy.find(',', c1 + 1);
    if (c2 == std::string::npos)
        return nullptr;
    const std::string guid = copy.substr(0, c1), name = copy.substr(c1 + 1, c2 - c1 - 1);
    SGamepadMapping* m = new SGamepadMapping(guid.c_str(), name.c_str());
    m->line = Copy(line);
    // Linked in before its fields are read, so a line with two commas yields a record even if no
    // field after them parses.
    m->next = s_pGPDatabaseEntries;
    s_pGPDatabaseEntries = m;
    size_t pos = c2 + 1;
    // Allowing pos == size covers a trailing comma: the last field is then empty, has no colon and
    // ends the loop. Without that comma, pos ends at size + 1, which substr must not be given.
    while (pos <= copy.size()) {
        size_t end = copy.find(',', pos);
        if (end == std::string::npos)
            end = copy.size();
        const std::string field = copy.substr(pos, end - pos);
        const size_t colon = field.find(':');
        // The first field without a colon ends the line, and a platform key after it is not seen.
        if (colon == std::string::npos)
            break;
        const std::string key = field.substr(0, colon), value = field.substr(colon + 1);
        if (strcasecmp(key.c_str(), "platform") == 0) {
            m->platform = PlatformId(value.c_str());
        } else if (!value.empty()) {
            for (int i = 0; i < kMappingEntries; i++)
                if (strcasecmp(key.c_str(), kMappingKeys[i]) == 0) {
                    // Parsed into a temporary, so a bad value leaves an earlier entry for the same
                    // key in place. Of two good values the later one stays.
                    SGamepadEntry e;
                    if (e.FromString(value.c_str()))
                        m->entries[i] = e;
                    break;
                }
        }
        pos = end + 1;
    }
    // The platform starts at -1, so a line that names none is not handed over. Devices are
    // attached only once the mapping has been accepted.
    if (m->platform == kMappingThisPlatform && Platform_Pads_AddMapping(m->line))
        Gamepad_AttachMappedDevices();  // a joystick it maps is a gamepad from now on
    return m;
}

// Every line of a text.
int32_t SGamepadMapping::CreateFromFileAsString(const char* bytes, size_t length)
{
    if (!bytes)
        return 0;
    int32_t made = 0;
    size_t i = 0;
    while (i < length) {
        // Skips a whole run of line breaks, so "\r\n" and blank lines yield no empty records. It
        // also steps over the break that i = end leaves behind.
        while (i < length && (bytes[i] == '\r' || bytes[i] == '\n'))
            i++;
        size_t end = i;
        while (end < length && bytes[end] != '\r' && bytes[end] != '\n')
            end++;
        if (end > i) {
            const std::string line(bytes + i, end - i);
            if (line[0] != '#') {
                if (CreateFromString(line.c_str()))
                    made++;
                else
                    g_OutputConsole->Output("Unable to parse mapping string - %s\n", line.c_str());
            }
        }
        i = end;
    }
    return made;
}

// A file's lines.
int32_t SGamepadMapping::CreateFromFile(const char* fileName)
{
    int length = 0;
    char* bytes = static_cast<char*>(ReadSaveOrBundleFile(fileName, &length));
    if (!bytes)
        return 0;
    const int32_t n = CreateFromFileAsString(bytes, size_t(length));
    // The buffer is freed with MemFree, unlike the record strings, which come from new[]. The
    // records hold copies and don't depend on it.
    MemFree(bytes);
    return n;
}

// The newest record of this platform with the GUID.
SGamepadMapping* SGamepadMapping::FindFromGUID(const uint8_t g[16])
{
    // 32 digits and the final zero. The last byte is written at offset 30 with room for 3, which
    // fills the array exactly.
    char hex[33];
    for (int i = 0; i < 16; i++)
        std::snprintf(hex + 2 * i, 3, "%02x", g[i]);
    for (SGamepadMapping* m = s_pGPDatabaseEntries; m; m = m->next)
        if (m->platform == kMappingThisPlatform && strcasecmp(m->guid, hex) == 0)
            return m;
    return nullptr;
}

// The written database.
std::string SGamepadMapping::WriteAll()
{
    std::string out;
    // Large enough for the longest hat value: two 11-character integers, the h, the dot and the
    // final zero make 25.
    char buf[32];
    // Written from the parsed entries, so keys missing from kMappingKeys are lost. Reading the
    // text back reverses the order, since each line read goes in at the head.
    for (const SGamepadMapping* m = s_pGPDatabaseEntries; m; m = m->next) {
        out += m->guid;
        out += ',';
        out += m->name;
        out += ",platform:";
        out += PlatformName(m->platform);
        out += ',';
        for (int i = 0; i < kMappingEntries; i++) {
            const SGamepadEntry& e = m->entries[i];
            if (e.kind == 0)
                continue;
            if (e.kind == 3)
                std::snprintf(buf, sizeof buf, "h%d.%d", e.index, e.hatMask);
            else
                std::snprintf(buf, sizeof buf, "%c%d", e.kind == 1 ? 'a' : 'b', e.index);
            out += kMappingKeys[i];
            out += ':';
            out += buf;
            out += ',';
        }
        out += '\n';
    }
    return out;
}

// Frees the list.
void SGamepadMapping::FreeAll()
{
    while (SGamepadMapping* m = s_pGPDatabaseEntries) {
        // The head moves on before the delete, because next is gone afterwards. Pointers from
        // FindFromGUID dangle from here on.
        s_pGPDatabaseEntries = m->next;
        delete m;
    }
}

// Every record of this platform to the controller system, oldest first.
void GamepadMapping_ToPlatform()
{
    std::vector<const SGamepadMapping*> mine;
    for (const SGamepadMapping* m = SGamepadMapping::s_pGPDatabaseEntries; m; m = m->next)
        if (m->platform == kMappingThisPlatform)
            mine.push_back(m);
    // The list runs newest first, so it is walked backwards: three records go out as 2, 1, 0.
    // Testing before the decrement keeps the unsigned index from wrapping.
    for (size_t i = mine.size(); i-- > 0;)
        Platform_Pads_AddMapping(mine[i]->line);
    Gamepad_AttachMappedDevices();
}

// The three sources in order.
void GamepadMapping_LoadDatabase()
{
    // Each source is put in front of the one before, so for the same GUID the environment variable
    // beats the file and the file beats the built-in text. The - 1 leaves out the literal's final
    // zero.
    SGamepadMapping::CreateFromFileAsString(kBuiltInText, sizeof kBuiltInText - 1);
    SGamepadMapping::CreateFromFile("gamecontrollerdb.txt");
    if (const char* env = std::getenv("SDL_GAMECONTROLLERCONFIG"))
        SGamepadMapping::CreateFromString(env);
}
