// input/gamepad.cpp: the pad table, the pads' button and axis rules, and the built-in back end
// over the platform's game controllers.
#include "input/gamepad.h"
#include "input/gamepad_mapping.h"

#include "core/console.h"
#include "core/mem.h"
#include "io/async_map.h"
#include "io/async_request.h"
#include "platform/input_events.h"

#include <cmath>
#include <cstdio>
#include <cstring>

int32_t CLGamePad::msGamePadCount = 0;
CLGamePad** CLGamePad::ms_ppGamePads = nullptr;

namespace {
constexpr int kEvAsyncSystem = 75;
// The gp_ constants.
enum : int32_t {
    gp_face1 = 32769, gp_face2, gp_face3, gp_face4, gp_shoulderl, gp_shoulderr, gp_shoulderlb, gp_shoulderrb,
    gp_select, gp_start, gp_stickl, gp_stickr, gp_padu, gp_padd, gp_padl, gp_padr,
    gp_axislh, gp_axislv, gp_axisrh, gp_axisrv,
};
bool s_builtIn = false;
int32_t s_kind[kPadSlots] = {};        // 0 none, 2 extended
float s_previousStart[kPadSlots] = {};  // the start button's last raw value (its press is one frame)

// A zero-filled array of n floats, or null.
float* NewArray(int32_t n) { return n > 0 ? static_cast<float*>(MemAlloc(sizeof(float) * size_t(n), __FILE__, __LINE__, true)) : nullptr; }
// Resizes an array keeping its values; new entries are 0.
float* Resize(float* a, int32_t oldCount, int32_t n)
{
    float* b = NewArray(n);
    if (a && b)
        std::memcpy(b, a, sizeof(float) * size_t(oldCount < n ? oldCount : n));
    MemFree(a);
    return b;
}
// The slot of a pad in the table, or -1.
int32_t SlotOf(const CLGamePad* pad)
{
    for (int32_t i = 0; i < CLGamePad::msGamePadCount; i++)
        if (CLGamePad::ms_ppGamePads[i] == pad)
            return i;
    return -1;
}
// Posts the asynchronous system event of a connection change.
void PostConnection(int32_t slot, bool connected)
{
    const int map = AsyncMap_New();
    const char* type = connected ? "gamepad discovered" : "gamepad lost";
    AsyncMap_AddText(map, "event_type", type, std::strlen(type));
    AsyncMap_AddReal(map, "pad_index", slot);
    PostAsyncEvent(map, kEvAsyncSystem);
}
}  // namespace

// An empty pad.
CLGamePad::CLGamePad() = default;

// A pad with zeroed arrays.
CLGamePad::CLGamePad(int32_t b, int32_t a)
    : buttonCount(b), axisCount(a)
{
    previousButtons = NewArray(b);
    buttons = NewArray(b);
    axes = NewArray(a);
    previousAxes = NewArray(a);
    g_DebugConsole->Output("GAMEPAD: %d axis values (last) at 0x%x\n", a, unsigned(uintptr_t(previousAxes)));
}

// Frees the arrays.
CLGamePad::~CLGamePad()
{
    MemFree(previousButtons);
    MemFree(buttons);
    MemFree(axes);
    MemFree(previousAxes);
}

// Zeroes the arrays.
void CLGamePad::Clear()
{
    for (float* a : {previousButtons, buttons})
        if (a)
            std::memset(a, 0, sizeof(float) * size_t(buttonCount));
    for (float* a : {axes, previousAxes})
        if (a)
            std::memset(a, 0, sizeof(float) * size_t(axisCount));
}

// New counts, arrays resized.
void CLGamePad::UpdateCounts(int32_t b, int32_t a)
{
    if (b != buttonCount) {
        previousButtons = Resize(previousButtons, buttonCount, b);
        buttons = Resize(buttons, buttonCount, b);
    }
    if (a != axisCount) {
        axes = Resize(axes, axisCount, a);
        previousAxes = Resize(previousAxes, axisCount, a);
    }
    buttonCount = b;
    axisCount = a;
}

// Shifts the values and takes new ones.
void CLGamePad::Update(const float* b, const float* a)
{
    if (buttonCount > 0) {
        std::memcpy(previousButtons, buttons, sizeof(float) * size_t(buttonCount));
        std::memcpy(buttons, b, sizeof(float) * size_t(buttonCount));
    }
    if (axisCount > 0) {
        std::memcpy(previousAxes, axes, sizeof(float) * size_t(axisCount));
        std::memcpy(axes, a, sizeof(float) * size_t(axisCount));
    }
}

// The connection, announced when it changes.
void CLGamePad::SetConnected(bool c)
{
    if (c != connected) {
        connected = c;
        PostConnection(SlotOf(this), c);
    }
    if (!connected)
        Clear();
}

// The description.
void CLGamePad::SetDeviceId(const char* text)
{
    if (text && std::strncmp(text, description, sizeof description) != 0)
        std::snprintf(description, sizeof description, "%s", text);
}

