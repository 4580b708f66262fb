#pragma once

#include "bus/BusController.h"
#include "bus/CameraCycle.h"

namespace kerbside {

class Button;
class Collision;
class GameObject;

// A bus driven by its own on-screen buttons, with no level around it: its own pedal and
// paddle flags, forward and reverse, and its own camera cycle. It steers by paddle only, and
// a crash only plays the accident sound.
class TestCarController : public BusController {
public:
    static TestCarController* Instance;

    bool Accelerate = false;
    bool brake = false;
    bool left = false;
    bool right = false;

    // One of the two is shown at a time, telling the selected direction.
    Button* Forward_button = nullptr;
    Button* Backward_button = nullptr;
    // Camera rigs, each holding its camera below it.
    GameObject* MainCam = nullptr;
    GameObject* OrbitCam = nullptr;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnCollisionEnter(const Collision& collision) override;

    void ToggleAccelerate(bool held);
    void ToggleBrake(bool held);
    void ToggleLeft(bool held);
    void ToggleRight(bool held);
    void ChangeDirection();
    void ChangeCamera();

    int direction() const { return Direction; }
    int cameraIndex() const { return camIndex; }

protected:
    BusPedals ReadPedals() const override;

private:
    int Direction = 1;
    int camIndex = CameraViews::OrbitIndex;
};

}  // namespace kerbside
