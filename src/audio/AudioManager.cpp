/*
 * Starts, stops and sets the volume of the game's sound sources for one instance that survives
 * scene loads. Most effect calls go through PlayGated or ToggleGated, which check the effects
 * switch before starting anything; the horn and the music bypass it. The two Active methods change
 * over between the sounds heard inside and outside the bus, engine, ambience and volumes together.
 * A source that is not set is skipped.
 */
#include "audio/AudioManager.h"

#include "core/PrefKeys.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kerbside {

AudioManager* AudioManager::instance = nullptr;

namespace {

void PlaySource(AudioSource* source) {
    if (source) {
        source->Play();
    }
}

void StopSource(AudioSource* source) {
    if (source) {
        source->Stop();
    }
}

void SetVolume(AudioSource* source, float volume) {
    if (source) {
        source->volume = volume;
    }
}

}  // namespace

void AudioManager::Awake() {
    if (instance && instance != this) {
        // Switched off at once so none of its sources is heard before it goes.
        gameObject()->SetActive(false);
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void AudioManager::Start() {
    AdjustVolumes();
}

void AudioManager::OnDestroy() {
    // A duplicate destroyed by Awake leaves the pointer to the first instance alone.
    if (instance == this) {
        instance = nullptr;
    }
}

void AudioManager::ToggleGated(AudioSource* source, bool on) {
    if (on) {
        PlayGated(source);
    } else {
        StopSource(source);
    }
}

void AudioManager::PlayGated(AudioSource* source) {
    // With effects off this only declines to start the source; one already playing goes on.
    if (effectsOn()) {
        PlaySource(source);
    }
}

void AudioManager::SwitchEngine(AudioSource* source, bool on) {
    // The music's level changes before the effects check, so it follows the engine even when the
    // engine itself is silent.
    if (on) {
        SlowDownMusic();
    } else {
        HighUpMusic();
    }
    // Stopping is gated too: with effects off the engine never started.
    if (!effectsOn()) {
        return;
    }
    if (on) {
        PlaySource(source);
    } else {
        StopSource(source);
    }
}

void AudioManager::Engine(bool on) {
    SwitchEngine(EngineSound, on);
}

void AudioManager::EngineInternal(bool on) {
    SwitchEngine(EngineInternalSound, on);
}

void AudioManager::ToggleAmbient(bool on) {
    ToggleGated(Ambient, on);
}

void AudioManager::ToggleAmbientInternal(bool on) {
    ToggleGated(InternalAmbient, on);
}

void AudioManager::ToggleBrakeSound(bool on) {
    ToggleGated(BrakeSound, on);
}

void AudioManager::ToggleReverseSound(bool on) {
    ToggleGated(Reverse, on);
}

void AudioManager::ToggleIndicatorSound(bool on) {
    ToggleGated(IndicatorSound, on);
}

void AudioManager::ToggleFuelSound(bool on) {
    ToggleGated(GasFill, on);
}

void AudioManager::ToggleFootSteps(bool on) {
    ToggleGated(Footsteps, on);
}

void AudioManager::Toggleshufflecard(bool on) {
    ToggleGated(shufflingCards, on);
}

void AudioManager::ToggleHorn(bool on) {
    // Not gated: the horn sounds with effects off as well.
    on ? PlaySource(HornSound) : StopSource(HornSound);
}

void AudioManager::ToggleMusic(bool on) {
    on ? PlaySource(Music) : StopSource(Music);
}

void AudioManager::Accident() {
    PlayGated(CollisionSound);
}

void AudioManager::PlayGearShift() {
    PlayGated(gearShift);
}

void AudioManager::BusStationSound() {
    PlayGated(BusStop);
}

void AudioManager::PlayDoorOpen() {
    PlayGated(DoorOpen);
}

void AudioManager::PlayPressureRelease() {
    PlayGated(PressureRelease);
}

void AudioManager::PlayButtonClick() {
    PlayGated(ButtonClick);
}

void AudioManager::PlayBlockClick() {
    PlayGated(blockClick);
}

void AudioManager::SlowDownMusic() {
    // An absolute level, not a factor: it overwrites whatever volume was set before, as does the
    // 0.5 in HighUpMusic.
    SetVolume(Music, 0.2f);
}

void AudioManager::HighUpMusic() {
    SetVolume(Music, 0.5f);
}

void AudioManager::PlayMusic() {
    if (!Music) {
        return;
    }
    // A missing setting counts as music off.
    if (PlayerPrefs::GetInt(keys::GameMusic, 0) == 0) {
        Music->Pause();
        Music->volume = 0.0f;
    } else {
        Music->Play();
        Music->volume = 1.0f;
    }
}

void AudioManager::AdjustVolumes() {
    FXVolume = PlayerPrefs::HasKey(keys::GameMusic) ? PlayerPrefs::GetInt(keys::GameFX, 1) : 1;
}

void AudioManager::ActiveInternalAudio() {
    // The order matters: stopping the outside engine raises the music to 0.5, and starting the
    // inside one then lowers it to 0.2, where it stays.
    Engine(false);
    EngineInternal(true);
    StopSource(Ambient);
    ToggleAmbientInternal(true);
    SetVolume(BrakeSound, 0.03f);
    SetVolume(CollisionSound, 0.1f);
    SetVolume(Reverse, 0.3f);
    SetVolume(IndicatorSound, 0.3f);
    SetVolume(gearShift, 0.25f);
    SetVolume(HornSound, 0.35f);
}

void AudioManager::ActiveExternalAudio() {
    Engine(true);
    EngineInternal(false);
    ToggleAmbient(true);
    StopSource(InternalAmbient);
    // Outside, these sources are louder than in the inside mix, the brake at 0.1 against 0.03 for
    // example; only the gear shift keeps 0.25 in both.
    SetVolume(BrakeSound, 0.1f);
    SetVolume(CollisionSound, 0.3f);
    SetVolume(Reverse, 1.0f);
    SetVolume(IndicatorSound, 0.8f);
    SetVolume(gearShift, 0.25f);
    SetVolume(HornSound, 0.8f);
}

void AudioManager::ChangeParent(Transform*) {}

}  // namespace kerbside
