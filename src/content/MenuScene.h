#pragma once

namespace kerbside {

// Scene 1: the main menu with the garage.
void BuildMenuScene();

}  // namespace kerbside
