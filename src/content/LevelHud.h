#pragma once

namespace kerbside {

class GamePlay;

// The level's read-outs on the driving canvas: the clock with its last-ten-seconds warning and
// checkpoint bonus, the crash counter (which flashes on a counted crash), the fuel bar, the
// pause button, the pointing hint and the frame-rate read-out.
void BuildLevelHud(GamePlay* gamePlay);

}  // namespace kerbside
