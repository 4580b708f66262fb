#pragma once

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

// A UI picture; `fillAmount` (0..1) shows a part of it, for bars and round timers.
class Image : public Behaviour {
public:
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};

private:
    float fillAmount_ = 1.0f;
};

}  // namespace kerbside
