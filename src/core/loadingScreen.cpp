/*
 * Moves a bar by a share of its remaining distance each frame until it reaches 0.9, then rests
 * until the object is enabled again.
 */
#include "core/loadingScreen.h"

#include "platform/object/Math.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"

namespace kerbside {

void loadingScreen::Awake() {
    ResetBar();
}

void loadingScreen::OnEnable() {
    ResetBar();
    // A loading panel shown from a paused game must still run.
    Time::SetTimeScale(1.0f);
}

void loadingScreen::ResetBar() {
    if (fillbar) {
        fillbar->SetFillAmount(0.0f);
    }
    is_fill = false;
}

void loadingScreen::Update() {
    if (!is_fill) {
        fillbarme();
    }
}

void loadingScreen::fillbarme() {
    if (!fillbar) {
        return;
    }
    float step = Mathf::Clamp01(Time::unscaledDeltaTime() * speed);
    // At 60 frames a second and speed 2 the step is about 0.033, so the first frame takes the bar
    // from 0 to about 0.037.
    fillbar->SetFillAmount(Mathf::Lerp(fillbar->fillAmount(), 1.1f, step));
    if (fillbar->fillAmount() >= 0.9f) {
        is_fill = true;
    }
}

}  // namespace kerbside
