/*
 * Steps small scenes frame by frame and compares the cameras and the wheel mesh with positions and
 * angles worked out by hand. Each scene is built inside a build scope before the first step and
 * holds just the objects its component needs. Frame lengths matter throughout, because the cameras
 * move by an amount that depends on the frame time: short frames show a single step, long runs
 * show where the motion settles.
 */
#include <gtest/gtest.h>

#include "bus/FollowCam.h"
#include "bus/HoodCam.h"
#include "bus/SimpleCarController.h"
#include "bus/SmoothFollow.h"
#include "bus/TunnelCamSettings.h"
#include "bus/WheelPoseFollower.h"
#include "level/GamePlay.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

struct FollowCase {
    float fps;
    float share;  // of the way to the wanted point covered in one frame
};

TEST(FollowCam, CatchesUpByFollowSpeedTimesTheFrameTime) {
    // The share is 10 times the frame time, capped at the whole way: 10/30 is a third and 10/20 a
    // half, while 10/5 would be 2 and overshoot without the cap.
    const FollowCase cases[] = {{30.0f, 1.0f / 3.0f}, {20.0f, 0.5f}, {10.0f, 1.0f}, {5.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fps);
        Engine engine;
        FollowCam* cam = nullptr;
        GameObject* target = nullptr;
        {
            World::BuildScope scope(engine.world());
            target = GameObject::Create("Bus");
            target->transform()->SetPosition({0.0f, 0.0f, 30.0f});
            target->transform()->SetRotation(Quat::Euler(0.0f, 90.0f, 0.0f));  // facing +X
            cam = GameObject::Create("Cam")->AddComponent<FollowCam>();
            cam->objectToFollow = target->transform();
            // In the target's own axes: one to the right, three up and ten behind.
            cam->offset = {1.0f, 3.0f, -10.0f};
        }
        EXPECT_EQ(FollowCam::Instance, cam);
        // Behind a bus facing +X is -X; its right is -Z.
        const Vector3 wanted{-10.0f, 3.0f, 29.0f};
        // Read before the step, since the share applies to the gap as it stood when the frame
        // began.
        const Vector3 start = cam->transform()->position();
        engine.Step(1.0f / c.fps);
        const Vector3 expected = start + (wanted - start) * c.share;
        EXPECT_NEAR(Vec3::Distance(cam->transform()->position(), expected), 0.0f, 1e-3f);
        // It turns towards the target too.
        const Vector3 look = Vec3::Normalized(target->transform()->position() - start);
        // A loose check: a positive dot product only says that the camera faces within 90° of the
        // target.
        EXPECT_GT(glm::dot(cam->transform()->forward(), look), 0.0f);
    }
}

class HoodCamTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::BuildScope scope(engine.world());
        g = GameObject::Create("GamePlay")->AddComponent<GamePlay>();
        GameObject* o = GameObject::Create("Hood");
        // Tilted and turned from the outset, so the tests can tell that the paddles' turn is added
        // to the placed angles and does not replace them.
        o->transform()->SetLocalEulerAngles({8.0f, 20.0f, 0.0f});
        hood = o->AddComponent<HoodCam>();
        // At 0.02 s a frame this turns 1.2° a frame while a paddle is held, and 2.4° a frame on
        // the way back.
        hood->speedOfRotation = 60;
        hood->YMinLimit = -70.0f;
        hood->YMaxLimit = 70.0f;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Step(kDt);
        }
    }
    static constexpr float kDt = 0.02f;
    Engine engine;
    GamePlay* g = nullptr;
    HoodCam* hood = nullptr;
};

TEST_F(HoodCamTest, ReleasedItReturnsToCentreAtTwiceTheRateWithoutOvershoot) {
    Frames(1);
    g->Left = true;
    // 25 frames of 1.2° make 30°, and left is negative.
    Frames(25);
    EXPECT_NEAR(hood->turn(), -30.0f, 1e-3f);
    g->Left = false;
    float last = hood->turn();
    int frames = 0;
    // The comparison with zero is exact because the return must end on it; the cap ends the loop
    // if it never does.
    while (hood->turn() != 0.0f && frames < 100) {
        Frames(1);
        ++frames;
        EXPECT_LE(hood->turn(), 0.0f);
        EXPECT_GE(hood->turn(), last);
        last = hood->turn();
    }
    // 30 / 2.4 is 12.5: twelve frames leave 1.2° and the thirteenth covers it without passing the
    // centre.
    EXPECT_EQ(frames, 13);  // 30° at 120°/s, the last step snapping within a degree
    Frames(60);
    EXPECT_NEAR(hood->transform()->localEulerAngles().y, 20.0f, 0.05f);
    EXPECT_NEAR(hood->transform()->localEulerAngles().x, 8.0f, 0.05f);
}

