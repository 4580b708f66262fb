#pragma once

namespace kerbside {

class GameObject;

// The driving views a camera button steps through: follow (the camera under `MainCam`), hood
// (the bus's interior camera object, heard from inside) and orbit (the camera under
// `OrbitCam`).
struct CameraViews {
    // The view a camera index names; each press goes orbit → follow → hood → orbit.
    static constexpr int OrbitIndex = 0;
    static constexpr int FollowIndex = 1;
    static constexpr int HoodIndex = 2;  // the driver's view, with the cab's sounds

    GameObject* MainCam = nullptr;
    GameObject* OrbitCam = nullptr;
    GameObject* hood = nullptr;
};

// One camera press from the view `camIndex` names; returns the index of the view now in use.
int StepCameraCycle(int camIndex, const CameraViews& views);

}  // namespace kerbside
