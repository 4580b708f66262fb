#pragma once

#include "bus/BusController.h"

namespace kerbside {

class TrafficSignal;

// The player's bus: polls the level controller's pedals and steering every physics step and
// drives the rear wheels, steers the front ones, dips the nose, sets the engine sound; carries
// the doors, kneeling, lamps, station and hood cameras and passenger paths.
class SimpleCarController : public BusController {
public:
    static SimpleCarController* Instance;

    void Start() override;
    void OnDestroy() override;

    // The level's triggers and the crash rule (SimpleCarControllerLevel.cpp).
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerStay(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
    void OnCollisionEnter(const Collision& collision) override;
    void FinishLevel();
    void Parking_FinishLevel();
    void FinishLevel_CheckPoint();
    void CheckPointReached();
    void Allow_CanCollide();
    void hidebanner();

protected:
    BusPedals ReadPedals() const override;

private:
    Routine ShowInterstitialDelay();
    // The opening the three completions share; false when the level's outcome is already out.
    bool BeginCompletion();
    void PayCompletion(const char* levelKey, const char* unlockedKey, int coins, bool unlock,
                       bool footstepsOff, bool priorityAd);

    // The bus's solid and its trigger each leave a line, a step apart: one crossing.
    const TrafficSignal* judgedLine_ = nullptr;
    float judgedAt_ = 0.0f;
};

}  // namespace kerbside
