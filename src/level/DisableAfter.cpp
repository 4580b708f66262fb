/*
 * Cancels a Disable still pending before scheduling the next, so showing the object again restarts
 * the wait.
 */
#include "level/DisableAfter.h"

#include "platform/object/GameObject.h"

namespace kerbside {

void DisableAfter::OnEnable() {
    CancelInvoke(&DisableAfter::Disable);
    Invoke(&DisableAfter::Disable, 0.3f);
}

void DisableAfter::Disable() {
    gameObject()->SetActive(false);
}

}  // namespace kerbside
