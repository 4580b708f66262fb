/*
 * Translates SDL events into calls on Input's feeding functions. FeedSdlInputEvent switches on the
 * event type, passes key, button and axis codes through the Map helpers, and turns positions into
 * drawable pixels measured from the bottom left. Three things outlive a single event: the table of
 * finger ids, the open controllers and the last mouse position, which wheel events borrow. None of
 * them is locked, so feeding events and closing controllers belong on one thread.
 */
#include "platform/input/SdlInput.h"

#include <map>
#include <vector>

#include "platform/input/Input.h"

namespace kerbside {
namespace {

// Letters, digits and function keys are mapped by their distance from the first of the run, so
// those runs in KeyCode must stay unbroken and in SDL's order: SDLK_c is 2 past SDLK_a and gives
// KeyCode::C. A key with no entry becomes None, which the caller still passes on.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    }
    if (k >= SDLK_0 && k <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    }
    if (k >= SDLK_F1 && k <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    }
    switch (k) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
        // Android's Back key arrives as SDLK_AC_BACK, so code that watches Escape handles it too.
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

// SDL counts middle as 2 and right as 3, while Input wants right as 1 and middle as 2, so
// subtracting one would swap them. Extra buttons give -1, which the caller skips.
int MapMouseButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Count stands for a button without a counterpart; the caller hands it to Input like any other
// value.
GamepadButton MapPadButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DPadRight;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightStick;
        default:
            return GamepadButton::Count;
    }
}

// Stick Y keeps SDL's sign, positive downwards, which is what Input::GetGamepadAxis promises.
GamepadAxis MapPadAxis(Uint8 a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return GamepadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return GamepadAxis::RightTrigger;
        default:
            return GamepadAxis::Count;
    }
}

// SDL finger ids are large and device-specific; the game sees small ones (0 is the mouse).
std::map<std::pair<SDL_TouchID, SDL_FingerID>, int>& Fingers() {
    static std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;
    return fingers;
}

// The key includes the device because a finger id is only meaningful within its own device. With
// `create` false an unknown finger gives -1, so a motion or lift whose press was not seen starts
// no touch.
int FingerIdFor(SDL_TouchID device, SDL_FingerID finger, bool create) {
    auto& fingers = Fingers();
    auto key = std::make_pair(device, finger);
    if (auto it = fingers.find(key); it != fingers.end()) {
        return it->second;
    }
    if (!create) {
        return -1;
    }
    auto taken = [&](int id) {
        for (const auto& entry : fingers) {
            if (entry.second == id) {
                return true;
            }
        }
        return false;
    };
    // Takes the lowest free id, starting at 1 because 0 is Input::kMouseFingerId. With fingers 1
    // and 2 down, lifting the first frees its id and the next press gets 1 again.
    int id = 1;
    while (taken(id)) {
        ++id;
    }
    fingers[key] = id;
    return id;
}

// Owns the opened handles: each one is closed either when its device is removed or in
// CloseSdlControllers.
std::vector<SDL_GameController*>& Controllers() {
    static std::vector<SDL_GameController*> controllers;
    return controllers;
}

// In drawable pixels, as mousePoint returns them. It stays at the bottom-left corner until the
// first real mouse event.
Vector2 lastMouse{0.0f};

}  // namespace

