#include "platform/ui/Image.h"

namespace kerbside {

void Image::SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

}  // namespace kerbside
