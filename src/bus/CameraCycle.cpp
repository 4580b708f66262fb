/*
 * Steps round three views by switching cameras on and off. Each case turns off only the view it
 * leaves, so the index passed in must match the view in use, and the caller must keep the returned
 * one for the next press.
 */
#include "bus/CameraCycle.h"

#include "audio/AudioManager.h"
#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"

namespace kerbside {
namespace {

void Show(GameObject* object, bool shown) {
    // A missing view object is skipped, yet the cycle still advances to its index.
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
        case CameraViews::OrbitIndex:
            EnableRigCamera(views.OrbitCam, false);
            EnableRigCamera(views.MainCam, true);
            return CameraViews::FollowIndex;
        case CameraViews::FollowIndex:
            Show(views.hood, true);
            if (audio) {
                audio->ActiveInternalAudio();
            }
            EnableRigCamera(views.MainCam, false);
            return CameraViews::HoodIndex;
        // Any index besides orbit and follow is treated as hood, so an unknown value ends in
        // orbit.
        default:
            if (audio) {
                audio->ActiveExternalAudio();
            }
            Show(views.hood, false);
            EnableRigCamera(views.OrbitCam, true);
            return CameraViews::OrbitIndex;
    }
}

}  // namespace kerbside
