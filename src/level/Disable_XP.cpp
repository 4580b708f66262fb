/*
 * Deactivates the object instead of destroying it, so it can be shown again.
 */
#include "level/Disable_XP.h"

#include "platform/object/GameObject.h"

namespace kerbside {

void Disable_XP::Disable() {
    gameObject()->SetActive(false);
}

}  // namespace kerbside
