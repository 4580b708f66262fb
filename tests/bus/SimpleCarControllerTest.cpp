/*
 * Drives a bus through a stepped physics world and checks what the controller leaves on its
 * wheels, body, lamps, doors and sounds. Each test builds a BusWorld, then sets the pedals and
 * paddles, injects raw input or calls the controller directly. Held input reaches the wheels only
 * when a step runs, so those tests step before reading, while door, lamp and pause calls are
 * checked at once. Raw input, replayed input, key bindings and player settings live outside the
 * BusWorld, so a test that changes them has to put them back for the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BusWorld.h"
#include "bus/DriveInput.h"
#include "core/ControlBindings.h"
#include "core/PlayerSettings.h"
#include "core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Animator.h"

namespace kerbside {
namespace {

using testing::BusWorld;

// One step is enough for the controller to publish Instance, find its body and copy the damper
// from the front right wheel. No pedal is touched, so the drag and vertical input seen here are
// those of coasting.
TEST(SimpleCarController, StartCapturesTheTemplateAndSettlesStill) {
    BusWorld w;
    w.Steps(1);
    ASSERT_EQ(SimpleCarController::Instance, w.bus);
    EXPECT_EQ(w.bus->r_body, w.bus->GetComponent<Rigidbody>());
    EXPECT_EQ(w.bus->r_body->centerOfMass(), w.bus->COM->localPosition());
    EXPECT_FLOAT_EQ(w.bus->suspensionDamper(), w.bus->WheelColl_FR->suspensionSpring.damper);
    // Coasting from the first step: the light drag and no drive.
    EXPECT_FLOAT_EQ(w.bus->r_body->drag, 0.07f);
    EXPECT_EQ(w.bus->verticalInput(), 0.0f);
    // The bus is heard from itself; its engine runs outside.
    EXPECT_TRUE(w.audio().EngineSound->isPlaying());
    EXPECT_TRUE(w.audio().Ambient->isPlaying());
}

TEST(SimpleCarController, InstanceIsClearedWhenTheBusGoes) {
    BusWorld w;
    w.Steps(1);
    Destroy(w.bus->gameObject());
    // The removal is given a step to go through before Instance is read. A pointer left behind
    // would dangle for whatever uses the static next.
    w.Steps(1);
    EXPECT_EQ(SimpleCarController::Instance, nullptr);
}

// One row of the input table. Two fields use markers for values that depend on the bus: a negative
// drag stands for the bus's own Drag, and a NaN torque stands for the current gear's MotorForce
// times the vertical input.
struct BranchCase {
    const char* name;
    bool accelerate;
    bool brake;
    int direction;
    // Expected after the step, given a bus that was accelerating forward just before.
    float vertical;
    bool braking;
    float drag;             // < 0: the bus's braking drag
    float torqueOfMax;      // rear motor torque as a multiple of the configured torque; NaN: gear
    float suspensionShift;  // front target relative to the base
    bool fromRest = false;  // braking a bus that never moved: no nose dip
};

TEST(SimpleCarController, EachInputBranchSetsTorqueBrakesDragAndSuspension) {
    // NaN compares unequal even to itself, so the marker has to be recognised with std::isnan and
    // not with ==.
    const float gearTorque = std::numeric_limits<float>::quiet_NaN();
    const BranchCase cases[] = {
        // Both pedals: brakes, and the motor keeps the last drive input against them.
        {"both", true, true, 1, 1.0f, true, -1.0f, gearTorque, 0.2f},
        {"brake", false, true, 1, 1.0f, true, -1.0f, gearTorque, 0.2f},
        {"brake at rest", false, true, 1, 0.0f, true, -1.0f, gearTorque, 0.0f, true},
        {"coast", false, false, 1, 0.0f, false, 0.07f, 0.0f, 0.0f},
        {"accelerate", true, false, 1, 1.0f, false, 0.0f, gearTorque, -0.2f},
        // Reverse: twice the configured torque, backwards, whatever the gear.
        {"reverse", true, false, -1, -1.0f, false, 0.0f, -2.0f, -0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bus for each row keeps the speed, gear and last drive input of one branch from
        // leaking into the next.
        BusWorld w;
        w.Steps(10);
        const float configured = BusCatalog()[0].MotorForce;
        const float base = BusCatalog()[0].wheel.targetPosition;
        // Accelerate to a little speed, so the nose-dip rule (speed above 1) applies.
        if (!c.fromRest) {
            w.Pedals(true, false);
            ASSERT_TRUE(w.StepUntil([&] { return w.bus->CurrentSpeed >= 3.0f; }, 500));
        }
        // The pedals and direction change together and only one step follows, so the checks see
        // the first reaction of the branch, before the speed has had time to change much. The
        // reverse row therefore applies backward torque while the bus still rolls forward.
        w.Pedals(c.accelerate, c.brake);
        w.controls->Direction = c.direction;
        w.Steps(1);
        // Braking does not clear the vertical input. The moving brake rows still hold the 1 left
        // by the run-up, while the bus that never moved holds 0.
        EXPECT_EQ(w.bus->verticalInput(), c.vertical);
        const float brake = c.braking ? w.bus->BrakeForce : 0.0f;
        EXPECT_EQ(w.bus->WheelColl_BL->brakeTorque, brake);
        EXPECT_EQ(w.bus->WheelColl_BR->brakeTorque, brake);
        // Braking and drive both act on the rear axle only. The front wheels must show zero brake
        // and zero motor torque in all six rows.
        EXPECT_EQ(w.bus->WheelColl_FL->brakeTorque, 0.0f);
        EXPECT_FLOAT_EQ(w.bus->r_body->drag, c.drag < 0.0f ? w.bus->Drag : c.drag);
        // MotorForce changes with the gear, so the forward rows use its current value. Coasting
        // and reverse are measured against the catalogue figure instead: 0 times it when coasting,
        // -2 times it in reverse.
        const float expectedTorque =
            std::isnan(c.torqueOfMax) ? w.bus->MotorForce * c.vertical : configured * c.torqueOfMax;
        EXPECT_FLOAT_EQ(w.bus->WheelColl_BL->motorTorque, expectedTorque);
        EXPECT_FLOAT_EQ(w.bus->WheelColl_BR->motorTorque, expectedTorque);
        EXPECT_EQ(w.bus->WheelColl_FL->motorTorque, 0.0f);
        // The nose dip is made by moving the front spring targets alone: up 0.2 when braking on
        // the move, down 0.2 when accelerating. The rear targets must stay at the base, or the
        // body would rise and sink instead of pitching.
        EXPECT_NEAR(w.bus->WheelColl_FL->suspensionSpring.targetPosition, base + c.suspensionShift,
                    1e-6f);
        EXPECT_NEAR(w.bus->WheelColl_FR->suspensionSpring.targetPosition, base + c.suspensionShift,
                    1e-6f);
        EXPECT_EQ(w.bus->WheelColl_BL->suspensionSpring.targetPosition, base);
    }
}

TEST(SimpleCarController, GearsFollowTheSpeedAndEachUpshiftIsHeard) {
    BusWorld w;
    w.Steps(10);
    const std::vector<int>& gears = w.bus->SpeedForGears;
    w.Pedals(true, false);
    int lastGear = 0;
    bool shiftHeard = false;
    // The loop ends as soon as gear 2 is reached. The step limit only keeps a bus that never gets
    // there from hanging the test.
    for (int i = 0; i < 1500 && w.bus->gearNumber < 2; ++i) {
        w.Steps(1);
        const int gear = w.bus->gearNumber;
        // Only the climb is limited here, since dropping back a gear is allowed.
        ASSERT_LE(gear, lastGear + 1) << "more than one gear in a step";
        if (gear > lastGear) {
            // Shifting up needs a speed strictly above the new gear's threshold, but keeping the
            // gear needs only a speed equal to it. With a threshold of 10, the bus shifts at 11
            // and holds the gear at 10, so it does not flicker between two gears.
            EXPECT_GT(w.bus->CurrentSpeed, gears[gear]);
            shiftHeard = shiftHeard || w.audio().gearShift->isPlaying();
        }
        EXPECT_GE(w.bus->CurrentSpeed, gear > 0 ? gears[gear] : 0);
        lastGear = gear;
    }
    EXPECT_EQ(w.bus->gearNumber, 2);
    EXPECT_TRUE(shiftHeard);
    // The torque of the gear, half the base less for each gear up.
    EXPECT_FLOAT_EQ(w.bus->MotorForce,
                    BusCatalog()[0].MotorForce * 0.5f * (static_cast<float>(gears.size()) - 3.0f));
}

TEST(SimpleCarController, TopSpeedCutsTheMotorAndReverseKeepsAPositiveSpeed) {
    BusWorld w;
    w.Steps(10);
    w.Pedals(true, false);
    ASSERT_TRUE(w.StepUntil([&] { return w.bus->CurrentSpeed > w.bus->MaxSpeed; }, 4000));
    w.Steps(1);
    // The bus can drop back to the limit during the extra step, and the motor may then pull again.
    // The torque is therefore checked only if the speed is still above it.
    if (w.bus->CurrentSpeed > w.bus->MaxSpeed) {
        EXPECT_EQ(w.bus->WheelColl_BL->motorTorque, 0.0f);
    }
    w.Steps(500);
    // With the pedal held for 500 more steps, the cut-off has to hold the speed near the limit.
    // One unit of overshoot is allowed because the motor stops only once the limit has been
    // passed.
    EXPECT_LE(w.bus->CurrentSpeed, w.bus->MaxSpeed + 1.0f);

    BusWorld back;
    back.Steps(10);
    back.controls->Direction = -1;
    back.Pedals(true, false);
    ASSERT_TRUE(back.StepUntil([&] { return back.bus->CurrentSpeed >= 6.0f; }, 1500));
    // CurrentSpeed is a magnitude, so the body's velocity is what proves that the bus is really
    // going backwards.
    EXPECT_LT(back.bus->r_body->velocity().z, 0.0f);
    EXPECT_FLOAT_EQ(back.bus->WheelColl_BL->motorTorque, -2.0f * BusCatalog()[0].MotorForce);
}

TEST(SimpleCarController, BrakeHissStartsOnceAndTheAirReleasesWhenSlow) {
    BusWorld w;
    w.Steps(10);
    w.Pedals(true, false);
    // The run-up has to end well above 5, because braking from a lower speed starts no hiss and
    // there would be nothing to release later.
    ASSERT_TRUE(w.StepUntil([&] { return w.bus->CurrentSpeed >= 12.0f; }, 1500));
    w.Pedals(false, true);
    w.Steps(1);
    EXPECT_TRUE(w.bus->brakeSoundOn());
    EXPECT_TRUE(w.audio().BrakeSound->isPlaying());
    EXPECT_FALSE(w.audio().PressureRelease->isPlaying());
    // At exactly 5 the hiss goes on; the air is let out only below it.
    ASSERT_TRUE(w.StepUntil([&] { return w.bus->CurrentSpeed <= 5.0f; }, 1500));
    // The two checks below mean something only at exactly 5. If the speed skipped that value, this
    // assertion would stop the test rather than let them pass or fail for the wrong reason.
    ASSERT_EQ(w.bus->CurrentSpeed, 5.0f);
    EXPECT_TRUE(w.bus->brakeSoundOn());
    EXPECT_FALSE(w.audio().PressureRelease->isPlaying());
    ASSERT_TRUE(w.StepUntil([&] { return w.bus->CurrentSpeed < 5.0f; }, 1500));
    // The speed may have dropped below 5 in the very step that ended the wait, so one more step
    // lets the controller act on it.
    w.Steps(1);
    EXPECT_FALSE(w.bus->brakeSoundOn());
    EXPECT_FALSE(w.audio().BrakeSound->isPlaying());
    EXPECT_TRUE(w.audio().PressureRelease->isPlaying());
}

TEST(SimpleCarController, BrakingWhileSlowPlaysNeitherBrakeSound) {
    BusWorld w;
    w.Steps(10);
    w.Pedals(false, true);
    // The bus never moved, so the hiss has no reason to start. Without a hiss there is no air to
    // let out, and fifty steps would also expose a late start of either sound.
    w.Steps(50);
    EXPECT_FALSE(w.bus->brakeSoundOn());
    EXPECT_FALSE(w.audio().BrakeSound->isPlaying());
    EXPECT_FALSE(w.audio().PressureRelease->isPlaying());
}

TEST(SimpleCarController, InteriorViewGetsTheGearPitchAndTheExteriorTheSpeedPitch) {
    // The second argument picks the camera view: 2 is the interior and 0 the exterior.
    BusWorld w(0, 2);
    w.Steps(10);
    w.Pedals(true, false);
    ASSERT_TRUE(w.StepUntil([&] { return w.bus->CurrentSpeed >= 5.0f; }, 1500));
    const float speed = w.bus->CurrentSpeed;
    const auto& gears = w.bus->SpeedForGears;
    const int g = w.bus->gearNumber;
    // The pitch rises from 0.9 to 2.7 across the span of the current gear. In a gear running from
    // 0 to 10, speed 5 is halfway and gives 1.8. The formula reads the next threshold, so it holds
    // only below the last gear, which the low speed ensures.
    const float gearPitch =
        0.9f + 1.8f * (speed - gears[g]) / static_cast<float>(gears[g + 1] - gears[g]);
    EXPECT_FLOAT_EQ(w.audio().EngineInternalSound->pitch, gearPitch);
    // The outside engine and ambience keep following the speed while the inside view is chosen.
    // With a top speed of 48, speed 24 would give pitch 1.5 and volume 0.5.
    EXPECT_FLOAT_EQ(w.audio().EngineSound->pitch, 0.5f + 2.0f * speed / w.bus->MaxSpeed);
    EXPECT_FLOAT_EQ(w.audio().Ambient->volume, speed / w.bus->MaxSpeed);
}

// The engine pulls louder than it coasts, in whichever view is heard, and the level eases
// from one to the other instead of jumping with the pedal.
TEST(SimpleCarController, EngineIsLouderPullingThanCoastingAndEasesBetween) {
    for (int view : {0, 2}) {
        BusWorld w(0, view);
        AudioSource* engine = view == 2 ? w.audio().EngineInternalSound : w.audio().EngineSound;
        w.Steps(30);
        const float coasting = engine->volume;
        w.Pedals(true, false);
        w.Steps(40);
        const float pulling = engine->volume;
        // Three decibels of amplitude is a ratio of about 1.41, so the pulling engine must be at
        // least that much louder.
        EXPECT_GT(20.0f * std::log10(pulling / coasting), 3.0f) << "view " << view;
        w.Pedals(false, true);  // braking is not pulling either
        float lastVolume = engine->volume;
        float biggestStep = 0.0f;
        for (int i = 0; i < 40; ++i) {
            w.Steps(1);
            biggestStep = std::max(biggestStep, std::abs(engine->volume - lastVolume));
            lastVolume = engine->volume;
        }
        EXPECT_NEAR(engine->volume, coasting, 0.01f) << "view " << view;
        // A volume that jumped with the pedal would cover the whole gap in one step. Staying under
        // 30 percent of it in the largest step shows that the level eases.
        EXPECT_LT(biggestStep, 0.3f * (pulling - coasting)) << "view " << view;
    }
}

TEST(SimpleCarController, SteeringFollowsTheChosenScheme) {
    BusWorld w;
    w.Steps(5);
    w.controls->Right = true;
    w.Steps(10);
    // The paddle adds TurnForce / 100 per step. A TurnForce of 3 would give 0.3 after ten steps,
    // still short of full lock, so nothing is cut off. The tolerance covers the rounding of
    // repeated additions.
    EXPECT_NEAR(w.bus->horizontalInput(), 10 * w.bus->TurnForce / 100.0f, 1e-4f);
    EXPECT_FLOAT_EQ(w.bus->WheelColl_FL->steerAngle,
                    w.bus->MaxSteerAngle * w.bus->horizontalInput());
    EXPECT_FLOAT_EQ(w.bus->WheelColl_FR->steerAngle, w.bus->WheelColl_FL->steerAngle);

    w.controls->AssignedControl = GamePlay::GameControl::Tilt;
    // The last two replay values are the wheel angle and the sideways tilt. A tilt of -0.1 is
    // tripled to -0.3, although the right paddle is still held.
    DriveInput::SetReplay({false, false, false, false, 0.0f, -0.1f});
    w.Steps(1);
    EXPECT_NEAR(w.bus->horizontalInput(), -0.3f, 1e-6f);
    w.controls->AssignedControl = GamePlay::GameControl::Steering;
    // 270 is half of the 540 degrees that mean full lock, giving 0.5. The tilt stays at -0.1 to
    // show that this scheme ignores it.
    DriveInput::SetReplay({false, false, false, false, 270.0f, -0.1f});
    w.Steps(1);
    EXPECT_NEAR(w.bus->horizontalInput(), 0.5f, 1e-6f);
    // The replay is static and would otherwise feed later tests.
    DriveInput::ClearReplay();
}

TEST(SimpleCarController, ArrowKeysAndTriggersCountAsHeldButtons) {
    BusWorld w;
    w.Steps(5);
    Input::InjectKey(KeyCode::UpArrow, true);
    Input::InjectKey(KeyCode::RightArrow, true);
    w.Steps(3);
    EXPECT_EQ(w.bus->verticalInput(), 1.0f);
    EXPECT_GT(w.bus->horizontalInput(), 0.0f);  // paddle scheme: the arrow steers
    // The keyboard accelerator drives, but the engine keeps the speed-only pitch.
    EXPECT_FLOAT_EQ(w.bus->enginePitch(), 0.9f + 2.2f * w.bus->CurrentSpeed / w.bus->MaxSpeed);

    w.controls->AssignedControl = GamePlay::GameControl::Tilt;
    // Gravity straight along z leaves no sideways tilt, so any steering seen now could come only
    // from the arrow key, which is still down.
    Input::SetSensorAcceleration({0.0f, 0.0f, -1.0f});
    w.Steps(2);
    EXPECT_EQ(w.bus->horizontalInput(), 0.0f);  // other schemes ignore the side arrows
    Input::InjectKey(KeyCode::UpArrow, false);
    Input::InjectKey(KeyCode::RightArrow, false);

    Input::SetGamepadConnected(true);
    Input::InjectGamepadAxis(GamepadAxis::LeftTrigger, 0.8f);
    w.Steps(2);
    // A trigger pulled to 0.8 counts as a pressed button, so the brake gets its full force and not
    // 80 percent of it.
    EXPECT_EQ(w.bus->WheelColl_BL->brakeTorque, w.bus->BrakeForce);
    Input::Reset();
}

// The pedals and paddles follow the player's bindings: the new key and pad input drive the
// bus, the old ones no longer do.
TEST(SimpleCarController, RemappedPedalsDriveTheBusAndTheOldInputsNoLonger) {
    BusWorld w;
    CurrentBindings().BindKey(DriveAction::Accelerate, KeyCode::W);
    CurrentBindings().BindKey(DriveAction::SteerRight, KeyCode::D);
    CurrentBindings().BindPad(DriveAction::Brake, PadInput::A);
    w.Steps(5);
    Input::InjectKey(KeyCode::UpArrow, true);
    Input::InjectKey(KeyCode::RightArrow, true);
    w.Steps(30);
    // Thirty steps with only the old keys held must leave the bus undriven and unsteered. They
    // stay held afterwards, so the movement that follows has to come from W and D.
    EXPECT_EQ(w.bus->verticalInput(), 0.0f);
    EXPECT_EQ(w.bus->horizontalInput(), 0.0f);
    EXPECT_LT(w.bus->CurrentSpeed, 1.0f);
    Input::InjectKey(KeyCode::W, true);
    Input::InjectKey(KeyCode::D, true);
    w.Steps(60);
    EXPECT_EQ(w.bus->verticalInput(), 1.0f);
    EXPECT_GT(w.bus->horizontalInput(), 0.0f);
    EXPECT_GT(w.bus->CurrentSpeed, 1.0f) << "the new key drives the bus";
    Input::InjectKey(KeyCode::W, false);

    Input::SetGamepadConnected(true);
    Input::InjectGamepadAxis(GamepadAxis::LeftTrigger, 0.8f);
    w.Steps(2);
    EXPECT_EQ(w.bus->WheelColl_BL->brakeTorque, 0.0f) << "the trigger is not the brake now";
    Input::InjectGamepadButton(GamepadButton::A, true);
    w.Steps(2);
    EXPECT_EQ(w.bus->WheelColl_BL->brakeTorque, w.bus->BrakeForce);
    Input::Reset();
    // Bindings are shared by all buses, so the defaults return before another test relies on the
    // arrow keys.
    CurrentBindings() = ControlBindings::Defaults();
}

// The paddle and tilt sensitivities scale how quickly the input reaches the wheels.
TEST(SimpleCarController, SensitivityScalesPaddleAndTiltSteering) {
    // Sensitivities are percentages, so 200 doubles the paddle increment and 50 halves the tripled
    // tilt from -0.3 to -0.15. The last two rows are mirror images, so mixing up the two settings
    // would fail.
    const struct {
        int paddle, tilt;
        float paddleFactor, tiltInput;
    } cases[] = {{100, 100, 1.0f, -0.3f}, {200, 50, 2.0f, -0.15f}, {50, 200, 0.5f, -0.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paddle);
        CurrentSettings().paddleSensitivity = c.paddle;
        CurrentSettings().tiltSensitivity = c.tilt;
        BusWorld w;
        w.Steps(5);
        w.controls->Right = true;
        w.Steps(5);
        EXPECT_NEAR(w.bus->horizontalInput(), 5 * w.bus->TurnForce * c.paddleFactor / 100.0f,
                    1e-4f);
        w.controls->Right = false;
        w.controls->AssignedControl = GamePlay::GameControl::Tilt;
        DriveInput::SetReplay({false, false, false, false, 0.0f, -0.1f});
        w.Steps(1);
        EXPECT_NEAR(w.bus->horizontalInput(), c.tiltInput, 1e-6f);
        DriveInput::ClearReplay();
    }
    CurrentSettings() = PlayerSettings{};
}

TEST(SimpleCarController, DoorStatesCarryTheBusNumberAndFreezeTheBody) {
    for (int index = 0; index < kBusCount; ++index) {
        SCOPED_TRACE(BusCatalog()[index].name);
        BusWorld w(index);
        w.Steps(2);
        // Catalogue indexes start at 0 but the animation states at 1, so bus 0 uses opendoor1 and
        // closedoor1.
        const std::string n = std::to_string(index + 1);
        w.bus->OpenDoors();
        EXPECT_EQ(w.bus->doorAnimator->currentStateName(), "opendoor" + n);
        EXPECT_TRUE(w.bus->r_body->isKinematic());
        w.audio().ToggleFootSteps(true);  // the boarding walk
        ASSERT_TRUE(w.audio().Footsteps->isPlaying());
        w.bus->CloseDoors();
        EXPECT_EQ(w.bus->doorAnimator->currentStateName(), "closedoor" + n);
        // Opening made the body kinematic so that it cannot roll while passengers board. Closing
        // must undo that, or the bus could not be driven again.
        EXPECT_FALSE(w.bus->r_body->isKinematic());
        EXPECT_FALSE(w.audio().Footsteps->isPlaying());
    }
}

TEST(SimpleCarController, KneelingStepsFromTheDriveLoopsBaseAndStandsBackUp) {
    BusWorld w;
    w.Steps(5);
    const float base = BusCatalog()[0].wheel.targetPosition;  // 0.5: below 0.95
    // Taken before kneeling, because BusSit multiplies the damper by 7 and standing up has to
    // bring back this value.
    const float damper = w.bus->WheelColl_FR->suspensionSpring.damper;
    w.bus->BusSit();
    EXPECT_TRUE(w.bus->busSitting());
    EXPECT_FLOAT_EQ(w.bus->suspensionDamper(), damper * 7.0f);
    // Every 0.1 s a step sets all four wheels to the base + 0.05; the drive loop puts the
    // front back to the base at its next step, so the kneel never reaches 1.
    for (int k = 0; k < 5; ++k) {
        // Five steps of 0.02 s make up one 0.1 s repetition.
        w.Steps(5);
        EXPECT_NEAR(w.bus->WheelColl_BL->suspensionSpring.targetPosition, base + 0.05f, 1e-5f);
        EXPECT_NEAR(w.bus->WheelColl_BR->suspensionSpring.targetPosition, base + 0.05f, 1e-5f);
        EXPECT_NEAR(w.bus->WheelColl_FL->suspensionSpring.targetPosition, base, 1e-5f);
        EXPECT_FLOAT_EQ(w.bus->WheelColl_BL->suspensionSpring.damper, damper * 7.0f);
    }
    EXPECT_TRUE(w.bus->IsInvoking(&SimpleCarController::BusSitInvoke));
    // Standing up from a base of 0.5 ends every repetition at its first step.
    w.bus->BusSit();
    w.Steps(1);
    EXPECT_FALSE(w.bus->IsInvoking(&SimpleCarController::BusSitInvoke));
    EXPECT_FLOAT_EQ(w.bus->suspensionDamper(), damper);
    // Only the rear wheels are checked, since the drive loop writes the front targets itself and
    // would hide a wrong value there.
    for (WheelCollider* wheel : {w.bus->WheelColl_BL, w.bus->WheelColl_BR}) {
        EXPECT_FLOAT_EQ(wheel->suspensionSpring.targetPosition, 0.5f);
        EXPECT_FLOAT_EQ(wheel->suspensionSpring.damper, damper);
    }
}

TEST(SimpleCarController, KneelingDownReachesOneWhenNothingResetsTheTarget) {
    BusWorld w;
    w.Steps(5);
    w.bus->SetEnabled(false);  // no drive loop in between
    w.bus->BusSit();
    // From 0.5, ten repetitions of 0.05 reach 1, which takes about 50 steps. The other ten are
    // margin. The repetition keeps running although the component is disabled.
    w.Steps(60);
    EXPECT_FALSE(w.bus->IsInvoking(&SimpleCarController::BusSitInvoke));
    EXPECT_FLOAT_EQ(w.bus->suspensionTarget(), 1.0f);
    for (WheelCollider* wheel :
         {w.bus->WheelColl_BL, w.bus->WheelColl_BR, w.bus->WheelColl_FL, w.bus->WheelColl_FR}) {
        EXPECT_FLOAT_EQ(wheel->suspensionSpring.targetPosition, 1.0f);
    }
}

TEST(SimpleCarController, PausingSilencesLoopsAndResumingRestoresThemInEitherView) {
    for (int camIndex : {0, 2}) {
        SCOPED_TRACE(camIndex);
        BusWorld w(0, camIndex);
        w.Steps(10);
        w.Pedals(true, false);
        ASSERT_TRUE(w.StepUntil([&] { return w.bus->CurrentSpeed >= 10.0f; }, 1500));
        // Braking at 10 or more is what starts the hiss, so that there is a loop for the pause to
        // silence.
        w.Pedals(false, true);
        w.Steps(1);
        ASSERT_TRUE(w.audio().BrakeSound->isPlaying());
        w.audio().isIndicatorSoundOn = true;
        w.audio().ToggleIndicatorSound(true);
        w.audio().ToggleHorn(true);

        w.bus->PauseAllSounds();
        EXPECT_FALSE(w.audio().BrakeSound->isPlaying());
        EXPECT_FALSE(w.audio().IndicatorSound->isPlaying());
        EXPECT_FALSE(w.audio().HornSound->isPlaying());
        EXPECT_FALSE(w.audio().Ambient->isPlaying());
        EXPECT_FALSE(w.audio().InternalAmbient->isPlaying());
        EXPECT_TRUE(w.audio().Music->isPlaying());
        EXPECT_TRUE(w.bus->brakeSoundOn());  // kept, so resuming restarts it

        // Pausing leaves the engines running. Both are stopped by hand, so whichever plays after
        // resuming must have been started by ResumeAllSounds.
        w.audio().Engine(false);
        w.audio().EngineInternal(false);
        w.bus->ResumeAllSounds();
        EXPECT_TRUE(w.audio().BrakeSound->isPlaying());
        EXPECT_TRUE(w.audio().IndicatorSound->isPlaying());
        EXPECT_FALSE(w.audio().Music->isPlaying());
        // Only the engine and ambience of the current view may come back, or inside and outside
        // sounds would be heard together.
        const bool inside = camIndex == 2;
        EXPECT_EQ(w.audio().EngineInternalSound->isPlaying(), inside);
        EXPECT_EQ(w.audio().InternalAmbient->isPlaying(), inside);
        EXPECT_EQ(w.audio().EngineSound->isPlaying(), !inside);
        EXPECT_EQ(w.audio().Ambient->isPlaying(), !inside);
    }
}

TEST(SimpleCarController, PausingWithNoLoopOnOnlySwapsAmbienceForMusic) {
    BusWorld w;
    w.Steps(2);
    w.bus->PauseAllSounds();
    EXPECT_FALSE(w.audio().Ambient->isPlaying());
    EXPECT_TRUE(w.audio().Music->isPlaying());
    // Pausing must not start a loop that was off.
    EXPECT_FALSE(w.audio().BrakeSound->isPlaying());
    EXPECT_FALSE(w.audio().Reverse->isPlaying());
    EXPECT_TRUE(w.audio().EngineSound->isPlaying());  // engines are the callers' business
}

TEST(SimpleCarController, LampsAndStationCameras) {
    BusWorld w;
    w.Steps(1);
    w.bus->ToggleDoubleIndicator(true);
    EXPECT_TRUE(w.bus->LeftLights->activeSelf());
    EXPECT_TRUE(w.bus->RightLights->activeSelf());
    w.bus->ToggleRightIndicator(false);
    EXPECT_TRUE(w.bus->LeftLights->activeSelf());
    EXPECT_FALSE(w.bus->RightLights->activeSelf());
    w.bus->ToggleHeadLights(true);
    EXPECT_TRUE(w.bus->HeadLights->activeSelf());

    // Without an earlier show, hiding acts on the configured index.
    w.bus->pickCamindex = 1;
    w.bus->PickCams[1]->gameObject()->SetActive(true);
    w.bus->TogglePickCam(false);
    EXPECT_FALSE(w.bus->PickCams[1]->gameObject()->activeSelf());
    // Every camera, the last included, comes up.
    Random::InitState(7);
    // The fixed seed above makes the draws the same on every run, so a camera that is missed is
    // missed repeatably.
    std::vector<int> timesShown(w.bus->PickCams.size(), 0);
    for (int i = 0; i < 100; ++i) {
        w.bus->TogglePickCam(true);
        // Showing a camera stores its index, and hiding uses that same index. A hide that drew
        // again could leave the shown camera on.
        const int shown = w.bus->pickCamindex;
        ASSERT_GE(shown, 0);
        ASSERT_LT(shown, static_cast<int>(w.bus->PickCams.size()));
        ++timesShown[shown];
        EXPECT_TRUE(w.bus->PickCams[shown]->gameObject()->activeSelf());
        w.bus->TogglePickCam(false);
        EXPECT_FALSE(w.bus->PickCams[shown]->gameObject()->activeSelf());
    }
    for (std::size_t i = 0; i < timesShown.size(); ++i) {
        EXPECT_GT(timesShown[i], 0) << "camera " << i << " never shown";
    }
}

TEST(SimpleCarController, WheelMeshesFollowTheSimulatedWheels) {
    BusWorld w;
    w.Pedals(true, false);
    w.Steps(60);
    w.controls->Right = true;
    w.Steps(10);
    Vector3 position;
    Quaternion rotation;
    w.bus->WheelColl_BR->GetWorldPose(position, rotation);
    // The wheels must really be turning, or a mesh that never rotates could still match.
    EXPECT_GT(w.bus->CurrentSpeed, 3.0f);
    EXPECT_NEAR(Vec3::Distance(w.bus->Wheel_BR->position(), position), 0.0f, 1e-4f);
    EXPECT_NEAR(Quat::Angle(w.bus->Wheel_BR->rotation(), rotation), 0.0f, 0.5f);
    // The front wheel adds steering to the roll, so its mesh has to follow both rotations
    // together.
    w.bus->WheelColl_FL->GetWorldPose(position, rotation);
    EXPECT_NEAR(Vec3::Distance(w.bus->Wheel_FL->position(), position), 0.0f, 1e-4f);
    EXPECT_NEAR(Quat::Angle(w.bus->Wheel_FL->rotation(), rotation), 0.0f, 0.5f);
}

}  // namespace
}  // namespace kerbside
