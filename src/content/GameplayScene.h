#pragma once

namespace kerbside {

// Scene 2: the city, the bus, traffic and the level.
void BuildGameplayScene();

}  // namespace kerbside
