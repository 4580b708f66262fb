/*
 * Ties each driving action to one key and one gamepad input and tells whether an action is held or
 * pressed. ReadControlBindings starts from the defaults table, lays the stored names over it and
 * settles clashes before it fills a ControlBindings; later BindKey and BindPad refuse an input
 * that another action holds, so the set stays free of duplicates. ActionHeld and ActionPressed
 * look into the shared set of CurrentBindings on every call, so a change there counts from the
 * next query. The action and pad tables are indexed by enum value, so their rows must follow the
 * enum order.
 */
#include "core/ControlBindings.h"

#include <vector>

#include <spdlog/spdlog.h>

#include "core/PrefKeys.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kerbside {
namespace {

// PadHeld and PadPressed cast a PadInput straight to a GamepadButton. These two checks pin the
// last button and the first trigger, so a button added to only one of the enums stops the build;
// two buttons swapped in the middle would still pass.
static_assert(static_cast<int>(PadInput::RightStick) ==
              static_cast<int>(GamepadButton::RightStick));
static_assert(static_cast<int>(PadInput::LeftTrigger) == static_cast<int>(GamepadButton::Count));

constexpr int kKeyCount = static_cast<int>(KeyCode::Count);
constexpr int kPadCount = static_cast<int>(PadInput::Count);

struct ActionInfo {
    const char* id;  // in the stored keys
    const char* title;
    Binding defaults;
};

// Row n belongs to the action with value n. A forgotten row would still compile, with null texts,
// because the array size is fixed. No two rows share a key or a pad input, and ResolveClashes
// counts on that.
const ActionInfo kActions[kDriveActionCount] = {
    {"Accelerate", "Accelerate", {KeyCode::UpArrow, PadInput::RightTrigger}},
    {"Brake", "Brake", {KeyCode::DownArrow, PadInput::LeftTrigger}},
    {"SteerLeft", "Steer left", {KeyCode::LeftArrow, PadInput::DPadLeft}},
    {"SteerRight", "Steer right", {KeyCode::RightArrow, PadInput::DPadRight}},
    {"Direction", "Forward / reverse", {KeyCode::R, PadInput::X}},
    {"Camera", "Camera", {KeyCode::C, PadInput::Y}},
    {"LeftIndicator", "Left indicator", {KeyCode::Q, PadInput::LeftShoulder}},
    {"RightIndicator", "Right indicator", {KeyCode::E, PadInput::RightShoulder}},
    {"Hazard", "Hazard lights", {KeyCode::Z, PadInput::DPadDown}},
    {"Headlights", "Headlights", {KeyCode::L, PadInput::DPadUp}},
    {"Horn", "Horn", {KeyCode::H, PadInput::B}},
    {"Doors", "Doors", {KeyCode::O, PadInput::Back}},
    {"Pause", "Pause", {KeyCode::Escape, PadInput::Start}},
};

const ActionInfo& Info(DriveAction action) {
    return kActions[static_cast<int>(action)];
}

// Stored and shown names of the keys that are not a letter, a digit or a function key.
struct KeyNames {
    KeyCode key;
    // KeyFromId compares this text with the saved rows, so a changed name turns saved bindings
    // into unknown ones that fall back to their defaults. The shown name can change freely.
    const char* stored;
    const char* shown;
};
const KeyNames kNamedKeys[] = {
    {KeyCode::None, "None", "-"},
    {KeyCode::Backspace, "Backspace", "Backspace"},
    {KeyCode::Tab, "Tab", "Tab"},
    {KeyCode::Return, "Return", "Enter"},
    {KeyCode::Escape, "Escape", "Esc"},
    {KeyCode::Space, "Space", "Space"},
    {KeyCode::UpArrow, "UpArrow", "Up"},
    {KeyCode::DownArrow, "DownArrow", "Down"},
    {KeyCode::RightArrow, "RightArrow", "Right"},
    {KeyCode::LeftArrow, "LeftArrow", "Left"},
    {KeyCode::LeftShift, "LeftShift", "Left Shift"},
    {KeyCode::RightShift, "RightShift", "Right Shift"},
    {KeyCode::LeftControl, "LeftControl", "Left Ctrl"},
    {KeyCode::RightControl, "RightControl", "Right Ctrl"},
    {KeyCode::LeftAlt, "LeftAlt", "Left Alt"},
    {KeyCode::RightAlt, "RightAlt", "Right Alt"},
};

// The stored name of a key: the names above, "A".."Z", "Alpha0".."Alpha9", "F1".."F12".
std::string KeyId(KeyCode key, bool shown) {
    for (const KeyNames& k : kNamedKeys) {
        if (k.key == key) {
            return shown ? k.shown : k.stored;
        }
    }
    const int k = static_cast<int>(key);
    if (key >= KeyCode::A && key <= KeyCode::Z) {
        // The offset from A picks the letter, so the key codes of the letters must run without
        // gaps; the digits and function keys below need the same.
        return std::string(1, static_cast<char>('A' + (k - static_cast<int>(KeyCode::A))));
    }
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9) {
        // Alpha7 has offset 7: it is shown as "7" and stored as "Alpha7".
        const std::string digit = std::to_string(k - static_cast<int>(KeyCode::Alpha0));
        return shown ? digit : "Alpha" + digit;
    }
    if (key >= KeyCode::F1 && key <= KeyCode::F12) {
        // F1 has offset 0, hence the added one.
        return "F" + std::to_string(k - static_cast<int>(KeyCode::F1) + 1);
    }
    // A key with no name here gets the text of an unbound one, so a stored row cannot tell the two
    // apart.
    return "None";
}

