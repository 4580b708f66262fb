#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

class Image;

// The four statistic bars of a bus in the garage, filled when the display is shown.
class AttributesCtri : public Behaviour {
public:
    Image* Speed = nullptr;
    Image* Grip = nullptr;
    Image* Nitro = nullptr;
    Image* Handling = nullptr;
    float speedMax = 100.0f, GripMax = 100.0f, NitroMax = 100.0f, HandlingMax = 100.0f;
    float speedToShow = 0.0f, GripToShow = 0.0f, NitroToShow = 0.0f, HandlingToShow = 0.0f;

    void OnEnable() override;
};

}  // namespace kerbside
