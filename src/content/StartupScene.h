#pragma once

namespace kerbside {

// Scene 0: the title, the loading bar and the start-up controller.
void BuildStartupScene();

}  // namespace kerbside
