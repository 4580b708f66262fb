#pragma once

namespace kerbside {

class GamePlay;

// The gameplay scene's panels on their own canvas above the HUD, wired to the level
// controller: pause, level failed, revive offer, level complete, all-levels congratulations,
// skip congratulations, the signal message, loading, and the first-play control choice.
void BuildLevelPanels(GamePlay* gamePlay);

}  // namespace kerbside
