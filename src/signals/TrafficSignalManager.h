#pragma once

#include <vector>

#include "platform/object/Behaviour.h"

namespace kerbside {

class TLGraphicsControlMY;
class TrafficSignal;

// Takes the lines of a junction in turn: one open at a time, the next in list order every
// 10 seconds, from a line chosen at random. Every other line must start closed.
class TrafficSignalManager : public Behaviour {
public:
    bool OnlyforTraffic = false;
    std::vector<TrafficSignal*> Signals;
    std::vector<TrafficSignal*> SignalsForTraffic;
    std::vector<TLGraphicsControlMY*> TrafficSignalLights;
    int turn = 0;

    void Start() override;
    void ActivateNextLine();

private:
    void Open(int line);
    void Close(int line);
};

}  // namespace kerbside
