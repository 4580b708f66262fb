/*
 * Runs the junction's phases by counting timers down against the frame time and switching lamps
 * and crossings when one runs out. The flags yellowOn, timeBreak and timePeople say which phase is
 * active, while blockForward picks the direction that holds the right of way: true means LR. One
 * yellow timer serves both the amber after a green and the prepare phase before one, and timeBreak
 * tells them apart. When a green or pedestrian period ends, the lamps start blinking and the cycle
 * rests until YELLOW_ON(true) or ResetSemaphore moves it on.
 */
#include "signals/SemaphoreSimulatorMY.h"

#include <spdlog/spdlog.h>

#include "platform/time/Time.h"
#include "signals/SemaphorePeopleMY.h"
#include "signals/TLGraphicsControlMY.h"

namespace kerbside {

// Sets each duration together with its running timer, so a call in mid-cycle restarts the
// countdowns but leaves the phase flags and lamps alone. Start applies the chosen direction to the
// lamps.
void SemaphoreSimulatorMY::Configure(float green, float yellow, float red, float people,
                                     bool startBlockForward) {
    greenTime = greenTimer = green;
    yellowTime = yellowTimer = yellow;
    redTime = redTimer = red;
    peopleTime = peopleTimer = people;
    blockForward = startBlockForward;
}

// The yellow timer is not set here, because Update refills it whenever a yellow ends.
void SemaphoreSimulatorMY::YELLOW_ON(bool value) {
    yellowOn = value;
    // The green direction's crossings close to cars as soon as yellow is asked for.
    for (SemaphorePeopleMY* zebra : blockForward ? LRpeopleZebra : FWDpeopleZebra) {
        zebra->CAR_CAN(false);
    }
}

// Gives forward the green and LR the red. The LR crossings are not closed to cars here, since
// YELLOW_ON did that when the LR green ended.
void SemaphoreSimulatorMY::AllowFwd() {
    for (TLGraphicsControlMY* l : FWDlights) {
        l->EnableGreen();
        l->DisableRed();
        l->DisableYellow();
    }
    for (TLGraphicsControlMY* l : LRlights) {
        l->DisableGreen();
        l->DisableYellow();
        l->EnableRed();
    }
    for (SemaphorePeopleMY* zebra : FWDpeopleZebra) {
        zebra->CAR_CAN(true);
    }
}

// Mirror of AllowFwd; the two must stay symmetrical, as SetFlow picks between them by blockForward
// alone.
void SemaphoreSimulatorMY::AllowLR() {
    for (TLGraphicsControlMY* l : LRlights) {
        l->EnableGreen();
        l->DisableRed();
        l->DisableYellow();
    }
    for (TLGraphicsControlMY* l : FWDlights) {
        l->DisableGreen();
        l->DisableYellow();
        l->EnableRed();
    }
    for (SemaphorePeopleMY* zebra : LRpeopleZebra) {
        zebra->CAR_CAN(true);
    }
}

void SemaphoreSimulatorMY::SetFlow() {
    if (blockForward) {
        AllowLR();
    } else {
        AllowFwd();
    }
}

// Keeps the right of way with a direction that has lamps. If both lists are empty, the second test
// leaves blockForward true.
void SemaphoreSimulatorMY::SanityCheck() {
    if (blockForward && LRlights.empty()) {
        blockForward = false;
    }
    if (!blockForward && FWDlights.empty()) {
        blockForward = true;
    }
}

// The lamps keep greenOn while they blink, so whoever reads that flag still sees a green.
void SemaphoreSimulatorMY::StartFlickerGreen() {
    for (TLGraphicsControlMY* l : greenLights()) {
        l->FlickerGreen(kFlickerSeconds, kFlickerRate);
    }
}

void SemaphoreSimulatorMY::Start() {
    for (const auto* lamps : {&FWDpeopleLight, &LRpeopleLight}) {
        for (TLGraphicsControlMY* l : *lamps) {
            l->DisableGreen();
            l->EnableRed();
        }
    }
    // The direction has to be settled before SetFlow, or the first green could go to a direction
    // without lamps.
    SanityCheck();
    SetFlow();
}

void SemaphoreSimulatorMY::Update() {
    const float dt = Time::deltaTime();
    if (yellowOn) {
        yellowTimer -= dt;
        if (yellowTimer <= 0.0f) {
            yellowOn = false;
            yellowTimer = yellowTime;
            // timeBreak still set means this yellow was the prepare phase, so the waiting
            // direction now gets its green. Otherwise it was the amber after a green, and that
            // direction turns red.
            if (timeBreak) {
                timeBreak = false;
                // stage flips with each new green, and its value at the next amber decides what
                // follows: 0 goes straight to the break, 1 puts the pedestrian phase first.
                stage = stage == 0 ? 1 : 0;
                SetFlow();
                greenTimer = greenTime;
            } else {
                for (TLGraphicsControlMY* l : greenLights()) {
                    l->DisableYellow();
                    l->EnableRed();
                }
                if (stage == 0) {
                    timeBreak = true;
                } else if (stage == 1) {
                    for (const auto* lamps : {&FWDpeopleLight, &LRpeopleLight}) {
                        for (TLGraphicsControlMY* l : *lamps) {
                            l->DisableRed();
                            l->EnableGreen();
                        }
                    }
                    for (const auto* zebras : {&FWDpeopleZebra, &LRpeopleZebra}) {
                        for (SemaphorePeopleMY* z : *zebras) {
                            z->PEOPLE_CAN(true);
                        }
                    }
                    timePeople = true;
                    peopleTimer = peopleTime;
                }
            }
        }
    } else if (timeBreak) {
        TimeBreakStep(dt);
    }
    // The outer test makes the blinking start once per green. A timer at 0.01 with a 0.02 step
    // drops to -0.01, starts the blinking, and then stays there until the next green refills it.
    if (greenTimer > 0.0f) {
        greenTimer -= dt;
        if (greenTimer <= 0.0f) {
            StartFlickerGreen();
        }
    }
    if (timePeople) {
        PeopleStep(dt);
    }
}

// Waits out redTimer with all car lamps red, then starts the prepare phase. Flipping blockForward
// here makes greenLights() name the incoming direction before its green shows; if the other
// direction has no lamps, the same one is prepared again.
void SemaphoreSimulatorMY::TimeBreakStep(float dt) {
    redTimer -= dt;
    if (redTimer > 0.0f) {
        return;
    }
    // Right of way passes to the other direction when it has lamps; the lamps that get yellow
    // still show red, so the prepare phase shows both.
    if (blockForward) {
        if (!FWDlights.empty()) {
            blockForward = false;
            for (TLGraphicsControlMY* l : FWDlights) {
                l->EnableYellow();
            }
        } else {
            for (TLGraphicsControlMY* l : LRlights) {
                l->EnableYellow();
            }
        }
    } else {
        if (!LRlights.empty()) {
            blockForward = true;
            for (TLGraphicsControlMY* l : LRlights) {
                l->EnableYellow();
            }
        } else {
            for (TLGraphicsControlMY* l : FWDlights) {
                l->EnableYellow();
            }
        }
    }
    yellowOn = true;
    redTimer = redTime;
    spdlog::debug("32");
}

// Ends the pedestrian period. Crossing permission is withdrawn as the blinking starts, so
// PEOPLE_CAN is already false while the lamps still have greenOn set. Clearing timePeople does not
// start the break; that takes ResetSemaphore.
void SemaphoreSimulatorMY::PeopleStep(float dt) {
    peopleTimer -= dt;
    if (peopleTimer > 0.0f) {
        return;
    }
    timePeople = false;
    for (const auto* lamps : {&FWDpeopleLight, &LRpeopleLight}) {
        for (TLGraphicsControlMY* l : *lamps) {
            l->FlickerGreen(kFlickerSeconds, kFlickerRate);
        }
    }
    for (const auto* zebras : {&FWDpeopleZebra, &LRpeopleZebra}) {
        for (SemaphorePeopleMY* z : *zebras) {
            z->PEOPLE_CAN(false);
        }
    }
}

}  // namespace kerbside
