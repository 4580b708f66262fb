#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

// Switches off contact between collision layers 8 and 12 for the rest of the run, in every
// scene, as soon as its object is created.
class IgnoreCollision : public Behaviour {
public:
    void Awake() override;
};

}  // namespace kerbside
