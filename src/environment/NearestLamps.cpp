/*
 * Start creates a small pool of point lights, and each Update switches them by the skybox's night
 * flag and moves them to the lamps nearest the current camera.
 */
#include "environment/NearestLamps.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace kerbside {

void NearestLamps::Start() {
    // Never more lights than lamps: 2 lamps with a count of 4 give 2 lights. Update relies on this
    // when sorting, so lamps must not shrink after Start.
    const int n = std::min<int>(count, static_cast<int>(lamps.size()));
    for (int i = 0; i < n; ++i) {
        GameObject* o = GameObject::Create("LampLight", transform());
        auto* light = o->AddComponent<Light>();
        light->type = LightType::Point;
        light->baked = true;
        light->color = color;
        light->intensity = intensity;
        light->range = range;
        lights_.push_back(light);
    }
}

void NearestLamps::Update() {
    const bool night = RenderSettings::skybox && RenderSettings::skybox->night;
    const Camera* camera = Camera::current();
    // Set before the early return, so the lights also go out by day or without a camera.
    for (Light* light : lights_) {
        light->SetEnabled(night && camera);
    }
    if (!night || !camera || lights_.empty()) {
        return;
    }
    const Vector3 eye = camera->transform()->position();
    nearest_.assign(lamps.begin(), lamps.end());
    const auto closer = [&](const Vector3& a, const Vector3& b) {
        return glm::dot(a - eye, a - eye) < glm::dot(b - eye, b - eye);
    };
    // Only the front places, one per light, need to be in order.
    std::partial_sort(nearest_.begin(), nearest_.begin() + static_cast<long>(lights_.size()),
                      nearest_.end(), closer);
    for (std::size_t i = 0; i < lights_.size(); ++i) {
        lights_[i]->transform()->SetPosition(nearest_[i]);
    }
}

}  // namespace kerbside
