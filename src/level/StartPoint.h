#pragma once

#include "platform/object/Component.h"

namespace kerbside {

// Marks the bus's start pose inside a parking or route level group.
class StartPoint : public Component {};

}  // namespace kerbside