TEST_F(HoodCamTest, ASmallTurnSnapsAndTheRightPaddleStopsPastItsLimit) {
    Frames(1);
    // A short frame leaves the turn inside a degree, where only the snap brings it back.
    g->Left = true;
    // 60°/s for 0.01 s turns 0.6°.
    engine.Step(0.01f);
    ASSERT_LT(hood->turn(), 0.0f);
    ASSERT_GE(hood->turn(), -1.0f);
    g->Left = false;
    // At 120°/s this frame covers only 0.12° of the 0.6°, so a turn of exactly 0 can only come
    // from the snap.
    engine.Step(0.001f);
    EXPECT_EQ(hood->turn(), 0.0f);
    g->Right = true;
    Frames(1);
    EXPECT_NEAR(hood->turn(), 1.2f, 1e-4f);
    g->Right = false;
    Frames(1);
    EXPECT_NEAR(hood->turn(), 0.0f, 1e-4f);  // 1.2 - 2.4 clamps at 0
    g->Right = true;
    // 200 frames would make 240° without the limit. From 0, 58 frames reach 69.6° and the next
    // 70.8°, where the turn must stop: it may pass the limit by less than one step.
    Frames(200);
    EXPECT_GE(hood->turn(), 70.0f);
    EXPECT_LT(hood->turn(), 70.0f + 1.2f + 1e-3f);
    EXPECT_NEAR(hood->transform()->localEulerAngles().x, 8.0f, 0.05f);
}

TEST(TunnelCamSettings, EachTunnelGateFlipsTheCameraHeight) {
    Engine engine;
    TunnelCamSettings* tunnel = nullptr;
    GameObject* eye = nullptr;
    {
        World::BuildScope scope(engine.world());
        GameObject* rig = GameObject::Create("Rig");
        // A child of the rig, so the test can move the rig along the road while the eye's local
        // height is left to the tunnel script.
        eye = GameObject::Create("Camera", rig->transform());
        tunnel = eye->AddComponent<TunnelCamSettings>();
        auto* sensor = eye->AddComponent<SphereCollider>();
        sensor->SetTrigger(true);
        sensor->SetRadius(0.3f);
        // Kinematic, so gravity cannot pull the eye down and disturb the heights read below.
        eye->AddComponent<Rigidbody>()->SetKinematic(true);
        GameObject* gate = GameObject::Create("Gate");
        gate->SetTag("TunnelIn");
        gate->transform()->SetPosition({0.0f, 0.0f, 10.0f});
        auto* box = gate->AddComponent<BoxCollider>();
        box->SetTrigger(true);
        box->SetSize({20.0f, 20.0f, 1.0f});
        // A trigger without the tunnel tag, standing before the gate: passing it must change
        // nothing.
        GameObject* other = GameObject::Create("NotATunnel");
        other->transform()->SetPosition({0.0f, 0.0f, 5.0f});
        auto* plain = other->AddComponent<BoxCollider>();
        plain->SetTrigger(true);
        plain->SetSize({20.0f, 20.0f, 1.0f});
    }
    Transform* rig = eye->transform()->parent();
    auto passThrough = [&](float z) {
        rig->SetPosition({0.0f, 0.0f, z});
        for (int i = 0; i < 3; ++i) {
            engine.Step(0.02f);
        }
    };
    passThrough(0.0f);
    passThrough(5.0f);
    EXPECT_FALSE(tunnel->inside());
    passThrough(10.0f);
    EXPECT_TRUE(tunnel->inside());
    EXPECT_FLOAT_EQ(tunnel->Y, -1.1f);
    // At the one-per-second ease checked at the end, each frame closes 2% of the gap, so after 400
    // frames only about 0.03% of it is left.
    for (int i = 0; i < 400; ++i) {
        engine.Step(0.02f);
    }
    EXPECT_NEAR(eye->transform()->localPosition().y, -1.1f, 0.01f);
    EXPECT_NEAR(eye->transform()->localPosition().z, 0.0f, 1e-5f);
    // The gate spans 9.5 to 10.5, so at 15 the sensor is clear of it and coming back to 10 is a
    // new entry.
    passThrough(15.0f);
    passThrough(10.0f);  // the same gate again: outside
    EXPECT_FALSE(tunnel->inside());
    EXPECT_FLOAT_EQ(tunnel->Y, 0.0f);
    // The eye already began to rise during passThrough, so its height is read here and not taken
    // as -1.1.
    const float before = eye->transform()->localPosition().y;
    engine.Step(0.25f);
    // Eases by dt × MoveSpeed of the remaining gap each frame.
    EXPECT_NEAR(eye->transform()->localPosition().y, before * 0.75f, 1e-4f);
}

