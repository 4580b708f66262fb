/*
 * Turns the driving screen's buttons and their keyboard or gamepad shortcuts into changes to the
 * current bus, the sound and the panels. Update reads the shortcuts and calls the same methods as
 * the buttons, so both routes leave the same note with InputRecorder and keep the same flags. The
 * bus and the audio manager may be absent; the flags still change then. LateUpdate refreshes the
 * speed text.
 */
#include "level/GamePlay.h"

#include <fmt/format.h>

#include "audio/AudioManager.h"
#include "bus/CameraCycle.h"
#include "bus/SimpleCarController.h"
#include "core/BindCapture.h"
#include "core/ControlBindings.h"
#include "core/PrefKeys.h"
#include "level/GamePlayParts.h"
#include "level/InputRecorder.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/services/AdService.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace kerbside {

namespace {

using gameplay::Show;
using gameplay::Showing;

AudioManager* Audio() {
    return AudioManager::instance;
}

}  // namespace

void GamePlay::ToogleAccelerate(bool held) {
    Accelerate = held;
}

// The on-screen pedal and the brake key are kept as separate flags, so the lights go out only when
// neither is held.
void GamePlay::ToogleBrake(bool held) {
    Brake = held;
    ShowBrakeLights();
}

void GamePlay::Toogleft(bool held) {
    Left = held;
}

void GamePlay::ToogleRight(bool held) {
    Right = held;
}

void GamePlay::ShowBrakeLights() {
    if (_currentCar) {
        Show(_currentCar->BrakeLights, Brake || keyBrakeHeld_);
    }
}

void GamePlay::ChangeDirection() {
    InputRecorder::Note(InputAction::ChangeDirection);
    // The sign is the state: 1 is forward, and the other value shows the backward button and turns
    // on the reverse lights and sound.
    direction_temp = -direction_temp;
    Direction = direction_temp;
    AudioManager* audio = Audio();
    GameObject* reverseLights = _currentCar ? _currentCar->ReverseLights : nullptr;
    if (Direction == 1) {
        Show(Forward_button, true);
        Show(Backward_button, false);
        if (audio) {
            audio->ToggleReverseSound(false);
            audio->isReverseSoundOn = false;
        }
        Show(reverseLights, false);
    } else {
        Show(Forward_button, false);
        Show(Backward_button, true);
        if (audio) {
            audio->ToggleReverseSound(true);
            audio->isReverseSoundOn = true;
        }
        Show(reverseLights, true);
    }
    if (Showing(handTutorial)) {
        Show(handTutorial, false);
    }
}

void GamePlay::ChangeControls(int index) {
    InputRecorder::Note(InputAction::ChangeControls, index);
    Control_Index = index;
    SwitchControl();
}

// An index other than 0 or 1 means tilt, so an out-of-range value still gives a valid scheme.
GamePlay::GameControl GamePlay::ControlScheme(int index) {
    return index == 0   ? GameControl::Paddle
           : index == 1 ? GameControl::Steering
                        : GameControl::Tilt;
}

// The enum's number is also the index into ControlUI and the value saved in the preferences, so
// reordering the enum would change what a saved choice means. The number saved is the one
// ControlScheme settled on, not the raw index.
void GamePlay::SwitchControl() {
    const int shown = static_cast<int>(ControlScheme(Control_Index));
    PlayerPrefs::SetInt(keys::ControlIndex, shown);
    for (int i = 0; i < 3; ++i) {
        Show(ControlUI[i], i == shown);
    }
    AssignedControl = static_cast<GameControl>(shown);
    if (shown == 0) {
        Button();
    } else if (shown == 1) {
        Steering();
    } else {
        Tilt();
    }
}

// The chosen button becomes unclickable, which marks it, and the other two can be pressed. The
// type is written with its namespace because the method Button hides the name inside this class.
void GamePlay::MarkChoice(kerbside::Button* chosen) {
    for (kerbside::Button* b : {Paddle_button, Steer_button, Tilt_button}) {
        if (b) {
            b->interactable = b != chosen;
        }
    }
}

