/*
 * Picks the two ambience clips by the weather the switcher applied and swaps them into the audio
 * manager's sources.
 */
#include "environment/WeatherAmbience.h"

#include "audio/AudioManager.h"
#include "environment/LightMapSwitcher.h"
#include "platform/audio/AudioSource.h"

namespace kerbside {
namespace {

// A source already playing starts over on the new clip.
void Swap(AudioSource* source, const std::shared_ptr<AudioClip>& clip) {
    // A clip already in place plays on without a restart, and a missing one leaves the old sound.
    if (!source || !clip || source->clip == clip) {
        return;
    }
    const bool playing = source->isPlaying();
    source->clip = clip;
    if (playing) {
        source->Play();
    }
}

}  // namespace

void WeatherAmbience::Start() {
    AudioManager* audio = AudioManager::instance;
    if (!audio || !weather) {
        return;
    }
    // The enum value is the index: NightRain is 1 and takes outside[1] and inside[1].
    const auto k = static_cast<std::size_t>(weather->applied());
    Swap(audio->Ambient, outside[k]);
    Swap(audio->InternalAmbient, inside[k]);
}

}  // namespace kerbside
