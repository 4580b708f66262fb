#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

// A countdown on a panel: each step lowers its number; at the end the text goes and the
// sibling "Close" button becomes usable.
class Counter : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void CounterFunction();
};

}  // namespace kerbside