int32_t CLGamePad::ButtonCount() const { return connected ? buttonCount : 0; }
int32_t CLGamePad::AxisCount() const { return connected ? axisCount : 0; }

// The half-axis value of a code.
float CLGamePad::GetButtonValueFromAxis(int32_t code, const float* a) const
{
    const int32_t i = code & ~(kPadHalfAxis | kPadNegative | kPadIgnored);
    if (!a || i < 0 || i >= axisCount)
        return 0.0f;
    const float v = a[i];
    if (code & kPadNegative)
        return v < -axisDeadZone ? std::fabs(v) : 0.0f;
    return v > -axisDeadZone ? v : 0.0f;
}

// A button code's value from the arrays.
bool CLGamePad::CodeValue(int32_t code, const float* b, const float* a, float* value) const
{
    *value = 0.0f;
    if (code < 0)
        return false;
    if (code & kPadHalfAxis) {
        const int32_t i = code & ~(kPadHalfAxis | kPadNegative | kPadIgnored);
        if (i >= axisCount)
            return false;
        *value = GetButtonValueFromAxis(code, a);
        return true;
    }
    if (code >= buttonCount || !b)
        return false;
    *value = b[code];
    return true;
}

bool CLGamePad::ButtonDown(int32_t code) const
{
    float v;
    return CodeValue(code, buttons, axes, &v) && v >= buttonThreshold;
}
bool CLGamePad::ButtonPressed(int32_t code) const
{
    float v, p;
    return CodeValue(code, buttons, axes, &v) && CodeValue(code, previousButtons, previousAxes, &p) &&
           v >= buttonThreshold && p < buttonThreshold;
}
bool CLGamePad::ButtonReleased(int32_t code) const
{
    float v, p;
    return CodeValue(code, buttons, axes, &v) && CodeValue(code, previousButtons, previousAxes, &p) &&
           v < buttonThreshold && p >= buttonThreshold;
}
float CLGamePad::ButtonValue(int32_t code) const
{
    float v;
    return CodeValue(code, buttons, axes, &v) ? v : 0.0f;
}

// An axis code's value with the dead zone.
float CLGamePad::AxisValue(int32_t code) const
{
    if (code < 0)
        return 0.0f;
    if (code & kPadHalfAxis) {
        const int32_t b = code & ~kPadHalfAxis;
        return b < buttonCount && buttons ? buttons[b] : 0.0f;
    }
    const int32_t a = code & ~kPadInverted;
    if (a >= axisCount || !axes)
        return 0.0f;
    const float v = axes[a];
    float r;
    if (axisDeadZone <= 0)
        r = v;
    else if (std::fabs(v) < axisDeadZone)
        r = 0.0f;
    else {
        const float s = v >= 0 ? 1.0f : -1.0f;
        r = axisDeadZone >= 1 ? s : s * (std::fabs(v) - axisDeadZone) / (1 - axisDeadZone);
    }
    return (code & kPadInverted) ? -r : r;
}

void CLGamePad::SetMotorSpeeds(float l, float r)
{
    leftMotor = l;
    rightMotor = r;
}
void CLGamePad::SetColour(int32_t) {}

// Resizes the table.
void CLGamePad::SetGamePadCount(int32_t n)
{
    g_OutputConsole->Output("Attempting to set gamepadcount to %d\n", n);
    if (n == msGamePadCount || n < 0)
        return;
    CLGamePad** t = n > 0 ? new CLGamePad*[size_t(n)]() : nullptr;
    for (int32_t i = 0; i < msGamePadCount; i++) {
        if (i < n)
            t[i] = ms_ppGamePads[i];
        else
            delete ms_ppGamePads[i];
    }
    delete[] ms_ppGamePads;
    ms_ppGamePads = t;
    msGamePadCount = n;
}

// The pad of a slot.
CLGamePad* Gamepad_Get(int32_t slot)
{
    return slot >= 0 && slot < CLGamePad::msGamePadCount ? CLGamePad::ms_ppGamePads[slot] : nullptr;
}

// Every pad disconnected.
void ForgetAllGamePads()
{
    for (int32_t i = 0; i < CLGamePad::msGamePadCount; i++)
        if (CLGamePad* p = CLGamePad::ms_ppGamePads[i])
            p->SetConnected(false);
}

// Announces the connected pads again.
void GamePadRestart()
{
    for (int32_t i = 0; i < CLGamePad::msGamePadCount; i++)
        if (CLGamePad* p = CLGamePad::ms_ppGamePads[i]; p && p->connected)
            PostConnection(i, true);
}

// ---- The built-in back end ----
// No external gamepad library on this platform: the built-in back end over SDL's controllers.
void LoadGamepadBackend()
{
    s_builtIn = true;
    if (!Platform_Pads_Open())
        g_OutputConsole->Output("Game controllers are not available: no gamepad will be found\n");
    CLGamePad::SetGamePadCount(kPadSlots);
    g_DebugConsole->Output("GamepadInitM\n");
    GamepadMapping_ToPlatform();  // the pads are read through the mapping database
    for (int32_t i = 0; i < kPadSlots; i++) {
        delete CLGamePad::ms_ppGamePads[i];
        CLGamePad::ms_ppGamePads[i] = new CLGamePad(kPadButtons, kPadAxes);
        CLGamePad::ms_ppGamePads[i]->SetConnected(false);
        s_kind[i] = 0;
        s_previousStart[i] = 0;
    }
}

