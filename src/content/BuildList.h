#pragma once

namespace kerbside {

class SceneManager;

// Fills the build list: 0 start-up, 1 menu ("_MainMenu"), 2 gameplay, 3 test drive.
void RegisterScenes(SceneManager& scenes);

}  // namespace kerbside
