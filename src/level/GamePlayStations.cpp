// The two scripted stops of a pick-and-drop level: a station stop with its passenger walks and
// a fuel stop.
#include "audio/AudioManager.h"
#include "bus/SimpleCarController.h"
#include "level/GamePlay.h"
#include "level/GamePlayParts.h"
#include "passengers/MyPassengerSystem.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Tween.h"

namespace kerbside {

using gameplay::Show;

void GamePlay::EnablePickCam() {
    atStop_ = true;
    // The bus polls these flags, and the pedals disappear with the canvas below, so a pedal still
    // held must be let go here.
    Accelerate = false;
    Brake = false;
    if (_currentCar) {
        _currentCar->BusSit();
    }
    if (AudioManager* audio = AudioManager::instance) {
        audio->BusStationSound();
    }
    if (!PauseOn.empty()) {
        Show(PauseOn.front(), false);
    }
    Show(GamePlayCanvas, false);
    if (_currentCar) {
        _currentCar->TogglePickCam(true);
    }
    Show(MainCam, false);
    // The mission hears of the arrival 0.4 seconds after the cameras have changed over.
    Invoke(&GamePlay::OpenGate, 0.4f);
}

void GamePlay::OpenGate() {
    if (MyPassengerSystem* mission = MyPassengerSystem::Instance) {
        mission->BusStationReached();
    }
}

// Undoes EnablePickCam: the pedals are released again, then the driving camera, canvas and
// controls return.
void GamePlay::DisablePickCam() {
    Accelerate = false;
    Brake = false;
    if (_currentCar) {
        _currentCar->BusSit();
    }
    if (!PauseOn.empty()) {
        Show(PauseOn.front(), true);
    }
    if (_currentCar) {
        _currentCar->TogglePickCam(false);
    }
    Show(MainCam, true);
    Show(GamePlayCanvas, true);
    ResumeEvent();
    // Cleared last, so atStop reports true until the controls are back.
    atStop_ = false;
}

// Hides the driving controls and starts the fill; FillComplete brings them back when it ends.
void GamePlay::ActivateFuelWindow() {
    atStop_ = true;
    if (_currentCar) {
        _currentCar->BusSit();
    }
    PauseEvent();
    StartFilling();
}

void GamePlay::StartFilling() {
    if (AudioManager* audio = AudioManager::instance) {
        audio->ToggleFuelSound(true);
    }
    // Both branches reach FillComplete after four seconds, so the stop also ends in a scene
    // without a fuel bar.
    if (FuelBar) {
        Tween::Value(FuelBar, 100.0f, 4.0f, [this] { FillComplete(); });
    } else {
        Invoke(&GamePlay::FillComplete, 4.0f);
    }
}

// The controls return and the pump sound stops before the mission is told that the fuel stop is
// done.
void GamePlay::FillComplete() {
    ResumeEvent();
    if (AudioManager* audio = AudioManager::instance) {
        audio->ToggleFuelSound(false);
    }
    if (MyPassengerSystem* mission = MyPassengerSystem::Instance) {
        mission->FuelMissionCompleted();
    }
}

// Completes the fuel mission directly, without a fill, and shows the canvas.
void GamePlay::Level6Function() {
    if (MyPassengerSystem* mission = MyPassengerSystem::Instance) {
        mission->FuelMissionCompleted();
    }
    Show(GamePlayCanvas, true);
}

}  // namespace kerbside