// Searches by running KeyId over the key codes, so reading follows any change in how names are
// written and needs no second table.
std::optional<KeyCode> KeyFromId(const std::string& id) {
    for (int k = 0; k < kKeyCount; ++k) {
        if (KeyId(static_cast<KeyCode>(k), false) == id) {
            return static_cast<KeyCode>(k);
        }
    }
    return std::nullopt;
}

struct PadNames {
    const char* stored;
    const char* shown;
};
// Indexed by PadInput value, with a row for None as well. The stored names are bound to the saved
// rows just as those of the keys are.
const PadNames kPadNames[kPadCount] = {
    {"A", "A"},
    {"B", "B"},
    {"X", "X"},
    {"Y", "Y"},
    {"Back", "Back"},
    {"Start", "Start"},
    {"LeftShoulder", "LB"},
    {"RightShoulder", "RB"},
    {"DPadUp", "D-pad up"},
    {"DPadDown", "D-pad down"},
    {"DPadLeft", "D-pad left"},
    {"DPadRight", "D-pad right"},
    {"LeftStick", "L stick"},
    {"RightStick", "R stick"},
    {"LeftTrigger", "LT"},
    {"RightTrigger", "RT"},
    {"None", "-"},
};

std::optional<PadInput> PadFromId(const std::string& id) {
    for (int p = 0; p < kPadCount; ++p) {
        if (id == kPadNames[p].stored) {
            return static_cast<PadInput>(p);
        }
    }
    return std::nullopt;
}

std::string KeyKey(DriveAction action) {
    return keys::BindKey(Info(action).id);
}

std::string PadKey(DriveAction action) {
    return keys::BindPad(Info(action).id);
}

// A stored name, or nothing (with the reason) when it is missing, unreadable or unknown.
template <typename T>
std::optional<T> ReadStored(const PrefsStore& store, const std::string& key,
                            std::optional<T> (*parse)(const std::string&)) {
    // A missing row is normal before anything is saved, so it gets no warning; the failures below
    // do.
    if (!store.HasKey(key)) {
        return std::nullopt;
    }
    // Text cannot hold this byte, so it marks a row of another kind.
    const std::string name = store.GetString(key, "\x01");
    std::optional<T> value = parse(name);
    if (!value) {
        if (name == "\x01") {
            spdlog::warn("Binding {} is not a name; using its default", key);
        } else {
            spdlog::warn("Binding {} is \"{}\", which is not known; using its default", key, name);
        }
    }
    return value;
}

// Everything but the left trigger comes out as the right one, so callers check IsTrigger first.
GamepadAxis TriggerAxis(PadInput pad) {
    return pad == PadInput::LeftTrigger ? GamepadAxis::LeftTrigger : GamepadAxis::RightTrigger;
}

bool IsTrigger(PadInput pad) {
    return pad == PadInput::LeftTrigger || pad == PadInput::RightTrigger;
}

