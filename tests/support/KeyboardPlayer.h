#pragma once

#include <string>

#include "menu/MenuNavigation.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Engine.h"

namespace kerbside::test {

// A player at the keyboard: taps keys one frame down, one frame up, and tabs the panels'
// focus round to a button.
class KeyboardPlayer {
public:
    KeyboardPlayer(Engine& engine, float dt) : engine_(engine), dt_(dt) {}

    MenuNavigation* nav = nullptr;

    void Press(KeyCode key) {
        Input::InjectKey(key, true);
        engine_.Step(dt_);
        Input::InjectKey(key, false);
        engine_.Step(dt_);
    }

    // Tabs until the focus is on `name` (false if it never comes round).
    bool TabTo(const std::string& name) {
        for (int i = 0; i < 60; ++i) {
            Press(KeyCode::Tab);
            if (nav && nav->focused() && nav->focused()->gameObject()->name() == name) {
                return true;
            }
        }
        return false;
    }

    // Tabs to `name` and presses Enter on it.
    bool Choose(const std::string& name) {
        if (!TabTo(name)) {
            return false;
        }
        Press(KeyCode::Return);
        return true;
    }

private:
    Engine& engine_;
    float dt_;
};

}  // namespace kerbside::test
