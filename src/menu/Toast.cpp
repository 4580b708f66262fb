/*
 * Counts down the life of one message and fades its group to match; a new Show replaces the text
 * and starts the time again.
 */
#include "menu/Toast.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace kerbside {

void Toast::Show(const std::string& message) {
    message_ = message;
    left_ = kSeconds;
    if (label) {
        label->text = message;
    }
}

void Toast::Update() {
    auto* group = GetComponent<CanvasGroup>();
    if (left_ > 0.0f) {
        left_ -= Time::unscaledDeltaTime();
    }
    if (group) {
        // Quick fade in and out at either end of its time.
        const float shown = kSeconds - left_;
        // The smallest value wins: 0.1 s after Show alpha is 0.5, from 0.2 s it is full, and with
        // 0.1 s left it is 0.3.
        group->alpha = left_ <= 0.0f ? 0.0f : std::min({1.0f, shown * 5.0f, left_ * 3.0f});
        group->blocksRaycasts = false;
    }
}

}  // namespace kerbside
