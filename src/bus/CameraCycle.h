#pragma once

namespace kerbside {

class GameObject;

// The driving views a camera button steps through: follow (the camera under `MainCam`), hood
// (the bus's interior camera object, heard from inside) and orbit (the camera under
// `OrbitCam`).
struct CameraViews {
    GameObject* MainCam = nullptr;
    GameObject* OrbitCam = nullptr;
    GameObject* hood = nullptr;
};

// One camera press: `camIndex` is the view the press selects (0 follow, 1 hood, 2 orbit);
// returns the view the next press selects, which is 2 while the hood view is active.
int StepCameraCycle(int camIndex, const CameraViews& views);

}  // namespace kerbside
