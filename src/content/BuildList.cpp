/*
 * Pairs each scene name with its builder and adds them in an order that must stay put, since a
 * scene's place in the list is its build number.
 */
#include "content/BuildList.h"

#include "content/GameplayScene.h"
#include "content/MenuScene.h"
#include "content/StartupScene.h"
#include "content/TestDriveScene.h"
#include "core/GameMode.h"
#include "platform/scene/SceneManager.h"

namespace kerbside {

void RegisterScenes(SceneManager& scenes) {
    scenes.AddScene({"Startup", BuildStartupScene, {}});
    scenes.AddScene({scenes::MenuName, BuildMenuScene, {}});
    scenes.AddScene({"Gameplay", BuildGameplayScene, {}});
    scenes.AddScene({"TestDrive", BuildTestDriveScene, {}});
}

}  // namespace kerbside
