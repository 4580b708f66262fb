// Pausing and resuming, and the driving controls hidden during pauses and stops.
#include "audio/AudioManager.h"
#include "bus/SimpleCarController.h"
#include "level/GamePlay.h"
#include "level/GamePlayParts.h"
#include "platform/time/Time.h"

namespace kerbside {

using gameplay::Show;
using gameplay::Showing;

void GamePlay::Pause() {
    Show(GamePlayCanvas, false);
    PauseEvent();
    Show(Pause_Panel, true);
    Time::SetTimeScale(0.0f);
    if (_currentCar) {
        _currentCar->PauseAllSounds();
    }
    if (AudioManager* audio = AudioManager::instance) {
        audio->Engine(false);
    }
    hidebanner();
    StartInterstitial();
}

void GamePlay::Resume() {
    Time::SetTimeScale(1.0f);
    // A pedal held when the pause came would otherwise stay held with no finger on it.
    Accelerate = false;
    Brake = false;
    Left = false;
    Right = false;
    ResumeGame();
}

void GamePlay::ResumeGame() {
    Show(GamePlayCanvas, true);
    Show(Pause_Panel, false);
    ResumeEvent();
    if (_currentCar) {
        _currentCar->ResumeAllSounds();
    }
}

// The settings take the pause panel's place over the paused level; closing them brings it back.
void GamePlay::OpenSettings() {
    if (!Showing(Pause_Panel)) {
        return;
    }
    Show(Pause_Panel, false);
    Show(Settings_Panel, true);
}

void GamePlay::CloseSettings() {
    Show(Settings_Panel, false);
    Show(Pause_Panel, true);
}

void GamePlay::PauseEvent() {
    for (GameObject* control : PauseOn) {
        Show(control, false);
    }
}

void GamePlay::ResumeEvent() {
    for (GameObject* control : PauseOn) {
        Show(control, true);
    }
}

}  // namespace kerbside
