#include "content/MenuScene.h"

#include "content/AudioManagerPrefab.h"
#include "content/StoreNoticeToast.h"

namespace kerbside {

void BuildMenuScene() {
    CreateAudioManager();
    BuildStoreNotice();
}

}  // namespace kerbside
