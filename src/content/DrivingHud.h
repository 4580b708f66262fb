#pragma once

namespace kerbside {

class GamePlay;

// The driving controls and read-outs of the gameplay scene, wired to the level controller:
// pedals, the three steering sets, direction, camera, indicators, lights, horn, doors, speed.
void BuildDrivingHud(GamePlay* gamePlay);

}  // namespace kerbside
