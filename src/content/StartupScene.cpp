/*
 * Assembles the start-up scene in one call: the audio and ads managers and the Load_Scene object
 * first, then a backdrop whose canvas carries the loading bar, and last the store notice, which
 * brings its own canvas.
 */
#include "content/StartupScene.h"

#include "content/AdsPrefab.h"
#include "content/AudioManagerPrefab.h"
#include "content/StartupLook.h"
#include "content/StoreNoticeToast.h"
#include "core/Load_Scene.h"
#include "core/loadingScreen.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Image.h"

namespace kerbside {

void BuildStartupScene() {
    CreateAudioManager();
    CreateAdsManager();
    GameObject::Create("Load_Scene")->AddComponent<Load_Scene>();

    Transform* canvas = BuildStartupBackdrop();
    GameObject* bar = GameObject::Create("LoadingBar", canvas);
    auto* fill = GameObject::Create("Fill", bar->transform())->AddComponent<Image>();
    bar->AddComponent<loadingScreen>()->fillbar = fill;
    StyleLoadingBar(bar, fill);
    BuildStoreNotice();
}

}  // namespace kerbside
