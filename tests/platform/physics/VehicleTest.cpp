/*
 * Runs buses and carts on wheel colliders through simulated seconds and checks height, speed,
 * heading, wheel rpm and reported ground against figures worked out by hand. VehicleTest cases
 * build their bus through MakeBus, so each runs once per sub-step setting in the list at the end,
 * while WheelTest cases make their own scenes. The usual order is to build, let the springs
 * settle, change torque, steering, brakes or velocity, step the scene, then read the body. Wheel
 * inputs stay in force until a test changes them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "PhysicsScene.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/WheelCollider.h"

namespace kerbside {
namespace {

using testing::PhysicsScene;

// Goes into the expected braking distance, so it has to match the gravity the scene runs with.
constexpr float kGravity = 9.81f;

// A 12-tonne, 12-metre bus: one box body, four wheels, rear-wheel drive.
struct TestBus {
    // Plain pointers that own nothing: copying a TestBus gives another handle on the same bus, not
    // a second bus.
    Rigidbody* body = nullptr;
    WheelCollider* frontLeft = nullptr;
    WheelCollider* frontRight = nullptr;
    WheelCollider* rearLeft = nullptr;
    WheelCollider* rearRight = nullptr;

    // With the root at y 0.05 the wheel centres start at 0.6, and travel plus radius reach 0.8
    // below that, to y -0.2, so on ground at y 0 the wheels bear from the start. The box begins
    // 0.5 above the root, which leaves the weight to the wheels.
    static TestBus Make(float grip = 1.0f, float slidingGrip = 0.8f) {
        TestBus bus;
        GameObject* root = GameObject::Create("Bus");
        root->transform()->SetPosition(Vector3(0.0f, 0.05f, 0.0f));
        auto* shell = root->AddComponent<BoxCollider>();
        shell->SetCenter(Vector3(0.0f, 1.8f, 0.0f));
        shell->SetSize(Vector3(2.5f, 2.6f, 12.0f));
        bus.body = root->AddComponent<Rigidbody>();
        bus.body->SetMass(12000.0f);
        bus.body->SetCenterOfMass(Vector3(0.0f, 1.1f, 0.0f));
        auto wheel = [&](const char* name, float x, float z) {
            GameObject* go = GameObject::Create(name, root->transform());
            go->transform()->SetLocalPosition(Vector3(x, 0.55f, z));
            auto* w = go->AddComponent<WheelCollider>();
            w->radius = 0.5f;
            w->mass = 150.0f;
            w->suspensionDistance = 0.3f;
            w->suspensionSpring = {300000.0f, 30000.0f, 0.5f};
            w->forwardFriction = {0.4f, grip, 0.8f, slidingGrip, 1.0f};
            w->sidewaysFriction = {0.2f, grip, 0.5f, slidingGrip, 1.0f};
            return w;
        };
        // The axles sit 3.2 m ahead of and 2.8 m behind the centre of mass, so the rear carries a
        // little more: 12000 * 3.2 / 6 = 6400 kg against 5600 kg in front.
        bus.frontLeft = wheel("FL", -1.0f, 3.2f);
        bus.frontRight = wheel("FR", 1.0f, 3.2f);
        bus.rearLeft = wheel("RL", -1.0f, -2.8f);
        bus.rearRight = wheel("RR", 1.0f, -2.8f);
        return bus;
    }

    void Drive(float torque) {
        rearLeft->motorTorque = torque;
        rearRight->motorTorque = torque;
    }
    // Positive degrees steer right, negative ones left.
    void Steer(float degrees) {
        frontLeft->steerAngle = degrees;
        frontRight->steerAngle = degrees;
    }
    void BrakeAll(float torque) {
        for (WheelCollider* w : wheels()) {
            w->brakeTorque = torque;
        }
    }
    std::array<WheelCollider*, 4> wheels() const {
        return {frontLeft, frontRight, rearLeft, rearRight};
    }
    Vector3 position() const { return body->transform()->position(); }
    // Speed along the bus's own nose, so it stays meaningful after a turn; sideways sliding does
    // not count and rolling back gives a negative value.
    float forwardSpeed() const { return glm::dot(body->velocity(), body->transform()->forward()); }
};

// One sub-step setting for the whole suite. A threshold of 0 means the wheels keep their defaults,
// and then below and above are not used.
struct Substeps {
    const char* name;
    float threshold;
    int below, above;
};

// Every case runs with the default sub-steps and with the heavy sub-stepping a bus asks for.
class VehicleTest : public ::testing::TestWithParam<Substeps> {
protected:
    TestBus MakeBus(float grip = 1.0f, float slidingGrip = 0.8f) {
        TestBus bus = TestBus::Make(grip, slidingGrip);
        const Substeps& s = GetParam();
        if (s.threshold > 0.0f) {
            bus.frontLeft->ConfigureVehicleSubsteps(s.threshold, s.below, s.above);
        }
        return bus;
    }
    PhysicsScene scene;
};

TEST_P(VehicleTest, RestsOnItsSpringsWithoutDrifting) {
    TestBus bus = MakeBus();
    scene.Seconds(2.0f);
    for (WheelCollider* w : bus.wheels()) {
        EXPECT_TRUE(w->isGrounded());
        // The axle positions give about 2800 kg on each front wheel and 3200 kg on each rear one;
        // 600 either way admits both, but not a wheel that carries next to nothing.
        EXPECT_NEAR(w->sprungMass(), 3000.0f, 600.0f);
    }
    // Wheels touch the ground: their drawn centres are one radius up.
    Vector3 pos;
    Quaternion rot;
    bus.frontLeft->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 0.5f, 0.005f);

    // Taken after the settling seconds, so the drop onto the springs is not counted as drift. A
    // step is 0.02 s: the loop covers 10 s, and the top speed over the last 5 s catches a twitch
    // that ends where it began.
    Vector3 start = bus.position();
    float lateSpeed = 0.0f;
    for (int i = 0; i < 500; ++i) {
        scene.Steps(1);
        if (i >= 250) {
            lateSpeed = std::max(lateSpeed, Vec3::Magnitude(bus.body->velocity()));
        }
    }
    EXPECT_LT(Vec3::Distance(bus.position(), start), 0.01f);
    EXPECT_LT(lateSpeed, 0.001f);  // settled, no jitter
    EXPECT_LT(Quat::Angle(bus.body->transform()->rotation(), Quat::identity), 0.2f);
}

TEST_P(VehicleTest, ParkedBusWakesForTheDriver) {
    TestBus bus = MakeBus();
    scene.Seconds(5.0f);
    ASSERT_TRUE(bus.body->IsSleeping());
    bus.Steer(20.0f);
    scene.Steps(1);
    EXPECT_FALSE(bus.body->IsSleeping());
    scene.Seconds(5.0f);
    ASSERT_TRUE(bus.body->IsSleeping());
    // The wheels are still steered by 20 degrees. 32 kN on about 12.3 t would give some 2.6 m/s in
    // one second, so the bound of 1 leaves ample room.
    bus.Drive(8000.0f);
    scene.Seconds(1.0f);
    EXPECT_GT(bus.forwardSpeed(), 1.0f);
}

// Pressed against a wall with its wheels spinning, the bus falls asleep while the motor still
// drives; once the drive stops, the spin alone must wake it, or the wheels would go on reading
// the speed they had and a driver keeping to a speed would never drive again.
TEST_P(VehicleTest, SpinningWheelsWakeASleepingBus) {
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition(Vector3(0.0f, 1.5f, 7.5f));
    wall->AddComponent<BoxCollider>()->SetSize(Vector3(10.0f, 3.0f, 1.0f));
    TestBus bus = MakeBus();
    scene.Seconds(1.0f);
    // On wheels of 0.5 m radius this asks for 80 kN in all, while the rear axle's 6400 kg at grip
    // 1 can pass on only about 63 kN, so the wheels break loose.
    bus.Drive(20000.0f);
    bool slept = false;
    // Stops at the first step that finds the bus asleep, within 10 s at most, so the torque is cut
    // while the wheels still hold their spin.
    for (int i = 0; i < 500 && !slept; ++i) {
        scene.Steps(1);
        slept = bus.body->IsSleeping();
    }
    ASSERT_TRUE(slept);
    ASSERT_GT(bus.rearLeft->rpm(), 100.0f);
    bus.Drive(0.0f);
    scene.Steps(1);
    EXPECT_FALSE(bus.body->IsSleeping());
    scene.Seconds(1.0f);
    EXPECT_LT(std::abs(bus.rearLeft->rpm()), 5.0f);
}

TEST_P(VehicleTest, RearBrakesHoldItOnASlope) {
    // A 6-degree ramp rising towards +z, in place of the flat ground.
    scene.ground->SetActive(false);
    GameObject* ramp = GameObject::Create("Ramp");
    ramp->transform()->SetRotation(Quat::Euler(-6.0f, 0.0f, 0.0f));
    // The box is 2 m thick, so its centre goes 1 m from the origin along the ramp's own down
    // direction, which puts the top face through the origin, under the bus. The rotation has to be
    // set first because it is read here.
    ramp->transform()->SetPosition(ramp->transform()->rotation() * Vector3(0.0f, -1.0f, 0.0f));
    ramp->AddComponent<BoxCollider>()->SetSize(Vector3(100.0f, 2.0f, 100.0f));
    TestBus bus = MakeBus();
    bus.body->transform()->SetRotation(ramp->transform()->rotation());
    // Holding 12 t on 6 degrees takes 12000 * 9.81 * sin 6, about 12.3 kN; the two brakes can hold
    // 80 kN, so the bus has no reason to creep.
    bus.rearLeft->brakeTorque = 20000.0f;
    bus.rearRight->brakeTorque = 20000.0f;
    scene.Seconds(2.0f);
    Vector3 start = bus.position();
    scene.Seconds(5.0f);
    EXPECT_LT(Vec3::Distance(bus.position(), start), 0.01f);
    // Released, it rolls back down.
    bus.rearLeft->brakeTorque = 0.0f;
    bus.rearRight->brakeTorque = 0.0f;
    scene.Seconds(2.0f);
    // Downhill is -z. Free rolling gains roughly 1 m/s every second, about 2 m in this time, so 1
    // m is an easy bound.
    EXPECT_LT(bus.position().z, start.z - 1.0f);
}

TEST_P(VehicleTest, RearMotorTorqueAcceleratesItStraight) {
    TestBus bus = MakeBus();
    scene.Seconds(1.0f);
    bus.Drive(8000.0f);
    scene.Seconds(5.0f);
    // 32 kN at the tyres moves the 12 t body and spins up the four 150 kg wheels (each like
    // half its mass in a straight line).
    float expected = 2.0f * 8000.0f / 0.5f / (12000.0f + 4.0f * 75.0f) * 5.0f;
    EXPECT_NEAR(bus.forwardSpeed(), expected, expected * 0.1f);
    EXPECT_NEAR(bus.position().x, 0.0f, 0.05f);
    EXPECT_GT(bus.rearLeft->rpm(), 0.0f);
}

TEST_P(VehicleTest, CoastingWheelsTurnWithTheRoad) {
    TestBus bus = MakeBus();
    scene.Seconds(1.0f);
    // Only the body is given a speed. The wheels are at rest and the road has to spin them up,
    // which costs some of that speed, so the rpm is judged by the speed read back a second later.
    bus.body->SetVelocity(Vector3(0.0f, 0.0f, 10.0f));
    scene.Seconds(1.0f);
    float speed = bus.forwardSpeed();
    ASSERT_GT(speed, 8.0f);
    float expected = speed / (2.0f * Mathf::PI * 0.5f) * 60.0f;
    for (WheelCollider* w : bus.wheels()) {
        EXPECT_NEAR(w->rpm(), expected, expected * 0.05f) << w->name();
    }
}

TEST_P(VehicleTest, LockedBrakesStopItWithinTheFrictionDistance) {
    const float mu = 0.8f;
    // Peak and sliding grip are made equal, so the distance does not depend on how far the tyres
    // slip.
    TestBus bus = MakeBus(mu, mu);
    scene.Seconds(1.0f);
    const float v0 = 50.0f / 3.6f;
    bus.body->SetVelocity(Vector3(0.0f, 0.0f, v0));
    scene.Steps(1);
    Vector3 start = bus.position();
    // 200000 over 0.5 m is 400 kN a wheel against roughly 24 kN of grip, so friction, not the
    // brake, sets the deceleration.
    bus.BrakeAll(200000.0f);
    for (int i = 0; i < 500 && bus.forwardSpeed() > 0.01f; ++i) {
        scene.Steps(1);
    }
    float distance = Vec3::Distance(bus.position(), start);
    // 13.9 m/s gives about 12.3 m; the tolerance is some 2.5 m either way.
    float expected = v0 * v0 / (2.0f * mu * kGravity);
    EXPECT_NEAR(distance, expected, expected * 0.2f);
    EXPECT_NEAR(bus.position().x, 0.0f, 0.05f);  // straight
    scene.Seconds(2.0f);
    EXPECT_LT(Vec3::Magnitude(bus.body->velocity()), 0.01f);
}

TEST_P(VehicleTest, SteeringLeftTurnsLeft) {
    TestBus bus = MakeBus();
    scene.Seconds(1.0f);
    bus.Steer(-25.0f);
    bus.Drive(6000.0f);
    scene.Seconds(4.0f);
    EXPECT_LT(bus.position().x, -0.5f);
    EXPECT_LT(bus.body->transform()->forward().x, -0.1f);
    Vector3 pos;
    Quaternion rot;
    // The bus itself has turned by now, so the axle is compared with the body's forward direction,
    // not a world axis. For 25 degrees the dot product is about 0.42; an unsteered wheel would
    // give 0.
    bus.frontLeft->GetWorldPose(pos, rot);
    // The axle of a wheel steered left points a little forward.
    EXPECT_NEAR(glm::dot(rot * Vec3::right, bus.body->transform()->forward()),
                std::sin(25.0f * Mathf::Deg2Rad), 0.02f);
}

TEST_P(VehicleTest, HigherSuspensionTargetLowersTheBody) {
    TestBus bus = MakeBus();
    for (WheelCollider* w : bus.wheels()) {
        w->suspensionSpring.targetPosition = 0.2f;
    }
    scene.Seconds(2.0f);
    float high = bus.position().y;
    // The same bus is lowered, so the sag under its weight is equal in both readings and drops out
    // of the difference.
    for (WheelCollider* w : bus.wheels()) {
        w->suspensionSpring.targetPosition = 0.5f;
    }
    scene.Seconds(2.0f);
    float low = bus.position().y;
    // Three tenths of the 0.3 m travel.
    EXPECT_NEAR(high - low, 0.09f, 0.01f);
}

TEST_P(VehicleTest, FullLockAtThirtyDoesNotRollItOver) {
    TestBus bus = MakeBus();
    scene.Seconds(1.0f);
    bus.body->SetVelocity(Vector3(0.0f, 0.0f, 30.0f / 3.6f));
    scene.Steps(1);
    bus.Steer(35.0f);
    bus.Drive(3000.0f);
    // up().y is the cosine of the lean from vertical. Keeping the smallest value over 6 s catches
    // a lean that has righted itself by the end; the 10-degree limit is about 0.985.
    float lowestUp = 1.0f;
    for (int i = 0; i < 300; ++i) {
        scene.Steps(1);
        lowestUp = std::min(lowestUp, bus.body->transform()->up().y);
    }
    EXPECT_GT(lowestUp, std::cos(10.0f * Mathf::Deg2Rad));
    EXPECT_GT(bus.position().x, 3.0f);  // it did turn, to the right
    for (WheelCollider* w : bus.wheels()) {
        EXPECT_TRUE(w->isGrounded()) << w->name();
    }
}

TEST_P(VehicleTest, SameDriveGivesTheSameResult) {
    auto run = [this] {
        // Hides the fixture's scene, so Seconds steps this one and each run starts with a new bus.
        // The positions are then compared without tolerance.
        PhysicsScene scene;
        TestBus bus = MakeBus();
        bus.Drive(8000.0f);
        bus.Steer(10.0f);
        scene.Seconds(3.0f);
        return bus.position();
    };
    EXPECT_EQ(run(), run());
}

// Bodies alike are solved side by side, in groups that change as their speeds cross the
// sub-step threshold; each must still move to the bit as it does alone.
TEST(WheelTest, BusesDrivenTogetherMoveAsEachDoesAlone) {
    struct Drive {
        float torque, steer, brake;
    };
    const std::vector<Drive> drives{
        {8000.0f, 0.0f, 0.0f},   {6000.0f, -20.0f, 0.0f},   {0.0f, 0.0f, 0.0f},
        {12000.0f, 15.0f, 0.0f}, {3000.0f, 10.0f, 2000.0f}, {0.0f, 30.0f, 50000.0f},
    };
    struct Outcome {
        Vector3 position, velocity;
        Quaternion rotation;
        std::array<float, 4> rpm;
    };
    auto run = [&](const std::vector<std::size_t>& which) {
        PhysicsScene scene;
        std::vector<TestBus> buses;
        for (std::size_t i : which) {
            TestBus bus = TestBus::Make();
            // The place depends on the bus's index, not on how many share the scene: bus 3 stands
            // at x 120 both in the group and alone. Rounding depends on the coordinates, so
            // another place could change the last bits.
            bus.body->transform()->SetPosition(Vector3(40.0f * float(i), 0.05f, 0.0f));
            bus.Drive(drives[i].torque);
            bus.Steer(drives[i].steer);
            bus.BrakeAll(drives[i].brake);
            buses.push_back(bus);
        }
        scene.Seconds(3.0f);
        std::vector<Outcome> out;
        for (const TestBus& bus : buses) {
            Outcome o{bus.position(), bus.body->velocity(), bus.body->transform()->rotation(), {}};
            for (std::size_t w = 0; w < 4; ++w) {
                o.rpm[w] = bus.wheels()[w]->rpm();
            }
            out.push_back(o);
        }
        return out;
    };
    std::vector<std::size_t> all(drives.size());
    std::iota(all.begin(), all.end(), std::size_t{0});
    const std::vector<Outcome> together = run(all);
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const Outcome alone = run({i}).front();
        EXPECT_EQ(together[i].position, alone.position) << "bus " << i;
        EXPECT_EQ(together[i].velocity, alone.velocity) << "bus " << i;
        EXPECT_EQ(together[i].rotation, alone.rotation) << "bus " << i;
        EXPECT_EQ(together[i].rpm, alone.rpm) << "bus " << i;
    }
}

TEST(WheelTest, ParkedBusRidesAlongOnAMovingPlatform) {
    PhysicsScene scene;
    Rigidbody* deck =
        PhysicsScene::MakeBox("Deck", Vector3(0.0f, 0.5f, 0.0f), Vector3(30.0f, 1.0f, 30.0f));
    deck->SetKinematic(true);
    TestBus bus = TestBus::Make();
    bus.body->transform()->SetPosition(Vector3(0.0f, 1.05f, 0.0f));
    scene.Seconds(2.0f);
    Vector3 start = bus.position();
    for (int i = 1; i <= 100; ++i) {
        deck->MovePosition(Vector3(0.02f * float(i), 0.5f, 0.0f));  // 1 m/s sideways
        scene.Steps(1);
    }
    // 100 steps of 0.02 m make 2 m. The tyres have to grip relative to the moving deck; measured
    // against a still world, the bus would be left behind.
    EXPECT_NEAR(bus.position().x - start.x, 2.0f, 0.1f);
}

TEST(WheelTest, RayPassesItsOwnBodyAndTriggersToFindTheRoad) {
    PhysicsScene scene;
    GameObject* root = GameObject::Create("Cart");
    root->transform()->SetPosition(Vector3(0.0f, 1.0f, 0.0f));
    root->AddComponent<BoxCollider>()->SetSize(Vector3(1.0f));  // spans y 0.5 to 1.5
    root->AddComponent<Rigidbody>()->SetKinematic(true);
    // Spans y 0.1 to 0.3, above the road, so a ray that stopped at triggers would end here.
    PhysicsScene::MakeTrigger("Puddle", Vector3(0.0f, 0.2f, 0.0f), Vector3(1.0f, 0.2f, 1.0f));
    GameObject* go = GameObject::Create("Wheel", root->transform());
    auto* wheel = go->AddComponent<WheelCollider>();
    wheel->radius = 0.4f;
    wheel->suspensionDistance = 0.8f;  // reaches from y 1 down to y -0.2
    scene.Steps(1);
    WheelHit hit;
    ASSERT_TRUE(wheel->GetGroundHit(hit));
    EXPECT_EQ(hit.collider, scene.ground->GetComponent<Collider>());
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
}

// The four wheels of one body look for their ground together: each must still find its own,
// on a turned triangle mesh, a kerb box, another body or the road.
TEST(WheelTest, EachWheelOfABodyFindsTheGroundUnderIt) {
    PhysicsScene scene;
    GameObject* slab = GameObject::Create("Slab");
    slab->transform()->SetPosition(Vector3(-1.5f, 0.1f, 0.0f));
    slab->transform()->SetEulerAngles(Vector3(0.0f, 45.0f, 0.0f));
    auto* mesh = slab->AddComponent<MeshCollider>();
    // The wheel stands over the middle of the square, on the edge the two triangles share.
    mesh->SetMesh(
        {{-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, {-0.5f, 0.0f, 0.5f}},
        {0, 1, 2, 0, 2, 3});
    GameObject* kerbStone = GameObject::Create("Kerb");
    kerbStone->transform()->SetPosition(Vector3(0.0f, 0.2f, 0.0f));
    auto* kerb = kerbStone->AddComponent<BoxCollider>();
    kerb->SetSize(Vector3(0.4f));
    Rigidbody* crate = PhysicsScene::MakeBox("Crate", Vector3(1.5f, 0.25f, 0.0f), Vector3(0.5f));
    crate->SetKinematic(true);

    GameObject* cart = GameObject::Create("Cart");
    cart->transform()->SetPosition(Vector3(0.0f, 1.0f, 0.0f));
    cart->AddComponent<Rigidbody>()->SetKinematic(true);
    // Collider and height differ in every row, so a wheel given its neighbour's hit fails on both.
    struct Case {
        float x;
        Collider* ground;
        float top;
    } cases[] = {{-1.5f, mesh, 0.1f},
                 {0.0f, kerb, 0.4f},
                 {1.5f, crate->GetComponent<Collider>(), 0.5f},
                 {3.0f, scene.ground->GetComponent<Collider>(), 0.0f}};
    std::vector<WheelCollider*> wheels;
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create("Wheel", cart->transform());
        go->transform()->SetLocalPosition(Vector3(c.x, 0.0f, 0.0f));
        auto* wheel = go->AddComponent<WheelCollider>();
        wheel->radius = 0.3f;
        wheel->suspensionDistance = 0.9f;  // reaches from y 1 down to y -0.2
        wheels.push_back(wheel);
    }
    scene.Steps(1);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        SCOPED_TRACE(cases[i].x);
        WheelHit hit;
        ASSERT_TRUE(wheels[i]->GetGroundHit(hit));
        EXPECT_EQ(hit.collider, cases[i].ground);
        EXPECT_NEAR(hit.point.y, cases[i].top, 1e-4f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    }
}

// A standing wheel keeps what lies under it from step to step; a static solid put under it,
// moved or taken away must still be met at once.
TEST(WheelTest, AStaticSolidPutUnderAStandingWheelMovedOrTakenAwayIsMetAtOnce) {
    struct Case {
        const char* name;
        bool mesh;
    } cases[] = {{"box", false}, {"mesh", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        GameObject* cart = GameObject::Create("Cart");
        cart->transform()->SetPosition(Vector3(0.0f, 1.0f, 0.0f));
        cart->AddComponent<Rigidbody>()->SetKinematic(true);
        auto* wheel = GameObject::Create("Wheel", cart->transform())->AddComponent<WheelCollider>();
        wheel->radius = 0.3f;
        wheel->suspensionDistance = 0.9f;  // reaches from y 1 down to y -0.2
        // Steps the scene exactly once before asking, which is what holds the wheel to noticing a
        // change at once. A failed ASSERT here leaves only the lambda, and the test goes on.
        auto groundAt = [&](Collider* expected, float top) {
            scene.Steps(1);
            WheelHit hit;
            ASSERT_TRUE(wheel->GetGroundHit(hit));
            EXPECT_EQ(hit.collider, expected);
            EXPECT_NEAR(hit.point.y, top, 1e-4f);
        };
        Collider* road = scene.ground->GetComponent<Collider>();
        // Gives the wheel a result to keep before the block turns up.
        groundAt(road, 0.0f);

        GameObject* block = GameObject::Create("Block");
        block->transform()->SetPosition(Vector3(0.0f, 0.3f, 0.0f));
        Collider* solid = nullptr;
        if (c.mesh) {
            auto* mesh = block->AddComponent<MeshCollider>();
            mesh->SetMesh({{-1.0f, 0.0f, -1.0f},
                           {1.0f, 0.0f, -1.0f},
                           {1.0f, 0.0f, 1.0f},
                           {-1.0f, 0.0f, 1.0f}},
                          {0, 1, 2, 0, 2, 3});
            solid = mesh;
        } else {
            auto* box = block->AddComponent<BoxCollider>();
            // Puts the top of the box at the block's own y, as the flat mesh has it, so both cases
            // expect the same heights.
            box->SetCenter(Vector3(0.0f, -0.1f, 0.0f));
            box->SetSize(Vector3(2.0f, 0.2f, 2.0f));
            solid = box;
        }
        groundAt(solid, 0.3f);
        block->transform()->SetPosition(Vector3(0.0f, 0.5f, 0.0f));
        groundAt(solid, 0.5f);
        block->SetActive(false);
        groundAt(road, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Substepping, VehicleTest,
                         ::testing::Values(Substeps{"Default", 0.0f, 0, 0},
                                           Substeps{"Bus", 55.0f, 20, 30}),
                         [](const ::testing::TestParamInfo<Substeps>& info) {
                             // Becomes part of the test's name, so it must be unique and hold only
                             // letters, digits or underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kerbside