void GamePlay::Button() {
    MarkChoice(Paddle_button);
}

void GamePlay::Steering() {
    MarkChoice(Steer_button);
}

void GamePlay::Tilt() {
    MarkChoice(Tilt_button);
}

void GamePlay::ChangeCamera() {
    InputRecorder::Note(InputAction::ChangeCamera);
    // Looked up on each call, as the bus can be handed over later; without a bus or a hood camera
    // the third entry is null.
    GameObject* hood =
        _currentCar && _currentCar->HoodCam ? _currentCar->HoodCam->gameObject() : nullptr;
    camIndex = StepCameraCycle(camIndex, {MainCam, OrbitCam, hood});
    // Pick-and-drop levels show their rain in the outside views only.
    if (mode == GameMode::PickDrop) {
        Show(rain, camIndex != HoodCamIndex);
    }
}

void GamePlay::ToggleLeftIndicator() {
    InputRecorder::Note(InputAction::ToggleLeftIndicator);
    // Left, right and double exclude one another, so the other two are cleared before this one
    // flips. Pressing left during a right signal changes sides in one press; pressing left again
    // turns it off.
    IsRightIndicator = false;
    IsDoubleIndicator = false;
    IsLeftIndicator = !IsLeftIndicator;
    if (_currentCar) {
        _currentCar->ToggleLeftIndicator(IsLeftIndicator);
        _currentCar->ToggleRightIndicator(false);
    }
    if (AudioManager* audio = Audio()) {
        audio->ToggleIndicatorSound(IsLeftIndicator);
        audio->isIndicatorSoundOn = IsLeftIndicator;
    }
}

void GamePlay::ToggleRightIndicator() {
    InputRecorder::Note(InputAction::ToggleRightIndicator);
    IsLeftIndicator = false;
    IsDoubleIndicator = false;
    IsRightIndicator = !IsRightIndicator;
    if (_currentCar) {
        _currentCar->ToggleRightIndicator(IsRightIndicator);
        _currentCar->ToggleLeftIndicator(false);
    }
    if (AudioManager* audio = Audio()) {
        audio->ToggleIndicatorSound(IsRightIndicator);
        audio->isIndicatorSoundOn = IsRightIndicator;
    }
}

void GamePlay::ToggleDoubleIndicator() {
    InputRecorder::Note(InputAction::ToggleDoubleIndicator);
    IsLeftIndicator = false;
    IsRightIndicator = false;
    // The bus's double signal is first switched off, then set to the new state. Pressing this
    // during a left signal goes straight to double, and a second press leaves all three flags off.
    if (_currentCar) {
        _currentCar->ToggleDoubleIndicator(false);
    }
    IsDoubleIndicator = !IsDoubleIndicator;
    if (_currentCar) {
        _currentCar->ToggleDoubleIndicator(IsDoubleIndicator);
    }
    if (AudioManager* audio = Audio()) {
        audio->ToggleIndicatorSound(IsDoubleIndicator);
        audio->isIndicatorSoundOn = IsDoubleIndicator;
    }
}

void GamePlay::ToggleHeadLights() {
    InputRecorder::Note(InputAction::ToggleHeadLights);
    isHeadLights = !isHeadLights;
    if (_currentCar) {
        _currentCar->ToggleHeadLights(isHeadLights);
    }
}

void GamePlay::ToggleHorn(bool on) {
    // Press and release are noted as two actions, so the length of a hold can be told from them.
    InputRecorder::Note(on ? InputAction::HornOn : InputAction::HornOff);
    if (AudioManager* audio = Audio()) {
        audio->ToggleHorn(on);
    }
}

void GamePlay::OpenDoors() {
    InputRecorder::Note(InputAction::OpenDoors);
    if (!_currentCar) {
        return;
    }
    // With no passengers to close them, a second press closes the doors, so a free drive
    // never leaves the bus frozen.
    if (_currentCar->doorsOpen()) {
        _currentCar->CloseDoors();
    } else {
        _currentCar->OpenDoors();
        if (AudioManager* audio = Audio()) {
            audio->PlayDoorOpen();
        }
    }
}

