#include <gtest/gtest.h>

#include "bus/DriveRules.h"

namespace kerbside::drive {
namespace {

struct SpeedCase {
    float radius;
    float rpm;
    float speed;
};

// The rpm values make the raw product land exactly on a half, so rounding decides.
TEST(DriveRules, SpeedFromWheelRoundsHalvesToEvenAndIsNeverNegative) {
    const SpeedCase cases[] = {
        {0.5f, 25.0f, 4.0f},        // 4.5 → 4
        {0.5f, 75.0f, 14.0f},       // 13.5 → 14
        {0.5f, 8.33333302f, 2.0f},  // 1.5 → 2
        {0.5f, 30.5555553f, 6.0f},  // 5.5 → 6
        {0.5f, -25.0f, 4.0f},       // reverse: -4.5 → -4, shown as 4
        {0.5f, -75.0f, 14.0f},      // -13.5 → -14, shown as 14
        {0.5f, 100.0f, 18.0f},      // 18 exactly
        {0.5f, 2.7f, 0.0f},         // 0.486 → 0
        {0.45f, 300.0f, 49.0f},     // 48.6 → 49
        {0.5f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpeedFromWheel(c.radius, c.rpm), c.speed) << "r " << c.radius << " rpm " << c.rpm;
    }
}

struct GearCase {
    float speed;
    int gear;
    int expectedGear;
    bool shiftSound;
};

TEST(DriveRules, GearsShiftOnePerStepPastThresholdsOnly) {
    const std::vector<int> thresholds{0, 10, 20, 32, 60};
    const GearCase cases[] = {
        {10.0f, 0, 0, false},   // equal to the next threshold: stays
        {11.0f, 0, 1, true},    // past it: up, with the sound
        {45.0f, 0, 1, true},    // far past: still one gear per step
        {10.0f, 1, 1, false},   // equal to its own threshold: stays
        {9.0f, 1, 0, false},    // below its own: down, silently
        {0.0f, 0, 0, false},    // gear 0 never goes down
        {5.0f, 3, 2, false},    // far below: one gear down per step
        {61.0f, 3, 4, true},    // into the last gear
        {200.0f, 4, 4, false},  // the last gear has no upshift
        {59.0f, 4, 3, false},
    };
    for (const auto& c : cases) {
        const GearChange change = ShiftGear(c.speed, c.gear, thresholds);
        EXPECT_EQ(change.gear, c.expectedGear) << "speed " << c.speed << " gear " << c.gear;
        EXPECT_EQ(change.shiftedUp, c.shiftSound) << "speed " << c.speed << " gear " << c.gear;
    }
}

struct TorqueCase {
    float speed;
    int gear;
    float torque;
};

TEST(DriveRules, TorqueFallsByHalfPerGearAndStopsAboveTopSpeed) {
    const int maxSpeed = 48;
    const float maxMotor = 2000.0f;
    const TorqueCase cases[] = {
        {5.0f, 0, 4000.0f},  {15.0f, 1, 3000.0f}, {25.0f, 2, 2000.0f},
        {40.0f, 3, 1000.0f}, {48.0f, 3, 1000.0f},  // at the top speed the motor still pulls
        {49.0f, 3, 0.0f},                          // above it, nothing
        {70.0f, 4, 0.0f},                          // the last gear gives nothing
        {5.0f, 9, 0.0f},                           // a gear past the list counts as the last
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(GearTorque(c.speed, maxSpeed, maxMotor, c.gear, 5), c.torque)
            << "speed " << c.speed << " gear " << c.gear;
    }
}

TEST(DriveRules, AcceleratingPitchClimbsAcrossEachGear) {
    const std::vector<int> thresholds{0, 10, 20, 32, 60};
    EXPECT_FLOAT_EQ(AcceleratingPitch(0.0f, 0, thresholds, 48), 0.9f);
    EXPECT_FLOAT_EQ(AcceleratingPitch(10.0f, 0, thresholds, 48), 2.7f);
    EXPECT_FLOAT_EQ(AcceleratingPitch(11.0f, 1, thresholds, 48), 0.9f + 1.8f * 0.1f);
    EXPECT_FLOAT_EQ(AcceleratingPitch(26.0f, 2, thresholds, 48), 0.9f + 1.8f * 0.5f);
    // The last gear spans from its threshold to the top speed, and never past 2.7.
    EXPECT_FLOAT_EQ(AcceleratingPitch(60.0f, 4, thresholds, 48), 0.9f);
    EXPECT_FLOAT_EQ(AcceleratingPitch(90.0f, 4, thresholds, 80), 2.7f);
    EXPECT_FLOAT_EQ(CruisingPitch(24.0f, 48), 0.9f + 2.2f * 0.5f);
}

TEST(DriveRules, PaddleReachesFullLockAndReturnsInTheirStepCounts) {
    const float turn = 3.0f;
    const float back = 4.0f;
    float input = 0.0f;
    int steps = 0;
    while (input > -1.0f && steps < 1000) {
        input = PaddleStep(input, true, false, turn, back);
        ++steps;
    }
    EXPECT_EQ(steps, 34);  // about 100 / 3
    // Held on, it stays where it ended, one increment at most past full lock.
    const float ended = input;
    EXPECT_GE(ended, -1.0f - turn / 100.0f);
    EXPECT_FLOAT_EQ(PaddleStep(ended, true, false, turn, back), ended);

    steps = 0;
    while (input != 0.0f && steps < 1000) {
        input = PaddleStep(input, false, false, turn, back);
        ++steps;
    }
    EXPECT_EQ(steps, 26);  // about 100 / 4, the last one snapping to centre
    EXPECT_EQ(input, 0.0f);
}

struct PaddleCase {
    float input;
    bool left;
    bool right;
    float expected;
};

TEST(DriveRules, PaddleStepCases) {
    const PaddleCase cases[] = {
        {0.0f, false, true, 0.03f},   {1.0f, false, true, 1.0f},      {0.995f, false, true, 1.025f},
        {0.5f, false, false, 0.46f},  {-0.5f, false, false, -0.46f},  {0.04f, false, false, 0.0f},
        {-0.03f, false, false, 0.0f}, {0.041f, false, false, 0.001f}, {0.2f, true, true, 0.17f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(PaddleStep(c.input, c.left, c.right, 3.0f, 4.0f), c.expected, 1e-6f)
            << "input " << c.input << " left " << c.left << " right " << c.right;
    }
}

TEST(DriveRules, TiltHasADeadZoneAndFullLockAtAThirdOfG) {
    const std::pair<float, float> cases[] = {
        {0.0f, 0.0f},   {0.005f, 0.0f}, {-0.005f, 0.0f}, {0.006f, 0.018f},
        {-0.1f, -0.3f}, {0.34f, 1.0f},  {-0.5f, -1.0f},  {1.0f, 1.0f},
    };
    for (const auto& [ax, expected] : cases) {
        EXPECT_NEAR(TiltInput(ax), expected, 1e-6f) << "tilt " << ax;
    }
}

TEST(DriveRules, WheelAngleOf540IsFullLock) {
    EXPECT_FLOAT_EQ(WheelInput(540.0f), 1.0f);
    EXPECT_FLOAT_EQ(WheelInput(-270.0f), -0.5f);
}

}  // namespace
}  // namespace kerbside::drive
