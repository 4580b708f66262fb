#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/input/Input.h"

namespace kerbside {

class PrefsStore;

// The driving actions a key and a gamepad input are bound to, in the order the settings list
// them.
enum class DriveAction {
    Accelerate,
    Brake,
    SteerLeft,
    SteerRight,
    Direction,
    Camera,
    LeftIndicator,
    RightIndicator,
    Hazard,
    Headlights,
    Horn,
    Doors,
    Pause,
    Count
};
inline constexpr int kDriveActionCount = static_cast<int>(DriveAction::Count);

// A gamepad input: one of its buttons (the same order as GamepadButton), or a trigger pressed
// past kTriggerPress.
enum class PadInput {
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
    LeftTrigger,
    RightTrigger,
    None,
    Count
};

struct Binding {
    KeyCode key = KeyCode::None;
    PadInput pad = PadInput::None;

    bool operator==(const Binding&) const = default;
};

// One key and one gamepad input per action; no key or pad input serves two actions.
class ControlBindings {
public:
    static ControlBindings Defaults();

    const Binding& operator[](DriveAction action) const;
    // The action other than `except` that `key` (or `pad`) drives, if any.
    std::optional<DriveAction> KeyHolder(KeyCode key, DriveAction except) const;
    std::optional<DriveAction> PadHolder(PadInput pad, DriveAction except) const;
    // Binds unless another action holds the input; then nothing changes and that action is
    // returned. Esc cannot be bound: it always goes back.
    std::optional<DriveAction> BindKey(DriveAction action, KeyCode key);
    std::optional<DriveAction> BindPad(DriveAction action, PadInput pad);

    bool operator==(const ControlBindings&) const = default;

private:
    friend ControlBindings ReadControlBindings(const PrefsStore& store);

    std::array<Binding, kDriveActionCount> bindings_{};
};

// A trigger pressed past this share counts as held.
inline constexpr float kTriggerPress = 0.25f;

// The action's name as the settings show it ("Hazard lights").
const char* ActionTitle(DriveAction action);
std::string KeyTitle(KeyCode key);   // "Up", "Left Shift", "7"
std::string PadTitle(PadInput pad);  // "RT", "D-pad left"

// Reads each action's key and pad input from its own keys ("Bind_Key_Horn", "Bind_Pad_Horn").
// A missing one takes its default; an unknown name, a value of another kind or Esc takes its
// default with a warning. An input stored for two actions stays with the one whose default
// it is (else the first listed) and the other takes its default, or stays unbound when that
// is taken too. The stored rows stay as they are.
ControlBindings ReadControlBindings(const PrefsStore& store);
// Writes one action's key and pad input.
void WriteBinding(PrefsStore& store, const ControlBindings& bindings, DriveAction action);
void WriteControlBindings(PrefsStore& store, const ControlBindings& bindings);

// The bindings of this run: read once at start, then changed by the settings.
ControlBindings& CurrentBindings();

// The devices through the current bindings: held now, and pressed in this frame.
bool ActionHeld(DriveAction action);
bool ActionPressed(DriveAction action);
bool PadHeld(PadInput pad);
bool PadPressed(PadInput pad);

}  // namespace kerbside
