#pragma once

#include <vector>

#include "platform/object/Component.h"

namespace kerbside {

class Transform;

// One stop of a pick-and-drop level: where its boarding passengers wait, how many board and
// alight, or that it is a fuel stop served by refuelling.
class BusStop : public Component {
public:
    std::vector<Transform*> Positons;
    int ToPick = 0;
    int ToDrop = 0;
    bool isFuelStop = false;
};

}  // namespace kerbside
