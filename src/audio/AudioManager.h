#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/object/Behaviour.h"

namespace kerbside {

class Transform;

// The game's music, the player bus's engine and effect sounds, the ambience and the menu's
// effects. One lives for the whole run; effect sounds start only while the effects switch is
// on, and every engine start or stop ducks or restores the music.
class AudioManager : public Behaviour {
public:
    static AudioManager* instance;

    AudioSource* Music = nullptr;
    AudioSource* EngineSound = nullptr;
    AudioSource* EngineInternalSound = nullptr;
    AudioSource* Ambient = nullptr;
    AudioSource* InternalAmbient = nullptr;
    AudioSource* BrakeSound = nullptr;
    AudioSource* CollisionSound = nullptr;
    AudioSource* HornSound = nullptr;
    AudioSource* IndicatorSound = nullptr;
    AudioSource* Reverse = nullptr;
    AudioSource* gearShift = nullptr;
    AudioSource* GasFill = nullptr;
    AudioSource* BusStop = nullptr;
    AudioSource* Footsteps = nullptr;
    AudioSource* DoorOpen = nullptr;
    AudioSource* PressureRelease = nullptr;
    AudioSource* ButtonClick = nullptr;
    AudioSource* blockClick = nullptr;
    AudioSource* shufflingCards = nullptr;

    int FXVolume = 1;  // 0: effects off
    bool isReverseSoundOn = false;
    bool isIndicatorSoundOn = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Engine(bool on);
    void EngineInternal(bool on);
    void ToggleAmbient(bool on);
    void ToggleAmbientInternal(bool on);
    void ToggleBrakeSound(bool on);
    void ToggleReverseSound(bool on);
    void ToggleIndicatorSound(bool on);
    void ToggleFuelSound(bool on);
    void ToggleFootSteps(bool on);
    void Toggleshufflecard(bool on);
    void ToggleHorn(bool on);
    void ToggleMusic(bool on);
    void Accident();
    void PlayGearShift();
    void BusStationSound();
    void PlayDoorOpen();
    void PlayPressureRelease();
    void PlayButtonClick();
    void PlayBlockClick();
    void SlowDownMusic();
    void HighUpMusic();
    void PlayMusic();
    void AdjustVolumes();
    void ActiveInternalAudio();
    void ActiveExternalAudio();
    // The audio object stays where it is; the sounds are heard flat wherever the bus goes.
    void ChangeParent(Transform* parent);

private:
    bool effectsOn() const { return FXVolume != 0; }
    // Starts `source` if effects are on; stops it regardless.
    void ToggleGated(AudioSource* source, bool on);
    void PlayGated(AudioSource* source);
    void SwitchEngine(AudioSource* source, bool on);
};

}  // namespace kerbside
