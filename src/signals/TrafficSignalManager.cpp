/*
 * Passes one open slot around the junction's lines on a repeating timer. Start opens the first
 * line and schedules ActivateNextLine, which closes the current line and opens the next;
 * nextTurnAt_ follows the schedule for secondsToNextLine.
 */
#include "signals/TrafficSignalManager.h"

#include <algorithm>

#include "core/Random.h"
#include "platform/time/Time.h"
#include "signals/TLGraphicsControlMY.h"
#include "signals/TrafficSignal.h"

namespace kerbside {

// The lists run in parallel by index. With OnlyforTraffic set, just SignalsForTraffic is touched,
// so the other two may be empty; otherwise they need an entry for each of its lines.
void TrafficSignalManager::Open(int line) {
    if (!OnlyforTraffic) {
        Signals[line]->IsRed = false;
    }
    SignalsForTraffic[line]->IsRed = false;
    if (!OnlyforTraffic) {
        TrafficSignalLights[line]->EnableGreen();
        TrafficSignalLights[line]->DisableRed();
    }
}

void TrafficSignalManager::Close(int line) {
    if (!OnlyforTraffic) {
        Signals[line]->IsRed = true;
    }
    SignalsForTraffic[line]->IsRed = true;
    if (!OnlyforTraffic) {
        TrafficSignalLights[line]->DisableGreen();
        TrafficSignalLights[line]->EnableRed();
    }
}

void TrafficSignalManager::Start() {
    const int lines = static_cast<int>(SignalsForTraffic.size());
    if (lines == 0) {
        return;
    }
    turn = Random::Range(0, lines);
    Open(turn);
    InvokeRepeating(&TrafficSignalManager::ActivateNextLine, kTurnSeconds, kTurnSeconds);
    nextTurnAt_ = Time::timeAsDouble() + kTurnSeconds;
}

void TrafficSignalManager::ActivateNextLine() {
    Close(turn);
    turn += 1;
    // With three lines, turn goes 2, 3, then back to 0. A single line closes and reopens within
    // this call.
    if (turn == static_cast<int>(SignalsForTraffic.size())) {
        turn = 0;
    }
    Open(turn);
    // Counted from the planned time, not the clock, so a late call does not push the estimate
    // back.
    nextTurnAt_ += kTurnSeconds;
}

float TrafficSignalManager::secondsToNextLine() const {
    return static_cast<float>(std::max(0.0, nextTurnAt_ - Time::timeAsDouble()));
}

}  // namespace kerbside
