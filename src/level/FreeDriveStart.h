#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

class SimpleCarController;

// Hands the starter scene's bus to the level controller once both are awake, and selects the
// follow view, as the level set-up does for a level.
class FreeDriveStart : public Behaviour {
public:
    SimpleCarController* bus = nullptr;

    void Awake() override;
};

}  // namespace kerbside
