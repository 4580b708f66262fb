/*
 * Moves the simulator past the two points where it waits, then turns lamp flags into open and
 * closed stop lines. Each frame it reads the simulator's phase flags and green timer, and acts
 * only when no phase is running and no lamp of the group concerned still blinks. Lamps are changed
 * first and the simulator told after, so the lines below already see the new lamp state in the
 * same frame.
 */
#include "signals/SemaphoreCycle.h"

#include <algorithm>

#include "signals/SemaphoreSimulatorMY.h"
#include "signals/TLGraphicsControlMY.h"
#include "signals/TrafficSignal.h"

namespace kerbside {
namespace {

bool AnyGreen(const std::vector<TLGraphicsControlMY*>& lamps) {
    return std::any_of(lamps.begin(), lamps.end(), [](auto* l) { return l->greenOn; });
}

bool AnyFlickering(const std::vector<TLGraphicsControlMY*>& lamps) {
    return std::any_of(lamps.begin(), lamps.end(), [](auto* l) { return l->flickerGreen; });
}

}  // namespace

void SemaphoreCycle::Update() {
    if (!semaphore) {
        return;
    }
    SemaphoreSimulatorMY& s = *semaphore;
    // A spent green timer alone is not enough: it stays at or below zero through yellow, break and
    // pedestrian phases too, so each of those must be ruled out.
    const bool waiting =
        !s.YELLOW_ON() && !s.timeBreakDue() && !s.peoplePhase() && s.greenTimeLeft() <= 0.0f;
    if (waiting) {
        const auto& cars = s.greenLights();
        if (AnyGreen(cars)) {
            if (!AnyFlickering(cars)) {
                for (TLGraphicsControlMY* l : cars) {
                    l->DisableGreen();
                    l->EnableYellow();
                }
                s.YELLOW_ON(true);
            }
        } else if (AnyGreen(peopleLights) && !AnyFlickering(peopleLights)) {
            for (TLGraphicsControlMY* l : peopleLights) {
                l->DisableGreen();
                l->EnableRed();
            }
            s.ResetSemaphore();
        }
    }
    for (const Approach& a : approaches) {
        for (TrafficSignal* line : a.lines) {
            line->IsRed = !a.lamp->greenOn;
        }
        // In the prepare phase red and yellow show together, so bus lines stay closed until the
        // green.
        for (TrafficSignal* line : a.busLines) {
            line->IsRed = a.lamp->redOn;
        }
    }
}

// The green runs its time, then blinks, then the amber follows, as Update moves it on.
float SemaphoreCycle::SecondsToRed(const TLGraphicsControlMY& lamp) const {
    // Adds up the phases still ahead of the lamp. With 6 s of green left, 4 s of blinking and 3 s
    // of yellow the answer is 13; with 2.5 s of blinking left it is 5.5.
    if (!semaphore || lamp.redOn) {
        return 0.0f;
    }
    const SemaphoreSimulatorMY& s = *semaphore;
    if (lamp.yellowOn) {
        return s.YELLOW_ON() ? std::max(0.0f, s.yellowTimeLeft()) : s.yellowSeconds();
    }
    if (!lamp.greenOn) {
        return 0.0f;
    }
    if (lamp.flickerGreen) {
        return std::max(0.0f, lamp.flickerTime) + s.yellowSeconds();
    }
    // A spent timer with no blinking means yellow is due next, so just its length remains.
    const float green = s.greenTimeLeft();
    return green > 0.0f ? green + SemaphoreSimulatorMY::kFlickerSeconds + s.yellowSeconds()
                        : s.yellowSeconds();
}

}  // namespace kerbside
