#include "platform/render/ParticleSystem.h"

#include <algorithm>

namespace kerbside {
namespace {
std::vector<ParticleSystem*>& Registry() {
    static std::vector<ParticleSystem*> systems;
    return systems;
}
}  // namespace

void ParticleSystem::OnEnable() {
    Registry().push_back(this);
}

void ParticleSystem::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<ParticleSystem*>& ParticleSystem::All() {
    return Registry();
}

}  // namespace kerbside
