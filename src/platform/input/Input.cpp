/*
 * Turns injected device events into a per-frame picture of touches, keys, mouse and gamepad. The
 * Inject functions only queue events; the first synchronising query in a new frame runs NewFrame,
 * which clears the one-frame flags and applies the queue, so later queries in that frame agree.
 * Events that must wait go back in the queue for the next step. The connection, sensor and
 * touch-support setters bypass the queue and act at once. All of it shares one State, with no
 * locking.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace kerbside {
namespace {

enum class EventKind { Touch, Key, MouseButton, MouseMove, Wheel, PadAxis, PadButton };

// One flat record for all kinds of event; kind decides which of the other fields are read.
struct Event {
    EventKind kind;
    int id = 0;  // finger, key, button or axis
    TouchPhase phase = TouchPhase::Began;
    bool down = false;
    Vector2 position{0.0f};
    float value = 0.0f;
    int frameDelay = 0;  // the wheel's pinch spreads over a few frames
};

constexpr int kKeys = static_cast<int>(KeyCode::Count);
constexpr int kPadButtons = static_cast<int>(GamepadButton::Count);
constexpr int kPadAxes = static_cast<int>(GamepadAxis::Count);
constexpr int kPinchFingerBase = 1000;
constexpr float kPinchSpread = 120.0f;  // pixels from the centre to each finger
constexpr float kPinchStep = 30.0f;     // pixels of spread per wheel step

struct State {
    // Touches stay in order of arrival, and ended ones are kept until the next NewFrame so their
    // last phase can be seen.
    std::vector<Touch> touches;
    std::vector<Event> pending;
    // key holds the level, while keyDown and keyUp mark changes made in the current frame only.
    // The mouse and pad arrays follow the same pattern.
    std::array<bool, kKeys> key{}, keyDown{}, keyUp{};
    std::array<bool, 3> mouse{}, mouseDown{}, mouseUp{};
    Vector2 mousePosition{0.0f};
    // Set by the first mouse button or move event and kept until Reset; the wheel alone does not
    // set it.
    bool mouseSeen = false;
    Vector2 scroll{0.0f};
    // axesBefore is the copy taken before the current frame's events were applied.
    std::array<float, kPadAxes> axes{}, axesBefore{};
    std::array<bool, kPadButtons> pad{}, padDown{};
    bool padConnected = false;
    std::optional<Vector3> sensor;
    bool touchSupported = false;
    // Starts at -1, which differs from the 0 used when there is no engine, so the first query
    // still runs NewFrame.
    int lastFrame = -1;
    // Feeding side: whether the left button is down as far as injected events go.
    bool leftHeldFed = false;
    int pinchSerial = 0;
};

State& S() {
    static State state;
    return state;
}

int CurrentFrame() {
    return Engine::HasCurrent() ? Time::frameCount() : 0;
}

// The pointer goes into the touches vector, so it must not be used after a touch is added or
// erased.
Touch* FindTouch(int fingerId) {
    for (Touch& t : S().touches) {
        if (t.fingerId == fingerId) {
            return &t;
        }
    }
    return nullptr;
}

// Applies one touch event; false when it must wait for the next frame so that every phase
// is seen for at least one frame.
bool ApplyTouch(const Event& e) {
    Touch* t = FindTouch(e.id);
    switch (e.phase) {
        case TouchPhase::Began:
            // The finger lifted in this same frame. Its new press waits until NewFrame has erased
            // the old touch, otherwise the end would be overwritten unseen.
            if (t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)) {
                return false;
            }
            // A second Began for a finger already down only moves it and leaves phase and delta
            // alone.
            if (t) {
                t->position = e.position;
                return true;
            }
            S().touches.push_back(
                Touch{e.id, e.position, Vector2(0.0f), 0.0f, TouchPhase::Began, 1});
            return true;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // An event for a finger that is not down counts as handled, so it is dropped rather
            // than queued forever.
            if (!t) {
                return true;
            }
            if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
                return false;
            }
            // Deltas add up, so several moves in one frame report their total: 3 pixels then 4
            // give 7.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            // A touch that began this frame keeps Began even if it also moved, so readers do not
            // miss the start.
            if (t->phase != TouchPhase::Began) {
                t->phase = TouchPhase::Moved;
            }
            return true;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (!t) {
                return true;
            }
            // A tap pressed and released between two frames is stretched: Began shows in the
            // first, Ended in the second, and the touch is gone in the third.
            if (t->phase == TouchPhase::Began) {
                return false;
            }
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            t->phase = e.phase;
            return true;
    }
    return true;
}

// Advances the state by one step. The order matters: finished touches leave and the one-frame
// flags are cleared before the queue is applied, so what remains set afterwards comes from this
// step alone.
void NewFrame() {
    State& s = S();
    auto& touches = s.touches;
    touches.erase(std::remove_if(touches.begin(), touches.end(),
                                 [](const Touch& t) {
                                     return t.phase == TouchPhase::Ended ||
                                            t.phase == TouchPhase::Canceled;
                                 }),
                  touches.end());
    float dt = Engine::HasCurrent() ? Time::unscaledDeltaTime() : 0.0f;
    // Surviving touches count as Stationary until an event in this step says otherwise.
    for (Touch& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
        t.deltaTime = dt;
    }
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    s.padDown.fill(false);
    // Must come before the events are applied, or both copies would hold the new values.
    s.axesBefore = s.axes;
    s.scroll = Vector2(0.0f);

    std::vector<Event> events;
    // Swapping empties the queue first, so events pushed back below wait for the next step instead
    // of being handled again in this loop.
    events.swap(s.pending);
    std::vector<int> waitingFingers;
    for (Event& e : events) {
        // The delay counts NewFrame runs. Delays of 0, 1 and 2 queued together take effect in
        // three successive steps.
        if (e.frameDelay > 0) {
            --e.frameDelay;
            s.pending.push_back(e);
            continue;
        }
        switch (e.kind) {
            case EventKind::Touch: {
                // Once one event of a finger has to wait, its later ones wait too. Otherwise a
                // later event could overtake it and the finger's phases would arrive out of order.
                bool waiting = std::find(waitingFingers.begin(), waitingFingers.end(), e.id) !=
                               waitingFingers.end();
                if (waiting || !ApplyTouch(e)) {
                    waitingFingers.push_back(e.id);
                    s.pending.push_back(e);
                }
                break;
            }
            case EventKind::Key:
                // Only a change of level sets a flag, so repeated down events from a held key do
                // not count as new presses. A press and release in one step set both flags and
                // leave the key up.
                if (e.down && !s.key[e.id]) {
                    s.keyDown[e.id] = true;
                } else if (!e.down && s.key[e.id]) {
                    s.keyUp[e.id] = true;
                }
                s.key[e.id] = e.down;
                break;
            case EventKind::MouseButton:
                // Buttons beyond the first three are ignored, but their events still update the
                // pointer position.
                if (e.id >= 0 && e.id < 3) {
                    if (e.down && !s.mouse[e.id]) {
                        s.mouseDown[e.id] = true;
                    } else if (!e.down && s.mouse[e.id]) {
                        s.mouseUp[e.id] = true;
                    }
                    s.mouse[e.id] = e.down;
                }
                s.mousePosition = e.position;
                s.mouseSeen = true;
                break;
            case EventKind::MouseMove:
                s.mousePosition = e.position;
                s.mouseSeen = true;
                break;
            case EventKind::Wheel:
                // Wheel events in the same step add up, whereas an axis keeps just the last value
                // it was given.
                s.scroll.y += e.value;
                break;
            case EventKind::PadAxis:
                s.axes[e.id] = e.value;
                break;
            case EventKind::PadButton:
                if (e.down && !s.pad[e.id]) {
                    s.padDown[e.id] = true;
                }
                s.pad[e.id] = e.down;
                break;
        }
    }
}

void Push(Event e) {
    S().pending.push_back(e);
}

// Maps any code outside the table to 0. InjectKey refuses index 0, so that entry is never pressed
// and reads as up.
int KeyIndex(KeyCode key) {
    int k = static_cast<int>(key);
    return (k > 0 && k < kKeys) ? k : 0;
}

}  // namespace

// Runs NewFrame at most once per frame number. If nobody asks for a while, events simply stay
// queued until the next query. Without an engine the number stays 0, so the queue is applied once
// and not again until Reset.
void Input::Sync() {
    int frame = CurrentFrame();
    if (frame == S().lastFrame) {
        return;
    }
    S().lastFrame = frame;
    NewFrame();
}

int Input::touchCount() {
    Sync();
    return static_cast<int>(S().touches.size());
}

// The index is a place in the list, not a finger id, and it can shift when an earlier touch is
// erased. Outside the list a default Touch is returned.
Touch Input::GetTouch(int index) {
    Sync();
    const auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) {
        return Touch{};
    }
    return t[index];
}

// Refers to the live list, which the first query of a later frame rewrites; copy it to keep a
// frame's touches.
const std::vector<Touch>& Input::touches() {
    Sync();
    return S().touches;
}

bool Input::touchSupported() {
    // No Sync here, because this flag is set directly and never passes through the queue.
    return S().touchSupported;
}

Vector3 Input::acceleration() {
    Sync();
    const State& s = S();
    // A sensor reading wins over the gamepad, and without either the result is a constant vector
    // along -z.
    if (s.sensor) {
        return *s.sensor;
    }
    if (s.padConnected) {
        float x = s.axes[static_cast<int>(GamepadAxis::LeftX)];
        float y = -s.axes[static_cast<int>(GamepadAxis::LeftY)];
        // Picks z so the vector has length 1: x = 0.6 and y = 0 give z = -0.8. A stick pushed into
        // a corner can exceed length 1, so the root is held at 0 to avoid an invalid number.
        float z = -std::sqrt(std::max(0.0f, 1.0f - x * x - y * y));
        return Vector3(x, y, z);
    }
    return Vector3(0.0f, 0.0f, -1.0f);
}

bool Input::GetKey(KeyCode key) {
    Sync();
    int k = KeyIndex(key);
    return k && S().key[k];
}

bool Input::GetKeyDown(KeyCode key) {
    Sync();
    int k = KeyIndex(key);
    return k && S().keyDown[k];
}

bool Input::GetKeyUp(KeyCode key) {
    Sync();
    int k = KeyIndex(key);
    return k && S().keyUp[k];
}

bool Input::anyKey() {
    Sync();
    const State& s = S();
    // Counts held keys and mouse buttons; gamepad buttons and touches are left out.
    return std::any_of(s.key.begin(), s.key.end(), [](bool b) { return b; }) ||
           std::any_of(s.mouse.begin(), s.mouse.end(), [](bool b) { return b; });
}

float Input::GetAxis(const std::string& name) {
    Sync();
    const State& s = S();
    auto held = [&](KeyCode k) { return s.key[KeyIndex(k)] ? 1.0f : 0.0f; };
    float keys = 0.0f;
    float stick = 0.0f;
    if (name == "Horizontal") {
        // Taking the larger of the two keys keeps D and the right arrow together at 1, and holding
        // opposite directions gives 0.
        keys = std::max(held(KeyCode::RightArrow), held(KeyCode::D)) -
               std::max(held(KeyCode::LeftArrow), held(KeyCode::A));
        stick = s.axes[static_cast<int>(GamepadAxis::LeftX)];
    } else if (name == "Vertical") {
        keys = std::max(held(KeyCode::UpArrow), held(KeyCode::W)) -
               std::max(held(KeyCode::DownArrow), held(KeyCode::S));
        // The axis is negated so that a negative raw value acts like the up key.
        stick = -s.axes[static_cast<int>(GamepadAxis::LeftY)];
    } else {
        return 0.0f;
    }
    // Small stick values are cut to 0, but the rest is not rescaled, so the output jumps from 0 to
    // 0.15 at the edge.
    if (std::abs(stick) < 0.15f) {
        stick = 0.0f;
    }
    // Keys and stick add up before clamping: left held with the stick at 0.4 gives -0.6, and right
    // held with 0.5 gives 1.
    return Mathf::Clamp(keys + stick, -1.0f, 1.0f);
}

Vector2 Input::mousePosition() {
    Sync();
    return S().mousePosition;
}

bool Input::mousePresent() {
    Sync();
    return S().mouseSeen;
}

bool Input::GetMouseButton(int button) {
    Sync();
    return button >= 0 && button < 3 && S().mouse[button];
}

bool Input::GetMouseButtonDown(int button) {
    Sync();
    return button >= 0 && button < 3 && S().mouseDown[button];
}

bool Input::GetMouseButtonUp(int button) {
    Sync();
    return button >= 0 && button < 3 && S().mouseUp[button];
}

Vector2 Input::mouseScrollDelta() {
    Sync();
    return S().scroll;
}

bool Input::gamepadConnected() {
    return S().padConnected;
}

float Input::GetGamepadAxis(GamepadAxis axis) {
    Sync();
    int a = static_cast<int>(axis);
    return (a >= 0 && a < kPadAxes) ? S().axes[a] : 0.0f;
}

// Comparing this with GetGamepadAxis shows whether the stick crossed a threshold in this frame.
float Input::GetGamepadAxisBefore(GamepadAxis axis) {
    Sync();
    int a = static_cast<int>(axis);
    return (a >= 0 && a < kPadAxes) ? S().axesBefore[a] : 0.0f;
}

bool Input::GetGamepadButton(GamepadButton button) {
    Sync();
    int b = static_cast<int>(button);
    return b >= 0 && b < kPadButtons && S().pad[b];
}

bool Input::GetGamepadButtonDown(GamepadButton button) {
    Sync();
    int b = static_cast<int>(button);
    return b >= 0 && b < kPadButtons && S().padDown[b];
}

void Input::InjectTouch(int fingerId, TouchPhase phase, const Vector2& position) {
    Event e{EventKind::Touch};
    e.id = fingerId;
    e.phase = phase;
    e.position = position;
    Push(e);
}

void Input::InjectKey(KeyCode key, bool down) {
    // NewFrame indexes the key arrays without a check, so bad codes are stopped here. The gamepad
    // functions below do the same for their arrays.
    int k = KeyIndex(key);
    if (!k) {
        return;
    }
    Event e{EventKind::Key};
    e.id = k;
    e.down = down;
    Push(e);
}

void Input::InjectMouseButton(int button, bool down, const Vector2& position) {
    Event e{EventKind::MouseButton};
    e.id = button;
    e.down = down;
    e.position = position;
    Push(e);
    // On desktop the left button is a finger.
    if (button == 0 && down != S().leftHeldFed) {
        // Tracked while feeding because the state array does not change until the next NewFrame.
        // Moves injected right after the press can then already drive the finger, and a repeated
        // press does not begin it twice.
        S().leftHeldFed = down;
        InjectTouch(kMouseFingerId, down ? TouchPhase::Began : TouchPhase::Ended, position);
    }
}

void Input::InjectMouseMove(const Vector2& position) {
    Event e{EventKind::MouseMove};
    e.position = position;
    Push(e);
    if (S().leftHeldFed) {
        InjectTouch(kMouseFingerId, TouchPhase::Moved, position);
    }
}

// A wheel step is reported twice: as scroll, and as two fingers that press, spread or close, and
// lift over three steps.
void Input::InjectMouseWheel(float steps, const Vector2& position) {
    Event wheel{EventKind::Wheel};
    wheel.value = steps;
    Push(wheel);
    // Takes a new pair of ids for each call, from 1000 and 1001 up to 1030 and 1031, so quick
    // successive wheel steps do not collide with a pinch still in progress.
    int base = kPinchFingerBase + 2 * (S().pinchSerial++ % 16);
    // One step up spreads each finger from 120 to 150 pixels, one step down closes it to 90. The
    // floor of 10 keeps the fingers from meeting or crossing: four steps down would give 0.
    float spread = std::max(kPinchSpread + steps * kPinchStep, 10.0f);
    for (int finger = 0; finger < 2; ++finger) {
        float side = finger == 0 ? -1.0f : 1.0f;
        Event e{EventKind::Touch};
        e.id = base + finger;
        e.phase = TouchPhase::Began;
        e.position = position + Vector2(side * kPinchSpread, 0.0f);
        Push(e);
        // The same record is changed and queued again, so Ended keeps the final position. Each
        // finger's events must be queued in this order.
        e.phase = TouchPhase::Moved;
        e.position = position + Vector2(side * spread, 0.0f);
        e.frameDelay = 1;
        Push(e);
        e.phase = TouchPhase::Ended;
        e.frameDelay = 2;
        Push(e);
    }
}

void Input::InjectGamepadAxis(GamepadAxis axis, float value) {
    int a = static_cast<int>(axis);
    if (a < 0 || a >= kPadAxes) {
        return;
    }
    Event e{EventKind::PadAxis};
    e.id = a;
    e.value = value;
    Push(e);
}

void Input::InjectGamepadButton(GamepadButton button, bool down) {
    int b = static_cast<int>(button);
    if (b < 0 || b >= kPadButtons) {
        return;
    }
    Event e{EventKind::PadButton};
    e.id = b;
    e.down = down;
    Push(e);
}

void Input::SetGamepadConnected(bool connected) {
    S().padConnected = connected;
    // Levels are zeroed directly, without queued events. The axesBefore copy keeps the old values
    // until the next NewFrame.
    if (!connected) {
        S().axes.fill(0.0f);
        S().pad.fill(false);
    }
}

void Input::SetSensorAcceleration(const Vector3& g) {
    S().sensor = g;
}

void Input::ClearSensor() {
    S().sensor.reset();
}

void Input::SetTouchSupported(bool supported) {
    S().touchSupported = supported;
}

void Input::Reset() {
    // Also discards queued events, the sensor reading and the connection and touch-support flags,
    // and sets lastFrame back so the next query runs NewFrame even within the same frame.
    S() = State{};
}

}  // namespace kerbside
