// input/gamepad.h: the pad table (CLGamePad: current and previous button and axis values, the
// connection with its asynchronous "gamepad discovered" / "gamepad lost" events, threshold and
// dead zone), the built-in back end over the platform's game controllers (four slots, polled
// once per frame) and the translation of the gp_ constants to pad codes.
#pragma once
#include <cstdint>

// Pad codes: bit 0x1000 = half axis as a button (0x2000 the negative half; 0x4000 ignored);
// bit 0x8000 on an axis code = inverted.
constexpr int32_t kPadHalfAxis = 0x1000, kPadNegative = 0x2000, kPadIgnored = 0x4000, kPadInverted = 0x8000;
// The built-in back end's slots, buttons and axes.
constexpr int32_t kPadSlots = 4, kPadButtons = 27, kPadAxes = 4;

class CLGamePad {
public:
    CLGamePad();
    CLGamePad(int32_t buttons, int32_t axes);
    ~CLGamePad();
    CLGamePad(const CLGamePad&) = delete;
    CLGamePad& operator=(const CLGamePad&) = delete;

    void Clear();
    void UpdateCounts(int32_t buttons, int32_t axes);
    // previous := current; current := the given values.
    void Update(const float* buttons, const float* axes);
    // A change posts the asynchronous event; disconnected pads read zero.
    void SetConnected(bool connected);
    void SetDeviceId(const char* text);
    int32_t ButtonCount() const;
    int32_t AxisCount() const;
    bool ButtonDown(int32_t code) const;
    bool ButtonPressed(int32_t code) const;
    bool ButtonReleased(int32_t code) const;
    float ButtonValue(int32_t code) const;
    // The half-axis value of a code from an axis array (0 for an axis that does not exist).
    float GetButtonValueFromAxis(int32_t code, const float* axes) const;
    float AxisValue(int32_t code) const;
    void SetMotorSpeeds(float left, float right);
    void SetColour(int32_t colour);

    // The pad table.
    static void SetGamePadCount(int32_t n);
    static int32_t msGamePadCount;
    static CLGamePad** ms_ppGamePads;

    bool connected = false;
    int32_t buttonCount = 0, axisCount = 0;
    float* previousButtons = nullptr;
    float* buttons = nullptr;
    float* axes = nullptr;
    float* previousAxes = nullptr;
    float buttonThreshold = 0.5f;
    float axisDeadZone = 0.0f;
    float leftMotor = 0.0f, rightMotor = 0.0f;
    char description[512] = {};

private:
    // The value of a button code from the given arrays; false when the code names nothing.
    bool CodeValue(int32_t code, const float* b, const float* a, float* value) const;
};

// The pad of a slot, or null.
CLGamePad* Gamepad_Get(int32_t slot);
// Every pad disconnected; "gamepad discovered" again for every connected pad (a restart).
void ForgetAllGamePads();
void GamePadRestart();

// The back end: four pads of 27 buttons and 4 axes over the platform's controllers.
void LoadGamepadBackend();
void Gamepad_Update();
void Gamepad_Quit();
bool Gamepad_IsSupported();
int32_t Gamepad_TranslateButton(int32_t slot, int32_t code);
int32_t Gamepad_TranslateAxis(int32_t slot, int32_t code);
// Opens every device the controller system now has a mapping for into a free slot (after
// mappings were added; nothing before the back end is loaded).
void Gamepad_AttachMappedDevices();
// Platform controller hot-plug (a device index; an instance id).
void Gamepad_OnDeviceAdded(int32_t deviceIndex);
void Gamepad_OnDeviceRemoved(int32_t instanceId);
