#pragma once

#include <vector>

#include "platform/object/Behaviour.h"

namespace kerbside {

class TLGraphicsControlMY;
class TrafficSignal;

// Takes the lines of a junction in turn: one open at a time, the next in list order every
// 10 seconds, from a line chosen at random. Every other line must start closed. Closing one
// line and opening the next happen in the same step: there is no amber.
class TrafficSignalManager : public Behaviour {
public:
    static constexpr float kTurnSeconds = 10.0f;

    bool OnlyforTraffic = false;
    std::vector<TrafficSignal*> Signals;
    std::vector<TrafficSignal*> SignalsForTraffic;
    std::vector<TLGraphicsControlMY*> TrafficSignalLights;
    int turn = 0;

    void Start() override;
    void ActivateNextLine();
    // Seconds until the open line closes; 0 before the cycle has started.
    float secondsToNextLine() const;

private:
    void Open(int line);
    void Close(int line);

    double nextTurnAt_ = 0.0;
};

}  // namespace kerbside
