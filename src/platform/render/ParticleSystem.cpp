/*
 * Keeps particle systems in their world's registry while they are enabled; whether one is playing
 * is checked separately when it is drawn.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>

#include "platform/object/World.h"

namespace kerbside {
void ParticleSystem::OnEnable() {
    gameObject()->world().registry<ParticleSystem>().Add(this);
}

void ParticleSystem::OnDisable() {
    gameObject()->world().registry<ParticleSystem>().Remove(this);
}

const std::vector<ParticleSystem*>& ParticleSystem::All() {
    return World::Current().registry<ParticleSystem>().items();
}

}  // namespace kerbside
