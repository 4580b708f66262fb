/*
 * Lists lights in their world's registry while they are enabled, so drawing code can walk the
 * current world's lights directly.
 */
#include "platform/render/Light.h"

#include <algorithm>

#include "platform/object/World.h"

namespace kerbside {
void Light::OnEnable() {
    gameObject()->world().registry<Light>().Add(this);
}

void Light::OnDisable() {
    gameObject()->world().registry<Light>().Remove(this);
}

const std::vector<Light*>& Light::All() {
    return World::Current().registry<Light>().items();
}

}  // namespace kerbside
