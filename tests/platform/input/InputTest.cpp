/*
 * Feeds made-up device events into the static Input state and checks what a game would read from
 * it frame by frame. A test injects events, then Frame steps the engine and syncs, and after that
 * the test looks at touches, buttons, keys and axes. Since Input is shared by the whole process,
 * the fixture resets it around each test. Fingers, the mouse button and the wheel all end up in
 * the same touch list.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"

namespace kerbside {
namespace {

// An engine with a 1920×1080 screen, input reset before and after.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Screen::SetSize(1920, 1080);
    }
    void TearDown() override {
        Input::Reset();
        Screen::SetSize(1920, 1080);
    }

    // The game reads the devices every frame (the UI's event system does), which moves held
    // touches on from Began to Stationary; a test frame does the same.
    void Frame() {
        engine.Step(1.0f / 60.0f);
        Input::Sync();
    }
    void Touch(int finger, TouchPhase phase, Vector2 at) {
        Input::InjectTouch(finger, phase, at);
        Frame();
    }

    Engine engine;
};

TEST_F(InputTest, QuickTapShowsBeganThenEndedInSeparateFrames) {
    Input::InjectTouch(5, TouchPhase::Began, {100, 100});
    // Both events arrive before a single frame. They are shown one phase per frame, otherwise a
    // game that polls once per frame would miss the tap.
    Input::InjectTouch(5, TouchPhase::Ended, {102, 100});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The move from x 100 to 102 arrives together with the Ended phase.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 2.0f);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, HeldTouchGoesStationaryAndMovedWithDelta) {
    Touch(1, TouchPhase::Began, {10, 10});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Touch(1, TouchPhase::Moved, {25, 5});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // (25 - 10, 5 - 10), measured from where the touch was before.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(15, -5));
}

TEST_F(InputTest, MouseButtonIsAFingerAndTheWheelAPinch) {
    Input::InjectMouseButton(0, true, {300, 200});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, Input::kMouseFingerId);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Input::InjectMouseMove({320, 200});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    Input::InjectMouseButton(0, false, {320, 200});
    // The first frame still shows the touch as Ended; the second drops it.
    Frame();
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    auto spread = [] {
        const auto& t = Input::touches();
        return glm::length(t[0].position - t[1].position);
    };
    Input::InjectMouseWheel(1.0f, {500, 500});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::mouseScrollDelta().y, 1.0f);
    float before = spread();
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_GT(spread(), before) << "wheel up spreads the fingers";
    // One wheel notch plays out as a short pinch that lifts by itself within these frames.
    Frame();
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, KeysReportDownHeldAndUpAndFeedTheAxes) {
    Input::InjectKey(KeyCode::RightArrow, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::RightArrow));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    Frame();
    // GetKeyDown lasts one frame, while GetKey stays true as long as the key is held.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::RightArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::RightArrow));
    Input::InjectKey(KeyCode::RightArrow, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, AccelerationComesFromTheSensorElseTheGamepadStick) {
    EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));
    Input::SetGamepadConnected(true);
    Input::InjectGamepadAxis(GamepadAxis::LeftX, 0.6f);
    Frame();
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.6f);
    // No frame is needed here: a sensor value counts at once and takes precedence over the stick,
    // which still stands at 0.6.
    Input::SetSensorAcceleration({-0.2f, 0.0f, -0.98f});
    EXPECT_FLOAT_EQ(Input::acceleration().x, -0.2f);
}

}  // namespace
}  // namespace kerbside
