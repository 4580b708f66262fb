/*
 * Sets the level's bus before ChangeCamera, which looks up that bus's hood camera.
 */
#include "level/FreeDriveStart.h"

#include "level/GamePlay.h"

namespace kerbside {

void FreeDriveStart::Awake() {
    GamePlay* g = GamePlay::instance;
    if (!g) {
        return;
    }
    g->_currentCar = bus;
    g->ChangeCamera();
}

}  // namespace kerbside
