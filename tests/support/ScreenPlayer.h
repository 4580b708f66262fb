#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Engine.h"
#include "platform/ui/RectTransform.h"

namespace kerbside {

// Plays the game as a player does: it steps frames and presses what is on the screen by its
// position, so a press only lands when the button is really there and nothing lies over it.
class ScreenPlayer {
public:
    explicit ScreenPlayer(Engine& engine, float dt = 0.02f) : engine_(engine), dt_(dt) {}

    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += dt_) {
            engine_.Step(dt_);
        }
    }
    // Steps until `done` holds or `seconds` have passed; whether it held.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0.0f; t < seconds; t += dt_) {
            if (done()) {
                return true;
            }
            engine_.Step(dt_);
        }
        return done();
    }

    // The active object at `path` below the active object `root` ("Grid/Level_3/LevelButton").
    static GameObject* At(const std::string& root, const std::string& path = "") {
        GameObject* top = GameObject::Find(root);
        if (!top || path.empty()) {
            return top;
        }
        Transform* found = top->transform()->Find(path);
        return found && found->gameObject()->activeInHierarchy() ? found->gameObject() : nullptr;
    }

    // The centre of an object's rectangle, in screen pixels.
    static Vector2 CentreOf(GameObject* object) {
        auto* rt = object->GetComponent<RectTransform>();
        return rt->LocalToScreenPoint(rt->rect().center());
    }

    // A left click at the centre of `root`/`path`, with a frame for each of hover, press and
    // release. Fails the test when the object is not on screen.
    void Click(const std::string& root, const std::string& path = "") {
        GameObject* target = At(root, path);
        ASSERT_NE(target, nullptr) << root << "/" << path << " is not on screen";
        const Vector2 at = CentreOf(target);
        Input::InjectMouseMove(at);
        engine_.Step(dt_);
        Input::InjectMouseButton(0, true, at);
        engine_.Step(dt_);
        Input::InjectMouseButton(0, false, at);
        engine_.Step(dt_);
    }

    // A key pressed for one frame and released in the next.
    void Tap(KeyCode key) {
        Input::InjectKey(key, true);
        engine_.Step(dt_);
        Input::InjectKey(key, false);
        engine_.Step(dt_);
    }
    void Press(GamepadButton button) {
        Input::InjectGamepadButton(button, true);
        engine_.Step(dt_);
        Input::InjectGamepadButton(button, false);
        engine_.Step(dt_);
    }

private:
    Engine& engine_;
    float dt_;
};

}  // namespace kerbside
