#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

// Hides its own object (the end of a message's animation calls it).
class Disable_XP : public Behaviour {
public:
    void Disable();
};

}  // namespace kerbside
