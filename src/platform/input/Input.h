#pragma once

#include <string>
#include <vector>

#include "platform/object/Math.h"

namespace kerbside {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen. Positions are pixels with (0, 0) at the bottom left.
struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};
    Vector2 deltaPosition{0.0f};
    float deltaTime = 0.0f;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

enum class KeyCode {
    None,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    UpArrow,
    DownArrow,
    RightArrow,
    LeftArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    LeftStick,
    RightStick,
    Count
};

// The input of the current frame. Devices (the window, tests) feed events at any time; they
// take effect at the start of the next frame, so a frame reads one consistent state. A touch
// that begins and ends between two frames is seen as Began in one frame and Ended in the next.
class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    // Whether the device has a real touch screen (the mouse also makes touches on desktop).
    static bool touchSupported();

    // Gravity in g along the device's axes: flat face up is (0, 0, -1); tilting the top of a
    // landscape phone to the right gives positive x. From a sensor, else a gamepad's left stick.
    static Vector3 acceleration();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    // -1..1 from the arrow keys (and WASD) and the gamepad's left stick: "Horizontal", "Vertical".
    static float GetAxis(const std::string& name);

    static Vector2 mousePosition();
    // Whether a mouse has been used at all (touch-only devices have none).
    static bool mousePresent();
    static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mouseScrollDelta();

    static bool gamepadConnected();
    static float GetGamepadAxis(GamepadAxis axis);  // sticks -1..1 (y down), triggers 0..1
    // The axis as the frame before saw it, to tell when a trigger crossed a point.
    static float GetGamepadAxisBefore(GamepadAxis axis);
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);

    // Event feeding, for the window and for tests.
    static void InjectTouch(int fingerId, TouchPhase phase, const Vector2& position);
    static void InjectKey(KeyCode key, bool down);
    static void InjectMouseButton(int button, bool down, const Vector2& position);
    static void InjectMouseMove(const Vector2& position);
    // One wheel step: a short two-finger pinch around `position` (up spreads the fingers).
    static void InjectMouseWheel(float steps, const Vector2& position);
    static void InjectGamepadAxis(GamepadAxis axis, float value);
    static void InjectGamepadButton(GamepadButton button, bool down);
    static void SetGamepadConnected(bool connected);
    static void SetSensorAcceleration(const Vector3& g);
    static void ClearSensor();
    static void SetTouchSupported(bool supported);
    // Forgets all state and pending events (tests, and the window losing focus).
    static void Reset();
    // Applies pending events if a new frame began; every read calls it.
    static void Sync();

    // Finger id of the touch the mouse's left button makes.
    static constexpr int kMouseFingerId = 0;
};

}  // namespace kerbside
