/*
 * Passes a declined revive offer to the current GamePlay, if there is one.
 */
#include "level/HideRevive.h"

#include "level/GamePlay.h"

namespace kerbside {

void HideRevive::HideRevivePanel() {
    if (GamePlay::instance) {
        GamePlay::instance->HideRevivefunction();
    }
}

}  // namespace kerbside
