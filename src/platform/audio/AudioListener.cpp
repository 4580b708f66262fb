/*
 * Pause and volume calls go straight to the current AudioSystem, which holds both values; enabling
 * a listener appends it to that system's list, whose last entry hears, and disabling removes it.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

namespace kerbside {

bool AudioListener::pause() {
    return AudioSystem::Current().listenerPaused();
}

void AudioListener::SetPause(bool paused) {
    AudioSystem::Current().SetListenerPaused(paused);
}

float AudioListener::volume() {
    return AudioSystem::Current().listenerVolume();
}

void AudioListener::SetVolume(float volume) {
    AudioSystem::Current().SetListenerVolume(volume);
}

void AudioListener::OnEnable() {
    AudioSystem::Current().AddListener(this);
}

void AudioListener::OnDisable() {
    AudioSystem::Current().RemoveListener(this);
}

}  // namespace kerbside
