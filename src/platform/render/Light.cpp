#include "platform/render/Light.h"

#include <algorithm>

namespace kerbside {
namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

void Light::OnEnable() {
    Registry().push_back(this);
}

void Light::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Light*>& Light::All() {
    return Registry();
}

}  // namespace kerbside
