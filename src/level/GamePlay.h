#pragma once

#include <array>

#include "platform/object/Behaviour.h"

namespace kerbside {

class Button;
class GameObject;
class SimpleCarController;
class Text;

// The gameplay scene's controller. This part holds the driving controls the on-screen buttons
// call: held pedals and paddles, the steering scheme, direction, camera cycle, indicators,
// headlights, horn, doors, and the speed read-out. The bus polls the flags every physics step.
class GamePlay : public Behaviour {
public:
    enum class GameControl { Paddle = 0, Steering = 1, Tilt = 2 };

    static GamePlay* instance;

    bool Accelerate = false;
    bool Brake = false;
    bool Left = false;
    bool Right = false;
    int Direction = 1;
    GameControl AssignedControl = GameControl::Paddle;

    std::array<GameObject*, 3> ControlUI{};
    kerbside::Button* Paddle_button = nullptr;
    kerbside::Button* Steer_button = nullptr;
    kerbside::Button* Tilt_button = nullptr;
    GameObject* Forward_button = nullptr;
    GameObject* Backward_button = nullptr;
    GameObject* handTutorial = nullptr;
    GameObject* MainCam = nullptr;
    GameObject* OrbitCam = nullptr;
    int camIndex = 0;
    GameObject* rain = nullptr;
    Text* Speed_txt = nullptr;

    int mode = 0;
    SimpleCarController* _currentCar = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void ToogleAccelerate(bool held);
    void ToogleBrake(bool held);
    void Toogleft(bool held);
    void ToogleRight(bool held);
    void ChangeDirection();
    void ChangeControls(int index);
    void SwitchControl();
    void Button();
    void Steering();
    void Tilt();
    void ChangeCamera();
    void ToggleLeftIndicator();
    void ToggleRightIndicator();
    void ToggleDoubleIndicator();
    void ToggleHeadLights();
    void ToggleHorn(bool on);
    void OpenDoors();
    void ButtonSoundClick();
    void hideHand();

    bool isLeftIndicatorOn() const { return IsLeftIndicator; }
    bool isRightIndicatorOn() const { return IsRightIndicator; }
    bool isDoubleIndicatorOn() const { return IsDoubleIndicator; }
    bool headLightsOn() const { return isHeadLights; }

private:
    void MarkChoice(kerbside::Button* chosen);
    void ShowBrakeLights();
    void ReadShortcuts();

    int direction_temp = 1;
    int Control_Index = 0;
    bool IsLeftIndicator = false;
    bool IsRightIndicator = false;
    bool IsDoubleIndicator = false;
    bool isHeadLights = false;
    int updatetimer = 0;
    bool keyBrakeHeld_ = false;
    bool hornKeyHeld_ = false;
};

}  // namespace kerbside
