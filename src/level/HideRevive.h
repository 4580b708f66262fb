#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

// The revive offer's decline: the level fails.
class HideRevive : public Behaviour {
public:
    void HideRevivePanel();
};

}  // namespace kerbside
