#pragma once

#include "platform/object/Component.h"

namespace kerbside {

// Fades a UI subtree: every graphic below multiplies its alpha by `alpha`. With
// `blocksRaycasts` false the subtree lets touches through.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace kerbside
