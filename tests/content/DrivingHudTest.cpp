/*
 * Compares what the driving controls show with what the bus does. HudWorld puts the controls on
 * the level controller of a ready-made bus world; the tests then switch modes or replay device
 * input, step the world, and read button tints, lamp states and the wheel's angle.
 */
#include <gtest/gtest.h>

#include "bus/BusWorld.h"
#include "bus/DriveInput.h"
#include "bus/IndicatorBlink.h"
#include "content/DrivingHud.h"
#include "content/UiTheme.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SteeringWheel.h"

namespace kerbside {
namespace {

using testing::BusWorld;

// The driving controls on the level controller of a scene with a bus.
struct HudWorld : BusWorld {
    // The base class is constructed first, so its engine and controls already exist here.
    HudWorld() {
        World::BuildScope scope(engine.world());
        BuildDrivingHud(controls);
    }
    // Gives null both when no object has this name and when the object has no Button.
    Button* Find(const std::string& name) {
        GameObject* o = GameObject::Find(name);
        return o ? o->GetComponent<Button>() : nullptr;
    }
    static bool Lit(Button* b) { return b->targetGraphic->tint() == theme::kLamp; }
    // Lamps with a blinker count as shown only in its lit phase; lamps without one count whenever
    // they are active.
    static bool Shown(GameObject* lamps) {
        auto* blink = lamps->GetComponent<IndicatorBlink>();
        return lamps->activeInHierarchy() && (!blink || blink->lampsLit());
    }
};

// Over two seconds each indicator button is lit exactly in the frames its lamps are, and a
// button whose mode is off stays dark.
TEST(DrivingHud, IndicatorButtonsBlinkWithTheBusLamps) {
    HudWorld w;
    w.Steps(5);
    Button* left = w.Find("LeftIndicator");
    Button* hazard = w.Find("Hazard");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(hazard, nullptr);
    struct Case {
        void (GamePlay::*toggle)();
        Button* lit;
        Button* dark;
    };
    for (const Case& c : {Case{&GamePlay::ToggleLeftIndicator, left, hazard},
                          Case{&GamePlay::ToggleDoubleIndicator, hazard, left}}) {
        (w.controls->*c.toggle)();
        int litFrames = 0, darkFrames = 0;
        for (int i = 0; i < 100; ++i) {
            w.Steps(1);
            // The left lamps serve both cases, because the hazard mode flashes them too.
            const bool lamps = HudWorld::Shown(w.bus->LeftLights);
            ASSERT_EQ(HudWorld::Lit(c.lit), lamps) << "frame " << i;
            ASSERT_FALSE(HudWorld::Lit(c.dark));
            (lamps ? litFrames : darkFrames) += 1;
        }
        // Both phases need more than 20 of the 100 frames, so lamps that are stuck on or off fail
        // even if the button agrees with them.
        EXPECT_GT(litFrames, 20);
        EXPECT_GT(darkFrames, 20);
        (w.controls->*c.toggle)();
        w.Steps(3);
        EXPECT_FALSE(HudWorld::Lit(c.lit));
    }
}

// The chosen scheme keeps its colour as chosen, not the faded look of a disabled control.
TEST(DrivingHud, TheChosenSchemeLooksChosen) {
    HudWorld w;
    for (int chosen : {1, 2, 0}) {
        w.controls->ChangeControls(chosen);
        w.Steps(2);
        // The order must follow the scheme numbers: 0 is paddles, 1 the steering wheel and 2 tilt.
        const Button* buttons[] = {w.controls->Paddle_button, w.controls->Steer_button,
                                   w.controls->Tilt_button};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(buttons[i]->interactable, i != chosen);
            EXPECT_EQ(buttons[i]->targetGraphic->tint(), i == chosen ? theme::kInfo : theme::kHud)
                << "scheme " << chosen << " button " << i;
        }
    }
}

TEST(DrivingHud, TheWheelShowsTheSteeringAReplayDrives) {
    HudWorld w;
    // Scheme 1 is the steering wheel, the one that reads wheelAngle.
    w.controls->ChangeControls(1);
    w.Steps(2);
    auto* wheel = GameObject::Find("SteeringControls")->GetComponent<SteeringWheel>();
    for (float angle : {200.0f, -480.0f, 0.0f}) {
        DriveDevices replayed;
        replayed.wheelAngle = angle;
        DriveInput::SetReplay(replayed);
        w.Steps(3);
        EXPECT_FLOAT_EQ(wheel->angle(), angle);
        // The input is the angle's share of 540 degrees, so 200 gives about 0.37 and -480 about
        // -0.89.
        EXPECT_NEAR(w.bus->horizontalInput(), angle / 540.0f, 1e-5f);
    }
    // The replay is not part of the world and would otherwise stay in force for later tests.
    DriveInput::ClearReplay();
}

}  // namespace
}  // namespace kerbside
