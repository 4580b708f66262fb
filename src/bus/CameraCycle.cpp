#include "bus/CameraCycle.h"

#include "audio/AudioManager.h"
#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"

namespace kerbside {
namespace {

void Show(GameObject* object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

void EnableRigCamera(GameObject* rig, bool enabled) {
    if (!rig) {
        return;
    }
    if (auto* camera = rig->GetComponentInChildren<Camera>(true)) {
        camera->SetEnabled(enabled);
    }
}

}  // namespace

int StepCameraCycle(int camIndex, const CameraViews& views) {
    AudioManager* audio = AudioManager::instance;
    switch (camIndex) {
        case 0:
            EnableRigCamera(views.OrbitCam, false);
            EnableRigCamera(views.MainCam, true);
            return 1;
        case 1:
            Show(views.hood, true);
            if (audio) {
                audio->ActiveInternalAudio();
            }
            EnableRigCamera(views.MainCam, false);
            return 2;
        default:
            if (audio) {
                audio->ActiveExternalAudio();
            }
            Show(views.hood, false);
            EnableRigCamera(views.OrbitCam, true);
            return 0;
    }
}

}  // namespace kerbside
