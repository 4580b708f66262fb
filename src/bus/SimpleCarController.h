#pragma once

#include "bus/BusController.h"

namespace kerbside {

// The player's bus: polls the level controller's pedals and steering every physics step and
// drives the rear wheels, steers the front ones, dips the nose, sets the engine sound; carries
// the doors, kneeling, lamps, station and hood cameras and passenger paths.
class SimpleCarController : public BusController {
public:
    static SimpleCarController* Instance;

    void Start() override;
    void OnDestroy() override;

protected:
    BusPedals ReadPedals() const override;
};

}  // namespace kerbside