// Settles one field, the keys or the pad inputs, chosen by the member pointer so that both follow
// the same rule. An action that loses its input gets only a default nobody holds, or none, so no
// step creates a new clash and one pass is enough. Example: Accelerate is stored on H, the default
// of Horn. Horn keeps H, and Accelerate goes back to Up if no other action holds it.
template <typename T, typename Title>
void ResolveClashes(std::array<Binding, kDriveActionCount>& wanted, const ControlBindings& defaults,
                    T Binding::*field, std::string (*row)(DriveAction), Title title, T none) {
    auto holders = [&](T value) {
        std::vector<int> out;
        for (int a = 0; a < kDriveActionCount; ++a) {
            // Unbound actions never count as holders, so several of them can share none without a
            // clash.
            if (value != none && wanted[a].*field == value) {
                out.push_back(a);
            }
        }
        return out;
    };
    for (int a = 0; a < kDriveActionCount; ++a) {
        // A copy, since the loop below may rewrite this very action while the value is still
        // compared and logged.
        const T value = wanted[a].*field;
        const std::vector<int> clash = holders(value);
        if (clash.size() < 2) {
            continue;
        }
        int keeper = clash.front();
        for (int h : clash) {
            // Defaults are all different, so at most one of the clashing actions matches and the
            // order of this loop does not matter.
            if (defaults[static_cast<DriveAction>(h)].*field == value) {
                keeper = h;
            }
        }
        for (int h : clash) {
            if (h == keeper) {
                continue;
            }
            const auto action = static_cast<DriveAction>(h);
            const T fallback = defaults[action].*field;
            // An action already on the fallback keeps it, even if it is not its own default. With
            // Accelerate and Horn both on Up and Doors on H, Horn loses Up, finds H taken and ends
            // unbound.
            wanted[h].*field = holders(fallback).empty() ? fallback : none;
            spdlog::warn("Binding {}: {} also drives {}; using {}", row(action), title(value),
                         ActionTitle(static_cast<DriveAction>(keeper)), title(wanted[h].*field));
        }
    }
}

}  // namespace

ControlBindings ControlBindings::Defaults() {
    ControlBindings b;
    for (int a = 0; a < kDriveActionCount; ++a) {
        b.bindings_[a] = kActions[a].defaults;
    }
    return b;
}

// The index is not checked, so DriveAction::Count must not be passed.
const Binding& ControlBindings::operator[](DriveAction action) const {
    return bindings_[static_cast<int>(action)];
}

// None has no holder, and leaving out `except` lets an action be bound again to the key it already
// has.
std::optional<DriveAction> ControlBindings::KeyHolder(KeyCode key, DriveAction except) const {
    for (int a = 0; a < kDriveActionCount; ++a) {
        if (key != KeyCode::None && bindings_[a].key == key && a != static_cast<int>(except)) {
            return static_cast<DriveAction>(a);
        }
    }
    return std::nullopt;
}

std::optional<DriveAction> ControlBindings::PadHolder(PadInput pad, DriveAction except) const {
    for (int a = 0; a < kDriveActionCount; ++a) {
        if (pad != PadInput::None && bindings_[a].pad == pad && a != static_cast<int>(except)) {
            return static_cast<DriveAction>(a);
        }
    }
    return std::nullopt;
}

std::optional<DriveAction> ControlBindings::BindKey(DriveAction action, KeyCode key) {
    // Esc keeps its meaning for every action: it is the pause action's own default.
    if (key == KeyCode::Escape && action != DriveAction::Pause) {
        // Pause is named here even when it has been moved to another key, so Esc stays closed to
        // the other actions.
        return DriveAction::Pause;
    }
    if (auto holder = KeyHolder(key, action)) {
        return holder;
    }
    // KeyCode::None passes both checks above, so binding it clears the action's key.
    bindings_[static_cast<int>(action)].key = key;
    return std::nullopt;
}

std::optional<DriveAction> ControlBindings::BindPad(DriveAction action, PadInput pad) {
    if (auto holder = PadHolder(pad, action)) {
        return holder;
    }
    bindings_[static_cast<int>(action)].pad = pad;
    return std::nullopt;
}

const char* ActionTitle(DriveAction action) {
    return Info(action).title;
}

std::string KeyTitle(KeyCode key) {
    return KeyId(key, true);
}

