/*
 * Drives the meshes and lights below this object from one clock that restarts on each enable, lit
 * for the first half of the period.
 */
#include "bus/IndicatorBlink.h"

#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Time.h"

namespace kerbside {

void IndicatorBlink::OnEnable() {
    clock_ = 0.0f;
    SetLit(true);
}

void IndicatorBlink::Update() {
    clock_ += Time::deltaTime();
    SetLit(std::fmod(clock_, period) < period * 0.5f);
}

void IndicatorBlink::SetLit(bool lit) {
    // A zero clock forces the write, so enabling lights the children even when lit_ is already
    // true.
    if (lit == lit_ && clock_ > 0.0f) {
        return;
    }
    lit_ = lit;
    for (auto* renderer : gameObject()->GetComponentsInChildren<MeshRenderer>(true)) {
        renderer->SetEnabled(lit);
    }
    for (auto* light : gameObject()->GetComponentsInChildren<Light>(true)) {
        light->SetEnabled(lit);
    }
}

}  // namespace kerbside
