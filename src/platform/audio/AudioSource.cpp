/*
 * Keeps play state but makes no sound itself: playing, pausing and stopping only change voices
 * that AudioSystem advances and the device backend mirrors. A source is registered with the system
 * from construction to destruction, so the system must outlive it.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/object/GameObject.h"

namespace kerbside {

AudioSource::AudioSource() : system_(&AudioSystem::Current()) {
    system_->Register(this);
}

AudioSource::~AudioSource() {
    system_->Unregister(this);
}

bool AudioSource::CanPlay() const {
    return gameObject() && gameObject()->activeInHierarchy() && enabled();
}

void AudioSource::Play() {
    if (!clip || !CanPlay()) {
        return;
    }
    main_.clip = clip;
    main_.position = 0.0;
    // The negative value makes the mixer open at its target gain instead of gliding from the
    // previous run's.
    main_.mixGain = -1.0f;
    main_.played = 0;
    ++main_.serial;
    playing_ = true;
    paused_ = false;
}

void AudioSource::Pause() {
    paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    main_.position = 0.0;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot || !CanPlay()) {
        return;
    }
    Voice voice;
    voice.clip = std::move(oneShot);
    voice.scale = volumeScale;
    // One-shots share the main voice's counter, so starts on one source stay distinguishable; the
    // first is 1, leaving 0 to mean nothing loaded.
    voice.serial = ++main_.serial;
    oneShots_.push_back(std::move(voice));
}

float AudioSource::time() const {
    if (!main_.clip || main_.clip->frequency() <= 0) {
        return 0.0f;
    }
    return static_cast<float>(main_.position / main_.clip->frequency());
}

void AudioSource::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace kerbside
