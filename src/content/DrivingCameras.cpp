/*
 * Builds a chain of three objects, rig over "Clearance" over "Camera", and puts the clearance
 * component on the middle one, which KeepCameraClear looks up by name, so both functions must keep
 * the same string.
 */
#include "content/DrivingCameras.h"

#include "bus/CameraClearance.h"
#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"

namespace kerbside {

GameObject* CameraRig(const char* name, Camera*& camera) {
    GameObject* rig = GameObject::Create(name);
    GameObject* clearance = GameObject::Create("Clearance", rig->transform());
    GameObject* eye = GameObject::Create("Camera", clearance->transform());
    camera = eye->AddComponent<Camera>();
    camera->fieldOfView = 58.0f;
    camera->farClipPlane = 1500.0f;
    return rig;
}

void KeepCameraClear(GameObject* rig, Transform* target) {
    rig->transform()->Find("Clearance")->gameObject()->AddComponent<CameraClearance>()->target =
        target;
}

}  // namespace kerbside
