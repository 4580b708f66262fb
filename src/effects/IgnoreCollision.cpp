/*
 * Sets one global physics layer rule when its object awakes.
 */
#include "effects/IgnoreCollision.h"

#include "platform/physics/Physics.h"

namespace kerbside {

void IgnoreCollision::Awake() {
    Physics::IgnoreLayerCollision(8, 12, true);
}

}  // namespace kerbside
