#pragma once

namespace kerbside {

class GamePlay;
class Light;

// The gameplay scene's three weather looks (day, night with rain, snow), their rain and snow
// effects and environment sets, handed to the level controller; the stored weather picks one
// when the level starts.
void BuildWeather(GamePlay& gamePlay, Light* sun);

}  // namespace kerbside
