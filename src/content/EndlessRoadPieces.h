#pragma once

#include <vector>

#include "level/EndlessRoad.h"

namespace kerbside {

// Half the carriageway: two lanes of four metres.
inline constexpr float kEndlessRoadHalfWidth = 4.0f;

// The pieces of the test-drive road: straights through a village, past hedged fields and
// along woods, gentle bends both ways, a rise and fall, and a crossing with side streets.
// Every piece has kerbs, pavements, markings, verges, lamps and scenery, and one collision
// surface tagged "Grounds"; posts, trees and houses have their own solid colliders. Meshes
// are made once and shared by every copy.
std::vector<RoadPieceKind> MakeEndlessRoadPieces();

}  // namespace kerbside
