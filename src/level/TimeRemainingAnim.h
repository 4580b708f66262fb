#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

class Text;

// Shows the level clock's remaining seconds as a plain number.
class TimeRemainingAnim : public Behaviour {
public:
    Text* TimeRemaining = nullptr;

    void UpdateTime();
};

}  // namespace kerbside
