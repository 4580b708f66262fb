/*
 * Base fixture for the UI tests: it owns the engine and a canvas, and gives tests short ways to
 * add widgets and to feed touches frame by frame.
 */
#pragma once

#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace kerbside {

// An engine with a 1920×1080 screen and a canvas, input reset before and after.
class UiFixture : public ::testing::Test {
protected:
    // A derived SetUp has to call this first, since canvas is null until then.
    void SetUp() override {
        Input::Reset();
        Screen::SetSize(1920, 1080);
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    }
    void TearDown() override {
        Input::Reset();
        Screen::SetSize(1920, 1080);
    }

    template <class T>
    T* AddWidget(const char* name, const Vector2& anchor, const Vector2& size,
                 const Vector2& position) {
        GameObject* o = GameObject::Create(name, canvas->transform());
        // The rectangle is placed before the widget is added, so the widget starts with its final
        // layout.
        o->AddComponent<RectTransform>()->Place(anchor, size, position);
        return o->AddComponent<T>();
    }

    void Frame() { engine.Step(1.0f / 60.0f); }
    // Steps a frame after injecting, so the touch has been handled on return.
    void Touch(int finger, TouchPhase phase, Vector2 at) {
        Input::InjectTouch(finger, phase, at);
        Frame();
    }

    Engine engine;
    Canvas* canvas = nullptr;
};

}  // namespace kerbside
