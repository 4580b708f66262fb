/*
 * Publishes the player's bus as the shared Instance and copies the level controller's input fields
 * into the pedals for each reading.
 */
#include "bus/SimpleCarController.h"

#include "level/GamePlay.h"

namespace kerbside {

SimpleCarController* SimpleCarController::Instance = nullptr;

void SimpleCarController::Start() {
    Instance = this;
    BusController::Start();
}

void SimpleCarController::OnDestroy() {
    // A newer bus may hold the slot by now, and its entry must survive.
    if (Instance == this) {
        Instance = nullptr;
    }
}

// The level controller's on-screen pedal alone picks the per-gear engine pitch.
BusPedals SimpleCarController::ReadPedals() const {
    BusPedals p;
    // With no level controller the pedals keep their default values.
    if (const GamePlay* g = GamePlay::instance) {
        p.accelerate = g->Accelerate;
        p.gearPitch = g->Accelerate;
        p.brake = g->Brake;
        p.left = g->Left;
        p.right = g->Right;
        p.direction = g->Direction;
        p.steering = static_cast<BusPedals::Steering>(g->AssignedControl);
        p.camIndex = g->camIndex;
    }
    return p;
}

}  // namespace kerbside
