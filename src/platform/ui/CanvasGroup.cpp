/*
 * Walks from an object up its parents to collect the canvas groups, and keeps the list in a
 * hierarchy cache; only pointers are cached, so alpha and flags stay current.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/object/GameObject.h"

namespace kerbside {

const std::vector<const CanvasGroup*>& CanvasGroupsAbove::Of(const Component& from) const {
    return groups_.Get(from.gameObject()->world(), [&from] {
        std::vector<const CanvasGroup*> found;
        for (const Transform* t = from.transform(); t; t = t->parent()) {
            if (const CanvasGroup* group = t->gameObject()->GetComponent<CanvasGroup>()) {
                found.push_back(group);
            }
        }
        return found;
    });
}

}  // namespace kerbside
