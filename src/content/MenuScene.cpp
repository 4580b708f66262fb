#include "content/MenuScene.h"

#include "content/AudioManagerPrefab.h"

namespace kerbside {

void BuildMenuScene() {
    CreateAudioManager();
}

}  // namespace kerbside
