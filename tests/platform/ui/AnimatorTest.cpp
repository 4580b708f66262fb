#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/Geometry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQueue.h"
#include "platform/ui/Animator.h"
#include "platform/ui/CanvasGroup.h"

namespace kerbside {
namespace {

class AnimatorTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameObject* panel = GameObject::Create("Panel");
        GameObject::Create("Door", panel->transform());
        animator = panel->AddComponent<Animator>();
        AnimatorState open;
        open.name = "opendoor1";
        open.length = 1.0f;
        open.Track(AnimatedProperty::PositionX, {{0.0f, 0.0f}, {1.0f, 2.0f}}, "Door")
            .Track(AnimatedProperty::Opacity, {{0.0f, 0.0f}, {0.5f, 1.0f}})
            .Event(
                0.5f, [this] { ++halfway; }, "half")
            .Event(
                0.0f, [this] { ++started; }, "start");
        animator->AddState(open);
        AnimatorState close;
        close.name = "opendoor";
        close.length = 0.5f;
        close.Track(AnimatedProperty::PositionX, {{0.0f, -1.0f}}, "Door");
        animator->AddState(close);
    }
    Animator* animator = nullptr;
    int halfway = 0;
    int started = 0;
};

TEST_F(AnimatorTest, StateEventFiresOnceWhenPlayPassesItsTime) {
    animator->Play("opendoor1");
    animator->Advance(0.2f);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(halfway, 0);
    animator->Advance(0.2f);
    EXPECT_EQ(halfway, 0);
    animator->Advance(0.1f);  // exactly at 0.5
    EXPECT_EQ(halfway, 1);
    animator->Advance(0.3f);
    animator->Advance(0.5f);  // past the end
    animator->Advance(0.5f);
    EXPECT_EQ(halfway, 1);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(animator->isPlaying());
    Transform* door = animator->transform()->Find("Door");
    EXPECT_FLOAT_EQ(door->localPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(animator->GetComponent<CanvasGroup>()->alpha, 1.0f);

    animator->Play("opendoor1");  // again from the start
    animator->Advance(0.6f);
    EXPECT_EQ(halfway, 2);
    EXPECT_EQ(started, 2);
}

TEST_F(AnimatorTest, SpeedScalesPlayAndStatesAreFoundByExactName) {
    animator->speed = 2.0f;
    animator->Play("opendoor");
    EXPECT_EQ(animator->currentStateName(), "opendoor");
    animator->Advance(0.1f);
    EXPECT_FLOAT_EQ(animator->transform()->Find("Door")->localPosition().x, -1.0f);
    EXPECT_EQ(halfway, 0);
    animator->Play("OpenDoor1");
    EXPECT_EQ(animator->currentStateName(), "opendoor") << "unknown names change nothing";
    animator->Play("opendoor1");
    animator->Advance(0.25f);  // 0.5 s of the state at double speed
    EXPECT_EQ(halfway, 1);
}

// Tracks move whatever stands at their path now: a part replaced after play began, or
// one added only later, is moved from the next frame on.
TEST_F(AnimatorTest, TracksFollowAPartReplacedOrAddedWhilePlaying) {
    animator->Play("opendoor1");
    animator->Advance(0.25f);
    Transform* first = animator->transform()->Find("Door");
    const float moved = first->localPosition().x;
    EXPECT_GT(moved, 0.0f);
    first->SetParent(nullptr);
    Transform* second = GameObject::Create("Door", animator->transform())->transform();
    animator->Advance(0.25f);
    EXPECT_GT(second->localPosition().x, moved);
    EXPECT_FLOAT_EQ(first->localPosition().x, moved) << "no longer on the path";
}

TEST_F(AnimatorTest, PlaysOnGameTimeUnlessToldToIgnoreThePause) {
    animator->Play("opendoor1");
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    EXPECT_EQ(halfway, 0);
    animator->useUnscaledTime = true;
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    EXPECT_EQ(halfway, 1);
    Time::SetTimeScale(1.0f);
}

// A figure whose arm swings, in front of a camera at the origin looking along +Z, or behind it.
class CulledAnimatorTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        figure = GameObject::Create("Figure");
        arm = GameObject::Create("Arm", figure->transform())->transform();
        CreateMeshObject("ArmMesh", Geometry::Box({0.1f, 0.6f, 0.1f}), Material::Create(), arm);
        animator = figure->AddComponent<Animator>();
        animator->cullingMode = AnimatorCullingMode::CullUpdateTransforms;
        AnimatorState swing{"Swing", 1.0f, true};
        swing.Track(AnimatedProperty::RotationX, swingKeys, "Arm").Event(0.25f, [this] {
            ++steps;
        });
        animator->AddState(swing);
        AnimatorState sit{"Sit", 0.5f, false};
        sit.Track(AnimatedProperty::RotationX, {{0.0f, 0.0f}, {0.5f, -80.0f}}, "Arm");
        animator->AddState(sit);
        Place(false);
    }
    void Place(bool inView) {
        figure->transform()->SetPosition({0.0f, 0.0f, inView ? 10.0f : -10.0f});
    }
    // A frame, then the culling of the view drawn at its end.
    void DrawnFrame() {
        Frame();
        RenderQueue queue;
        queue.Build(*camera, 16.0f / 9.0f, nullptr);
    }
    float armAngle() const { return arm->localEulerAngles().x; }

    const std::vector<Keyframe> swingKeys{{0.0f, 0.0f}, {0.5f, 40.0f}, {1.0f, 0.0f}};
    Camera* camera = nullptr;
    GameObject* figure = nullptr;
    Transform* arm = nullptr;
    Animator* animator = nullptr;
    int steps = 0;
};

