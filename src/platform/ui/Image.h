#pragma once

#include <memory>

#include "platform/object/Math.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprites.h"

namespace kerbside {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A UI picture; `fillAmount` (0..1) shows a part of it, for bars and round timers.
class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;  // null: a plain rectangle
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom.
    // Radial: 0 starts at the top.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    void Populate(UIDrawList& list) const override;

private:
    float fillAmount_ = 1.0f;
};

}  // namespace kerbside