void GamePlay::ButtonSoundClick() {
    if (AudioManager* audio = Audio()) {
        audio->PlayButtonClick();
    }
}

void GamePlay::hideHand() {
    Show(handTutorial, false);
}

void GamePlay::Update() {
    ReadShortcuts();
}

// Desktop and gamepad shortcuts for the on-screen buttons, through the player's bindings. The
// pedals and paddle steering are read by the bus itself; these press the buttons that act once.
void GamePlay::ReadShortcuts() {
    // During a replay live keys would mix with the replayed actions, and while a binding is being
    // captured the pressed key would also set off its action.
    if (InputRecorder::replaying() || BindCapture::takesInput()) {
        return;
    }
    // Esc always goes back as well as the pause binding: out of the settings to the pause panel,
    // from there into the drive, and from the drive to the pause panel. Neither acts over
    // another panel or while an advert holds the game.
    const bool back = Input::GetKeyDown(KeyCode::Escape) || ActionPressed(DriveAction::Pause);
    if (back && !AdService::Current().showing()) {
        // Checked from the innermost panel outwards and joined by else, so one press goes back a
        // single step even if the pause panel is still active under the settings.
        if (Settings_Panel && Settings_Panel->activeSelf()) {
            CloseSettings();
        } else if (Pause_Panel && Pause_Panel->activeSelf()) {
            Resume();
        } else if (GamePlayCanvas && GamePlayCanvas->activeSelf() && Time::timeScale() > 0.0f) {
            Pause();
        }
    }
    // Pairs each one-shot action with the method its button calls; a new shortcut of this kind
    // needs just a row. Several can fire in the same frame, in this order.
    const struct {
        DriveAction action;
        void (GamePlay::*press)();
    } presses[] = {
        {DriveAction::Camera, &GamePlay::ChangeCamera},
        {DriveAction::Direction, &GamePlay::ChangeDirection},
        {DriveAction::LeftIndicator, &GamePlay::ToggleLeftIndicator},
        {DriveAction::RightIndicator, &GamePlay::ToggleRightIndicator},
        {DriveAction::Hazard, &GamePlay::ToggleDoubleIndicator},
        {DriveAction::Headlights, &GamePlay::ToggleHeadLights},
        {DriveAction::Doors, &GamePlay::OpenDoors},
    };
    for (const auto& p : presses) {
        if (ActionPressed(p.action)) {
            (this->*p.press)();
        }
    }
    // Keys 1, 2 and 3 choose schemes 0, 1 and 2.
    const KeyCode schemes[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3};
    for (int i = 0; i < 3; ++i) {
        // A digit the player bound to an action is that action's.
        if (Input::GetKeyDown(schemes[i]) &&
            !CurrentBindings().KeyHolder(schemes[i], DriveAction::Count)) {
            ChangeControls(i);
        }
    }
    const bool horn = ActionHeld(DriveAction::Horn);
    // Acts on changes only. Calling ToggleHorn each frame would fill the notes and silence a horn
    // held on screen whenever the key is up.
    if (horn != hornKeyHeld_) {
        hornKeyHeld_ = horn;
        ToggleHorn(horn);
    }
    const bool keyBrake = ActionHeld(DriveAction::Brake);
    // Stored apart from Brake, so letting go of the key doesn't cancel a pedal held on screen.
    if (keyBrake != keyBrakeHeld_) {
        keyBrakeHeld_ = keyBrake;
        ShowBrakeLights();
    }
}

void GamePlay::LateUpdate() {
    ++updatetimer;
    // Refreshes the text every tenth frame, which keeps it readable. The number is not rounded: a
    // speed of 12.3 shows as 24.6, and no bus shows as zero.
    if (updatetimer >= 10) {
        const float speed = _currentCar ? _currentCar->CurrentSpeed : 0.0f;
        if (Speed_txt) {
            Speed_txt->text = fmt::format("{}", speed * 2.0f);
        }
        updatetimer = 0;
    }
}

}  // namespace kerbside
