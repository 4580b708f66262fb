#pragma once

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/HierarchyCache.h"

namespace kerbside {

// Fades a UI subtree: every graphic below multiplies its alpha by `alpha`. With
// `blocksRaycasts` false the subtree lets touches through.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// The canvas groups on an object and above it, nearest first; their flags are read live.
class CanvasGroupsAbove {
public:
    const std::vector<const CanvasGroup*>& Of(const Component& from) const;

private:
    HierarchyCache<std::vector<const CanvasGroup*>> groups_;
};

}  // namespace kerbside
