/*
 * Polls the skybox's night flag and calls apply on a change; shown_ starts empty, so day is
 * reported once too.
 */
#include "environment/NightLights.h"

#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace kerbside {

void NightLights::Update() {
    const bool night = RenderSettings::skybox && RenderSettings::skybox->night;
    if (apply && shown_ != night) {
        shown_ = night;
        apply(night);
    }
}

}  // namespace kerbside