// Out of view only the clock runs: events fire and the state goes on, nothing moves; drawn
// again, the figure shows the pose of the moment.
TEST_F(CulledAnimatorTest, OutOfViewPlayRunsOnUnposedAndIsPosedOnceDrawn) {
    animator->Play("Swing");
    for (int i = 0; i < 36; ++i) {
        DrawnFrame();
    }
    EXPECT_EQ(steps, 1);
    EXPECT_NEAR(animator->stateTime(), 0.6f, 1e-3f);
    EXPECT_EQ(arm->localRotation(), Quaternion(1.0f, 0.0f, 0.0f, 0.0f));

    Place(true);
    DrawnFrame();  // seen at the end of this frame
    DrawnFrame();
    const AnimationTrack track{"Arm", AnimatedProperty::RotationX, swingKeys};
    EXPECT_NEAR(armAngle(), track.Evaluate(animator->stateTime()), 0.01f);
    EXPECT_GT(armAngle(), 1.0f);

    Place(false);
    DrawnFrame();
    DrawnFrame();
    const Quaternion left = arm->localRotation();
    for (int i = 0; i < 6; ++i) {
        DrawnFrame();
    }
    EXPECT_EQ(arm->localRotation(), left);
    EXPECT_EQ(steps, 1);
}

// A state that ends while nobody looks is still posed at its end once seen.
TEST_F(CulledAnimatorTest, StateThatEndedOutOfViewIsPosedAtItsEndOnceDrawn) {
    animator->Play("Sit");
    for (int i = 0; i < 60; ++i) {
        DrawnFrame();
    }
    EXPECT_FALSE(animator->isPlaying());
    Place(true);
    DrawnFrame();
    DrawnFrame();
    EXPECT_NEAR(armAngle(), 280.0f, 0.5f) << "-80 degrees, read back in 0-360";
}

// Animators that always animate (the default, as panels have) move without being drawn.
TEST_F(CulledAnimatorTest, AlwaysAnimateMovesUndrawn) {
    animator->cullingMode = AnimatorCullingMode::AlwaysAnimate;
    animator->Play("Sit");
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    EXPECT_NEAR(armAngle(), 280.0f, 0.5f);
}

}  // namespace
}  // namespace kerbside
