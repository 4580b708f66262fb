/*
 * Passes animation events on to the menu and the audio manager, both reached through their shared
 * instances. Each hook does nothing when its instance is absent, so the animations can play
 * without them.
 */
#include "menu/AnimationCompleted.h"

#include "audio/AudioManager.h"
#include "menu/UI_Manager.h"
#include "platform/object/GameObject.h"

namespace kerbside {

void AnimationCompleted::CallMethod() {
    UI_Manager* menu = UI_Manager::Instance;
    if (!menu) {
        return;
    }
    // The menu's AfterAnimation value decides what follows: 1, 2 and 4 hand over to the menu's own
    // method, 3 swaps the mode panel for the weather panel here, and other values change nothing.
    switch (menu->AfterAnimation) {
        case 1:
        case 2:
        case 4:
            menu->ModeSelectionAfterAnimation();
            break;
        case 3:
            if (menu->ModeSelectionPanel) {
                menu->ModeSelectionPanel->SetActive(false);
            }
            if (menu->WeatherSelectionPanel) {
                menu->WeatherSelectionPanel->SetActive(true);
            }
            break;
        default:
            break;
    }
}

void AnimationCompleted::DisableNoTouch() {
    if (UI_Manager::Instance && UI_Manager::Instance->NoTouchPanel) {
        UI_Manager::Instance->NoTouchPanel->SetActive(false);
    }
}

void AnimationCompleted::PlayBlockClickSound() {
    if (AudioManager::instance) {
        AudioManager::instance->PlayBlockClick();
    }
}

void AnimationCompleted::PlayShuffleCard() {
    if (AudioManager::instance) {
        AudioManager::instance->Toggleshufflecard(true);
    }
}

// Stops the sound source directly, whereas starting goes through the manager's toggle.
void AnimationCompleted::StopShuffleCard() {
    if (AudioManager::instance && AudioManager::instance->shufflingCards) {
        AudioManager::instance->shufflingCards->Stop();
    }
}

}  // namespace kerbside
