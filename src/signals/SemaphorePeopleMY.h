#pragma once

#include "platform/object/Component.h"

namespace kerbside {

// The state of one pedestrian crossing, for whoever wants to know who may cross.
class SemaphorePeopleMY : public Component {
public:
    bool CAR_CAN() const { return carCan; }
    void CAR_CAN(bool value) { carCan = value; }
    bool PEOPLE_CAN() const { return peopleCan; }
    void PEOPLE_CAN(bool value) { peopleCan = value; }
    bool FLICKER() const { return flicker; }
    void FLICKER(bool value) { flicker = value; }
    int HOW_MANY() const { return howManyInMe; }
    void HOW_MANY(int) {}

private:
    bool carCan = false;
    bool peopleCan = false;
    bool flicker = false;
    int howManyInMe = 0;
};

}  // namespace kerbside