std::string PadTitle(PadInput pad) {
    const int p = static_cast<int>(pad);
    return p >= 0 && p < kPadCount ? kPadNames[p].shown : "-";
}

ControlBindings ReadControlBindings(const PrefsStore& store) {
    const ControlBindings defaults = ControlBindings::Defaults();
    std::array<Binding, kDriveActionCount> wanted{};
    for (int a = 0; a < kDriveActionCount; ++a) {
        const auto action = static_cast<DriveAction>(a);
        // The default goes in first, so every failed read below simply leaves it in place.
        wanted[a] = defaults[action];
        if (auto key = ReadStored<KeyCode>(store, KeyKey(action), KeyFromId)) {
            // The same rule as in BindKey, applied before clashes are settled, so a stored Esc can
            // never compete with Pause.
            if (*key == KeyCode::Escape && action != DriveAction::Pause) {
                spdlog::warn("Binding {}: Esc is kept for going back; using its default",
                             KeyKey(action));
            } else {
                wanted[a].key = *key;
            }
        }
        if (auto pad = ReadStored<PadInput>(store, PadKey(action), PadFromId)) {
            wanted[a].pad = *pad;
        }
    }
    // Two actions on one input: the one whose default it is keeps it, else the first listed;
    // the other takes its own default when that is free, else stays unbound.
    ResolveClashes(wanted, defaults, &Binding::key, KeyKey, KeyTitle, KeyCode::None);
    ResolveClashes(wanted, defaults, &Binding::pad, PadKey, PadTitle, PadInput::None);
    // Filled directly as a friend, without the checks of BindKey and BindPad, so `wanted` must be
    // free of clashes by now.
    ControlBindings b;
    for (int a = 0; a < kDriveActionCount; ++a) {
        b.bindings_[a] = wanted[a];
    }
    return b;
}

void WriteBinding(PrefsStore& store, const ControlBindings& bindings, DriveAction action) {
    // Both rows are written even if only one input changed. An unbound input is stored as "None",
    // which keeps it unbound at the next read instead of bringing the default back.
    store.SetString(KeyKey(action), KeyId(bindings[action].key, false));
    store.SetString(PadKey(action), kPadNames[static_cast<int>(bindings[action].pad)].stored);
}

void WriteControlBindings(PrefsStore& store, const ControlBindings& bindings) {
    for (int a = 0; a < kDriveActionCount; ++a) {
        WriteBinding(store, bindings, static_cast<DriveAction>(a));
    }
}

// Created with the defaults on the first call; stored bindings count only once a caller assigns
// them through this reference.
ControlBindings& CurrentBindings() {
    static ControlBindings bindings = ControlBindings::Defaults();
    return bindings;
}

bool PadHeld(PadInput pad) {
    // None lies beyond the buttons and must not reach the cast below.
    if (pad == PadInput::None || !Input::gamepadConnected()) {
        return false;
    }
    if (IsTrigger(pad)) {
        return Input::GetGamepadAxis(TriggerAxis(pad)) > kTriggerPress;
    }
    return Input::GetGamepadButton(static_cast<GamepadButton>(pad));
}

bool PadPressed(PadInput pad) {
    if (pad == PadInput::None || !Input::gamepadConnected()) {
        return false;
    }
    // A trigger has no press event of its own, so a press is the frame in which it crosses the
    // threshold. Going from 0.20 to 0.30 counts; staying at 0.30 in the next frame does not, and
    // exactly 0.25 is not yet pressed.
    if (IsTrigger(pad)) {
        return Input::GetGamepadAxis(TriggerAxis(pad)) > kTriggerPress &&
               Input::GetGamepadAxisBefore(TriggerAxis(pad)) <= kTriggerPress;
    }
    return Input::GetGamepadButtonDown(static_cast<GamepadButton>(pad));
}

bool ActionHeld(DriveAction action) {
    const Binding& b = CurrentBindings()[action];
    return (b.key != KeyCode::None && Input::GetKey(b.key)) || PadHeld(b.pad);
}

bool ActionPressed(DriveAction action) {
    const Binding& b = CurrentBindings()[action];
    // The two devices are asked separately, so a pad press counts as a new press even while the
    // key is held down.
    return (b.key != KeyCode::None && Input::GetKeyDown(b.key)) || PadPressed(b.pad);
}

}  // namespace kerbside