TEST(SmoothFollow, PullsBackOneUnitAtSpeedAndSettlesWhenStanding) {
    Engine engine;
    SmoothFollow* follow = nullptr;
    SimpleCarController* bus = nullptr;
    {
        World::BuildScope scope(engine.world());
        GameObject* busObject = GameObject::Create("Bus");
        busObject->transform()->SetRotation(Quat::Euler(0.0f, 30.0f, 0.0f));
        bus = busObject->AddComponent<SimpleCarController>();
        bus->MaxSpeed = 40;
        follow = GameObject::Create("Cam")->AddComponent<SmoothFollow>();
        follow->target = busObject->transform();
        // The first two values are the distance and height that the checks below expect.
        follow->Configure(10.0f, 5.0f, 3.0f, 2.0f);
    }
    for (int i = 0; i < 300; ++i) {
        engine.Step(0.02f);
    }
    EXPECT_NEAR(follow->currentDistance(), 10.0f, 1e-3f);
    const Vector3 p = follow->transform()->position();
    EXPECT_NEAR(p.y, 5.0f, 0.01f);
    // The bus stands at the origin, so the length of the flat part of the position is the distance
    // behind it.
    EXPECT_NEAR(Vec3::Magnitude(Vector3(p.x, 0.0f, p.z)), 10.0f, 0.01f);
    EXPECT_NEAR(follow->transform()->eulerAngles().y, 30.0f, 0.5f);

    bus->CurrentSpeed = 20.0f;  // half the top speed
    for (int i = 0; i < 300; ++i) {
        engine.Step(0.02f);
    }
    EXPECT_NEAR(follow->currentDistance(), 11.0f, 1e-3f);
    // Half speed already gave the full unit, so doubling the speed must change nothing.
    bus->CurrentSpeed = 40.0f;  // the pull-back is capped at one unit
    for (int i = 0; i < 300; ++i) {
        engine.Step(0.02f);
    }
    EXPECT_NEAR(follow->currentDistance(), 11.0f, 1e-3f);

    // From 30° to a bus at 350° the camera turns back through 0°, never the long way round.
    bus->transform()->SetRotation(Quat::Euler(0.0f, 350.0f, 0.0f));
    // The short way is 40°, through 0°; the long way is 320° and would pass headings such as 180°.
    // Checking only the end would miss that, so each frame is tested.
    for (int i = 0; i < 300; ++i) {
        engine.Step(0.02f);
        const float heading = follow->transform()->eulerAngles().y;
        ASSERT_TRUE(heading <= 30.5f || heading >= 349.5f) << "frame " << i << ": " << heading;
    }
    EXPECT_NEAR(follow->transform()->eulerAngles().y, 350.0f, 0.5f);
}

TEST(WheelPoseFollower, PutsTheMeshOnTheSimulatedWheel) {
    Engine engine;
    WheelCollider* wheel = nullptr;
    WheelPoseFollower* follower = nullptr;
    GameObject* mesh = nullptr;
    {
        World::BuildScope scope(engine.world());
        GameObject* ground = GameObject::Create("Ground");
        auto* box = ground->AddComponent<BoxCollider>();
        box->SetSize({100.0f, 1.0f, 100.0f});
        box->SetCenter({0.0f, -0.5f, 0.0f});
        GameObject* car = GameObject::Create("Car");
        // The wheel's holder starts at a height of 0.6 with a radius of 0.35, clear of the
        // ground's top at 0, so the car begins by falling.
        car->transform()->SetPosition({0.0f, 0.8f, 0.0f});
        car->AddComponent<Rigidbody>()->SetMass(500.0f);
        car->AddComponent<BoxCollider>()->SetSize({1.5f, 0.5f, 3.0f});
        GameObject* holder = GameObject::Create("Wheel", car->transform());
        holder->transform()->SetLocalPosition({0.8f, -0.2f, 1.0f});
        wheel = holder->AddComponent<WheelCollider>();
        wheel->radius = 0.35f;
        follower = holder->AddComponent<WheelPoseFollower>();
        // Has no parent, so it can reach the wheel only by having the pose copied to it.
        mesh = GameObject::Create("Mesh");
        follower->WheelTransform = mesh->transform();
    }
    for (int i = 0; i < 20; ++i) {
        engine.Step(0.02f);
    }
    Vector3 position;
    Quaternion rotation;
    wheel->GetWorldPose(position, rotation);
    // Copied in the step, before that step's physics moved the wheel on.
    EXPECT_LT(Vec3::Distance(mesh->transform()->position(), position), 0.1f);
    // Guards the check above: if the wheel's pose were still all zeros, a mesh that never moved
    // would pass it.
    EXPECT_GT(Vec3::Distance(mesh->transform()->position(), Vec3::zero), 0.1f);
}

}  // namespace
}  // namespace kerbside
