#include "signals/TrafficSignalManager.h"

#include "core/Random.h"
#include "signals/TLGraphicsControlMY.h"
#include "signals/TrafficSignal.h"

namespace kerbside {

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
    InvokeRepeating(&TrafficSignalManager::ActivateNextLine, 10.0f, 10.0f);
}

void TrafficSignalManager::ActivateNextLine() {
    Close(turn);
    turn += 1;
    if (turn == static_cast<int>(SignalsForTraffic.size())) {
        turn = 0;
    }
    Open(turn);
}

}  // namespace kerbside
