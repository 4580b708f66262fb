#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

// Hides its object 0.3 s of game time after each time it is shown.
class DisableAfter : public Behaviour {
public:
    void OnEnable() override;
    void Disable();
};

}  // namespace kerbside
