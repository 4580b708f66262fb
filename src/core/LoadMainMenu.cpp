/*
 * Requests the menu scene by its build-list number in Start.
 */
#include "core/LoadMainMenu.h"

#include "core/GameMode.h"
#include "platform/scene/SceneManager.h"

namespace kerbside {

void LoadMainMenu::Start() {
    SceneManager::LoadScene(scenes::Menu);
}

}  // namespace kerbside
