#pragma once

#include "platform/object/Component.h"

namespace kerbside {

// One stop line on an object with a trigger across the lane. Tagged "Signal" it judges the
// player's bus, "SignalEnemy" it stops traffic cars. Its up axis points toward the traffic it
// controls.
class TrafficSignal : public Component {
public:
    bool IsRed = false;
};

}  // namespace kerbside
