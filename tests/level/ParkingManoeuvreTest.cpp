/*
 * Checks the parking driver at three depths: the steering formula alone, the whole manoeuvre on a
 * simple moving model, and a bus in the physics world. In the model, the manoeuvre takes a
 * ParkingBus and gives back a ParkingCommand, which Kinematic turns into the next ParkingBus; in
 * the physics world, AutoDriver runs the manoeuvre for the bay it is given. The bus starts near
 * the origin heading +Z, so +X is on its right. Commands and bus states carry speed in km/h, while
 * Kinematic keeps its velocity in m/s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bus/BusWorld.h"
#include "level/AutoDriver.h"
#include "level/ParkingManoeuvre.h"
#include "platform/physics/Collision.h"

namespace kerbside {
namespace {

using testing::BusWorld;

// Places everything from the rear axle, the point the bicycle model moves. Yaw is in degrees, 0
// along +Z and 90 along +X: with the rear axle at the origin and yaw 90, the front axle is at x
// 5.9 and the centre at x 2.6.
ParkingBus BusAt(const Vector3& rear, float yaw, float speed = 0.0f, float steer = 0.0f) {
    ParkingBus bus;
    const Vector3 h{std::sin(yaw * Mathf::Deg2Rad), 0.0f, std::cos(yaw * Mathf::Deg2Rad)};
    bus.rearAxle = rear;
    bus.frontAxle = rear + h * 5.9f;
    bus.centre = rear + h * 2.6f;
    bus.speed = speed;
    bus.steer = steer;
    return bus;
}

TEST(ParkingManoeuvre, PursuitSteersTheRearAxleTowardItsTargetGoingEitherWay) {
    struct Case {
        Vector3 target;
        float sign;
    };
    // Heading +Z from the origin: right is +X, and reversing a right lock takes the tail right.
    for (const Case& c : {Case{{3.0f, 0.0f, 8.0f}, 1.0f}, Case{{-3.0f, 0.0f, 8.0f}, -1.0f},
                          Case{{3.0f, 0.0f, -8.0f}, 1.0f}, Case{{-3.0f, 0.0f, -8.0f}, -1.0f},
                          Case{{0.0f, 0.0f, 8.0f}, 0.0f}}) {
        const float steer =
            ParkingManoeuvre::PursuitSteer(BusAt(Vec3::zero, 0.0f), Vec3::forward, c.target);
        EXPECT_EQ(steer > 0.01f    ? 1.0f
                  : steer < -0.01f ? -1.0f
                                   : 0.0f,
                  c.sign)
            << c.target.x << " " << c.target.z;
    }
    // A circle that leaves the origin along +Z and passes through this target has a radius of
    // about 3 m, which asks some 63 degrees of a 5.9 m wheelbase, so the answer is held at full
    // lock.
    EXPECT_FLOAT_EQ(
        ParkingManoeuvre::PursuitSteer(BusAt(Vec3::zero, 0.0f), Vec3::forward, {6.0f, 0.0f, 0.5f}),
        1.0f)
        << "full lock for a target abeam";
}

// The manoeuvre's commands played on a bus that moves as a bicycle does: the steering turns at
// the paddles' pace, the speed follows the command, and the heading turns by tan(steer) over
// the wheelbase. Each stage entered is recorded.
struct Kinematic {
    ParkingBus bus = BusAt({0.0f, 0.0f, -2.6f}, 0.0f);
    float yaw = 0.0f;
    float velocity = 0.0f;  // m/s, negative reversing
    std::vector<ParkingStage> stages{ParkingStage::Approach};

    // Returns true once the manoeuvre reports done and false when the time runs out. State carries
    // over between calls, so a test may go on one 0.02 s step at a time. The stage is recorded
    // before the done check, or Parked would be missing from the list.
    bool Run(ParkingManoeuvre& m, float seconds) {
        constexpr float dt = 0.02f;
        for (float t = 0.0f; t < seconds; t += dt) {
            const ParkingCommand c = m.Step(bus);
            if (m.stage() != stages.back()) {
                stages.push_back(m.stage());
            }
            if (c.done) {
                return true;
            }
            // Straight to full lock takes 34 steps, about 0.7 s.
            bus.steer += std::clamp(c.steer - bus.steer, -0.03f, 0.03f);
            const float wanted = c.direction * c.speed / 3.6f;
            // A change of direction brakes to a stop first. At 1 m/s with reverse wanted, the
            // velocity falls by 0.04 a step and reaches 0 after about 25 steps; only then does the
            // bus set off backwards.
            const bool turning = (wanted < 0.0f) != (velocity < 0.0f) && velocity != 0.0f;
            velocity += std::clamp((turning ? 0.0f : wanted) - velocity, -2.0f * dt, 2.0f * dt);
            const float turn = velocity * std::tan(bus.steer * bus.maxSteer * Mathf::Deg2Rad) /
                               5.9f * Mathf::Rad2Deg;
            yaw += turn * dt;
            const Vector3 rear = bus.rearAxle;
            const Vector3 h{std::sin(yaw * Mathf::Deg2Rad), 0.0f, std::cos(yaw * Mathf::Deg2Rad)};
            // BusAt builds a new state, so the steering is taken out of the old one first. Speed
            // goes back unsigned and in whole km/h, so anything under about 0.14 m/s reads as
            // standing.
            const float steer = bus.steer;
            bus = BusAt(rear + h * (velocity * dt), yaw, std::round(std::abs(velocity) * 3.6f),
                        steer);
        }
        return false;
    }
};

TEST(ParkingManoeuvre, EachKindGoesThroughItsStagesInOrderAndStandsInTheBay) {
    using S = ParkingStage;
    struct Case {
        const char* name;
        ParkingBay bay;
        std::vector<ParkingStage> stages;
        float yaw;  // the way the parked bus faces
    };
    const Case cases[] = {
        {"nose first",
         {{29.5f, 0.0f, 47.0f}, {1.0f, 0.0f, 0.0f}},
         {S::Approach, S::Enter, S::Parked},
         90.0f},
        {"tail first",
         {{-25.0f, 0.0f, 40.0f}, {-1.0f, 0.0f, 0.0f}, 14.0f, 4.0f, ParkingKind::Reverse},
         {S::Approach, S::Swing, S::Enter, S::Parked},
         90.0f},
        {"beside the kerb",
         {{3.7f, 0.0f, 40.0f}, {0.0f, 0.0f, 1.0f}, 20.0f, 3.4f, ParkingKind::Parallel},
         {S::Approach, S::Swing, S::Counter, S::Enter, S::Parked},
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParkingManoeuvre m(c.bay);
        Kinematic k;
        ASSERT_TRUE(k.Run(m, 150.0f));
        EXPECT_EQ(k.stages, c.stages);
        EXPECT_LT(std::abs(Mathf::DeltaAngle(k.yaw, c.yaw)), 5.0f);
        const Vector3 off = k.bus.centre - c.bay.centre;
        // The horizontal direction at right angles to the bay, to the right of its forward. The
        // limits below apply to the bus's centre: a bay 14 m long and 4 m wide allows it 2 m along
        // and 1.1 m across.
        const Vector3 across{c.bay.forward.z, 0.0f, -c.bay.forward.x};
        EXPECT_LT(std::abs(glm::dot(off, across)), c.bay.width * 0.5f - 0.9f);
        EXPECT_LT(std::abs(glm::dot(off, c.bay.forward)), c.bay.length * 0.5f - 5.0f);
    }
}

TEST(ParkingManoeuvre, ReversingWaitsForTheWheelToReachFullLockStandingStill) {
    const ParkingBay bay{
        {25.0f, 0.0f, 40.0f}, {1.0f, 0.0f, 0.0f}, 14.0f, 4.5f, ParkingKind::Reverse};
    ParkingManoeuvre m(bay);
    Kinematic k;
    while (m.stage() == ParkingStage::Approach) {
        // One step per call, so the loop stops on the very step that leaves Approach.
        ASSERT_FALSE(k.Run(m, 0.02f));
        ASSERT_LT(k.bus.centre.z, 80.0f) << "never stopped on the mark";
    }
    // The bay lies on the right of the bus in the aisle: right lock swings the tail in.
    ParkingBus standing = k.bus;
    // The wheel is set by hand on a copy: at 0 the manoeuvre must ask for full right lock and no
    // speed, and at 1 it must let the bus move.
    standing.steer = 0.0f;
    const ParkingCommand turning = m.Step(standing);
    EXPECT_EQ(turning.direction, -1);
    EXPECT_FLOAT_EQ(turning.steer, 1.0f);
    EXPECT_FLOAT_EQ(turning.speed, 0.0f);
    standing.steer = 1.0f;
    EXPECT_GT(m.Step(standing).speed, 0.0f);
}

// Counts what drives into it.
class Touched : public Component {
public:
    void OnCollisionEnter(const Collision&) override { ++count; }
    int count = 0;
};

// What stands round a bay: the vehicles in the bays either side, or the parked cars at both
// ends of a kerb bay and the kerb's wall.
std::vector<Touched*> Neighbours(const ParkingBay& bay) {
    const Vector3 f = bay.forward;
    const Vector3 k{f.z, 0.0f, -f.x};
    struct Block {
        Vector3 at, size;
    };
    std::vector<Block> blocks;
    if (bay.kind == ParkingKind::Parallel) {
        for (float end : {-1.0f, 1.0f}) {
            // For a bay 24 m long the cars stand 14.8 m from its centre, which leaves 0.6 m
            // between the bay's end and the car.
            blocks.push_back(
                {bay.centre + f * (end * (bay.length * 0.5f + 2.8f)), {1.8f, 1.5f, 4.4f}});
        }
        blocks.push_back(
            {bay.centre + k * (bay.width * 0.5f + 0.5f), {0.4f, 0.7f, bay.length + 12.0f}});
    } else {
        for (float side : {-1.0f, 1.0f}) {
            // One bay width away: beside a 4 m bay the vehicle's near side is 2.75 m from the
            // centre, 0.75 m outside the edge.
            blocks.push_back({bay.centre + k * (side * bay.width), {2.5f, 3.1f, 12.0f}});
        }
    }
    std::vector<Touched*> out;
    for (const Block& b : blocks) {
        GameObject* o = GameObject::Create("Neighbour");
        // Half the height lifts each box so that it stands on the ground, and the rotation turns
        // its long side, size.z, along the bay.
        o->transform()->SetPositionAndRotation(b.at + Vector3(0.0f, b.size.y * 0.5f, 0.0f),
                                               Quat::LookRotation(f));
        o->AddComponent<BoxCollider>()->SetSize(b.size);
        out.push_back(o->AddComponent<Touched>());
    }
    return out;
}

// A bus driven by the manoeuvre on flat ground, from where a route would leave it: heading
// +Z at the origin, with the bay off to one side ahead.
struct Drive {
    const char* name;
    ParkingBay bay;
    int bus = 0;
};

class ParkingDrive : public ::testing::TestWithParam<Drive> {};

TEST_P(ParkingDrive, EndsStandingInsideTheBay) {
    const Drive& d = GetParam();
    BusWorld world(d.bus);
    auto* driver = GameObject::Create("Driver")->AddComponent<AutoDriver>();
    driver->bay = d.bay;
    const std::vector<Touched*> neighbours = Neighbours(d.bay);
    // The manoeuvre may not exist yet in the first steps, so it is tested before use. Reaching
    // Parked is not enough, as the speed must have fallen to zero too. The wait is limited to 6000
    // steps.
    ASSERT_TRUE(world.StepUntil(
        [&] {
            return driver->manoeuvre() && driver->manoeuvre()->stage() == ParkingStage::Parked &&
                   world.bus->CurrentSpeed <= 0.0f;
        },
        120 * 50))
        << "stage " << (driver->manoeuvre() ? static_cast<int>(driver->manoeuvre()->stage()) : -1);
    // Further steps give a bus that creeps or rolls after parking the time to show it.
    world.Steps(50);

    const Transform* t = world.bus->transform();
    const Vector3 f = d.bay.forward;
    const Vector3 k{f.z, 0.0f, -f.x};
    const Vector3 facing = d.bay.kind == ParkingKind::Reverse ? -f : f;
    const Vector3 heading = Vec3::Normalized(Vector3(t->forward().x, 0.0f, t->forward().z));
    EXPECT_LT(Vec3::Angle(heading, facing), 6.0f);
    const Vector3 off = t->position() - d.bay.centre;
    EXPECT_LT(std::abs(glm::dot(off, k)), d.bay.width * 0.5f - 0.9f) << "across the bay";
    EXPECT_LT(std::abs(glm::dot(off, f)), d.bay.length * 0.5f - 5.0f) << "along the bay";
    for (std::size_t i = 0; i < neighbours.size(); ++i) {
        EXPECT_EQ(neighbours[i]->count, 0) << "touched neighbour " << i;
    }
}

// The last number picks the bus and is 0 where left out. The names become part of the test names,
// so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Bays, ParkingDrive,
    ::testing::Values(
        Drive{"NoseFirstOnTheRight", {{29.5f, 0.0f, 47.0f}, {1.0f, 0.0f, 0.0f}, 14.0f, 4.5f}},
        Drive{"NoseFirstOnTheLeft", {{-29.5f, 0.0f, 40.0f}, {-1.0f, 0.0f, 0.0f}, 14.0f, 4.0f}},
        Drive{"TailFirstOnTheRight",
              {{25.0f, 0.0f, 40.0f}, {1.0f, 0.0f, 0.0f}, 14.0f, 4.5f, ParkingKind::Reverse}},
        Drive{"TailFirstOnTheLeft",
              {{-25.0f, 0.0f, 45.0f}, {-1.0f, 0.0f, 0.0f}, 14.0f, 4.0f, ParkingKind::Reverse}},
        Drive{"BesideTheKerb",
              {{3.7f, 0.0f, 40.0f}, {0.0f, 0.0f, 1.0f}, 24.0f, 3.4f, ParkingKind::Parallel}},
        Drive{"BesideAShortKerb",
              {{3.7f, 0.0f, 40.0f}, {0.0f, 0.0f, 1.0f}, 19.0f, 3.4f, ParkingKind::Parallel}},
        // The longest bus and the shortest.
        Drive{"CoachBesideTheKerb",
              {{3.7f, 0.0f, 40.0f}, {0.0f, 0.0f, 1.0f}, 22.0f, 3.4f, ParkingKind::Parallel},
              4},
        Drive{"CoachTailFirst",
              {{25.0f, 0.0f, 40.0f}, {1.0f, 0.0f, 0.0f}, 14.0f, 4.0f, ParkingKind::Reverse},
              4},
        Drive{"MidiBesideAShortKerb",
              {{3.7f, 0.0f, 40.0f}, {0.0f, 0.0f, 1.0f}, 19.0f, 3.4f, ParkingKind::Parallel},
              1},
        Drive{"MidiNoseFirst", {{29.5f, 0.0f, 47.0f}, {1.0f, 0.0f, 0.0f}, 14.0f, 3.8f}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kerbside