// Input that is deliberately dropped, such as key repeats and made-up duplicates, also returns
// true; false means only that the event type is not handled here.
bool FeedSdlInputEvent(const SDL_Event& e, const SdlViewport& vp) {
    // Scales points to pixels and flips y. At 2 pixels per point and a drawable height of 1440, y
    // = 100 becomes 1440 - 200 = 1240.
    auto mousePoint = [&](int x, int y) {
        return Vector2(x * vp.pixelsPerPointX, vp.drawableHeight - y * vp.pixelsPerPointY);
    };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key makes the system send more key-down events; passing them on would look
            // like fresh presses.
            if (!e.key.repeat) {
                Input::InjectKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            }
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // A mouse event made up from a touch: the touch itself already arrives.
            if (e.button.which == SDL_TOUCH_MOUSEID) {
                return true;
            }
            int button = MapMouseButton(e.button.button);
            // Recorded before the button is checked, so even an unmapped button updates the point
            // the next wheel step uses.
            lastMouse = mousePoint(e.button.x, e.button.y);
            if (button >= 0) {
                Input::InjectMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, lastMouse);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) {
                return true;
            }
            lastMouse = mousePoint(e.motion.x, e.motion.y);
            Input::InjectMouseMove(lastMouse);
            return true;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) {
                return true;
            }
            float steps = static_cast<float>(e.wheel.y);
            // With natural scrolling SDL reports the opposite sign; negating it makes a positive
            // step mean the same on each setup.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                steps = -steps;
            }
            // A purely horizontal scroll has y = 0 and injects nothing.
            if (steps != 0.0f) {
                Input::InjectMouseWheel(steps, lastMouse);
            }
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // A touch made up from the mouse: the mouse itself already arrives.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) {
                return true;
            }
            int id = FingerIdFor(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) {
                return true;
            }
            // SDL gives finger positions as fractions from the top left, so (0.25, 0.25) on a 1280
            // by 720 drawable becomes (320, 540).
            Vector2 p{e.tfinger.x * vp.drawableWidth, (1.0f - e.tfinger.y) * vp.drawableHeight};
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            Input::InjectTouch(id, phase, p);
            if (e.type == SDL_FINGERUP) {
                // Erased only after the Ended touch has gone out under its id. Keeping the entry
                // would hold the id taken and push later fingers to ever higher numbers.
                Fingers().erase({e.tfinger.touchId, e.tfinger.fingerId});
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, as the open call needs, while in the removal event
            // it is an instance id. If opening fails, the connected state is left alone.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                Controllers().push_back(pad);
                Input::SetGamepadConnected(true);
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto& pads = Controllers();
            for (auto it = pads.begin(); it != pads.end(); ++it) {
                SDL_Joystick* joystick = SDL_GameControllerGetJoystick(*it);
                if (SDL_JoystickInstanceID(joystick) == e.cdevice.which) {
                    SDL_GameControllerClose(*it);
                    pads.erase(it);
                    // The erase invalidates `it`, so the loop must not go on.
                    break;
                }
            }
            // Unplugging one of two pads leaves the state connected.
            Input::SetGamepadConnected(!pads.empty());
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            GamepadAxis axis = MapPadAxis(e.caxis.axis);
            // Raw values run from -32768 to 32767. Dividing by 32767 makes full right exactly 1,
            // but -32768 lands just below -1, hence the clamp. Triggers start at 0 and so give 0
            // to 1.
            float v = e.caxis.value / 32767.0f;
            Input::InjectGamepadAxis(axis, v < -1.0f ? -1.0f : v);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Input::InjectGamepadButton(MapPadButton(e.cbutton.button),
                                       e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_SENSORUPDATE: {
            // SDL reports the reaction to gravity in m/s²; the game wants gravity in g.
            const float* d = e.sensor.data;
            // Lying flat face up, the reading is about (0, 0, 9.81), which becomes (0, 0, -1) as
            // Input::acceleration describes.
            Input::SetSensorAcceleration(Vector3(-d[0], -d[1], -d[2]) / SDL_STANDARD_GRAVITY);
            return true;
        }
        default:
            return false;
    }
}

// Call it before SDL's controller subsystem shuts down, while the handles are still valid.
// Clearing the list keeps a second call or a late removal event from closing a handle twice.
void CloseSdlControllers() {
    for (SDL_GameController* pad : Controllers()) {
        SDL_GameControllerClose(pad);
    }
    Controllers().clear();
    Input::SetGamepadConnected(false);
}

}  // namespace kerbside