// Polls the four slots.
void Gamepad_Update()
{
    if (!s_builtIn)
        return;
    Platform_Pads_Update();
    for (int32_t i = 0; i < kPadSlots && i < CLGamePad::msGamePadCount; i++) {
        CLGamePad* pad = CLGamePad::ms_ppGamePads[i];
        if (!pad)
            continue;
        PlatformPadState s;
        Platform_Pads_Read(i, &s);
        if (!s.connected) {
            s_kind[i] = 0;
            if (pad->connected) {
                pad->description[0] = 0;
                pad->SetConnected(false);
            }
            continue;
        }
        s_kind[i] = 2;
        pad->UpdateCounts(kPadButtons, kPadAxes);
        if (!pad->connected) {
            pad->SetDeviceId(s.name);
            pad->SetConnected(true);
        }
        // The platform's order: a b x y back guide start leftstick rightstick lsh rsh up down left right.
        const float* p = s.buttons;
        const float start = p[6];
        float b[kPadButtons] = {};
        b[0] = p[0], b[1] = p[1], b[2] = p[2], b[3] = p[3], b[4] = p[9], b[5] = p[10];
        b[6] = start >= 0.5f && s_previousStart[i] < 0.5f ? 1.0f : 0.0f;  // a press shows for one frame
        b[7] = p[11], b[8] = p[12], b[9] = p[13], b[10] = p[14];
        for (int k = 0; k < 4; k++)
            b[11 + k] = p[k] >= 0.5f ? 1.0f : 0.0f;
        b[15] = p[9] >= 0.5f ? 1.0f : 0.0f, b[16] = p[10] >= 0.5f ? 1.0f : 0.0f;
        for (int k = 0; k < 4; k++)
            b[17 + k] = p[11 + k] >= 0.5f ? 1.0f : 0.0f;
        b[21] = s.axes[4], b[22] = s.axes[5];
        b[23] = p[4], b[24] = p[7], b[25] = p[8], b[26] = p[5];
        s_previousStart[i] = start;
        const float a[kPadAxes] = {s.axes[0], s.axes[1], s.axes[2], s.axes[3]};  // y already grows downwards
        pad->Update(b, a);
    }
}

// Shut-down: every pad deleted.
void Gamepad_Quit()
{
    for (int32_t i = 0; i < CLGamePad::msGamePadCount; i++)
        delete CLGamePad::ms_ppGamePads[i];
    delete[] CLGamePad::ms_ppGamePads;
    CLGamePad::ms_ppGamePads = nullptr;
    CLGamePad::msGamePadCount = 0;
    s_builtIn = false;
    Platform_Pads_Close();
    g_DebugConsole->Output("GamepadQuitM\n");
}

bool Gamepad_IsSupported() { return true; }

// A gp_ button constant to a pad code; codes below 0x8000 pass unchanged.
int32_t Gamepad_TranslateButton(int32_t slot, int32_t code)
{
    if (code < 0x8000)
        return code;
    if (slot < 0 || slot >= kPadSlots || s_kind[slot] == 0)
        return -1;
    switch (code) {
    case gp_face1: case gp_face2: case gp_face3: case gp_face4: return 11 + (code - gp_face1);
    case gp_shoulderl: return 15;
    case gp_shoulderr: return 16;
    case gp_shoulderlb: return 21;
    case gp_shoulderrb: return 22;
    case gp_start: return 6;
    case gp_padu: case gp_padd: case gp_padl: case gp_padr: return 17 + (code - gp_padu);
    case gp_select: return 23;
    case gp_stickl: return 24;
    case gp_stickr: return 25;
    default: return -1;
    }
}

// A gp_ axis constant to a pad code.
int32_t Gamepad_TranslateAxis(int32_t slot, int32_t code)
{
    if (code < 0x8000)
        return code;
    if (slot < 0 || slot >= kPadSlots || s_kind[slot] != 2)
        return -1;
    if (code >= gp_axislh && code <= gp_axisrv)
        return code - gp_axislh;
    return -1;
}

// The devices a mapping now makes gamepads.
void Gamepad_AttachMappedDevices()
{
    if (!s_builtIn)
        return;
    for (int32_t i = 0; i < Platform_Pads_DeviceCount(); i++)
        Platform_Pads_Attach(i, kPadSlots);
}

// A controller plugged in: opened into the first free slot (the next poll connects it).
void Gamepad_OnDeviceAdded(int32_t deviceIndex)
{
    if (s_builtIn)
        Platform_Pads_Attach(deviceIndex, kPadSlots);
}

// A controller removed: its slot closed (the next poll disconnects it).
void Gamepad_OnDeviceRemoved(int32_t instanceId)
{
    if (s_builtIn)
        Platform_Pads_Detach(instanceId);
}
