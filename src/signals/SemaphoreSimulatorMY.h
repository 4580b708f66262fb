#pragma once

#include <vector>

#include "platform/object/Behaviour.h"

namespace kerbside {

class SemaphorePeopleMY;
class TLGraphicsControlMY;

// A two-direction junction semaphore: forward (FWD) and left-right (LR) take turns through
// green, yellow, an all-red break and a red-and-yellow prepare phase; after every second
// change of direction a pedestrian phase comes between the yellow and the break. Two steps
// wait for a call from outside: `YELLOW_ON(true)` after the green, and `ResetSemaphore` after
// the pedestrian phase.
class SemaphoreSimulatorMY : public Behaviour {
public:
    // How long a lamp's green blinks once its time is up, and how fast.
    static constexpr float kFlickerSeconds = 4.0f;
    static constexpr float kFlickerRate = 0.5f;

    // Scene values; the timers copy the four times when the semaphore is created.
    void Configure(float green, float yellow, float red, float people, bool startBlockForward);

    std::vector<TLGraphicsControlMY*> FWDlights;
    std::vector<TLGraphicsControlMY*> LRlights;
    std::vector<TLGraphicsControlMY*> FWDpeopleLight;
    std::vector<TLGraphicsControlMY*> LRpeopleLight;
    std::vector<SemaphorePeopleMY*> FWDpeopleZebra;
    std::vector<SemaphorePeopleMY*> LRpeopleZebra;

    bool YELLOW_ON() const { return yellowOn; }
    void YELLOW_ON(bool value);
    int STAGE() const { return stage; }
    void STAGE(int value) { stage = value; }
    void ResetSemaphore() { timeBreak = true; }

    // Read-only views for the junction that makes the two outside calls.
    bool blockingForward() const { return blockForward; }
    bool timeBreakDue() const { return timeBreak; }
    bool peoplePhase() const { return timePeople; }
    float greenTimeLeft() const { return greenTimer; }
    float yellowTimeLeft() const { return yellowTimer; }
    float yellowSeconds() const { return yellowTime; }
    const std::vector<TLGraphicsControlMY*>& greenLights() const {
        return blockForward ? LRlights : FWDlights;
    }

    void Start() override;
    void Update() override;

private:
    void AllowFwd();
    void AllowLR();
    void SetFlow();
    void SanityCheck();
    void StartFlickerGreen();
    void TimeBreakStep(float dt);
    void PeopleStep(float dt);

    float greenTime = 10.0f;
    float yellowTime = 3.0f;
    float redTime = 2.0f;
    float peopleTime = 8.0f;
    float greenTimer = 10.0f;
    float yellowTimer = 3.0f;
    float redTimer = 2.0f;
    float peopleTimer = 8.0f;
    int stage = 0;
    bool yellowOn = false;
    bool timeBreak = false;
    bool timePeople = false;
    bool blockForward = false;
};

}  // namespace kerbside
