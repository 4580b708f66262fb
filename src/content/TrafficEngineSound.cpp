#include "content/TrafficEngineSound.h"

#include "audio/GameSounds.h"
#include "platform/audio/AudioSource.h"
#include "platform/object/GameObject.h"

namespace kerbside {

AudioSource* AddTrafficEngineSound(GameObject* car, TrafficVoice voice) {
    auto* engine = car->AddComponent<AudioSource>();
    engine->clip = SoundBank::Get(TrafficEngineClip(voice));
    engine->loop = true;
    engine->playOnAwake = true;
    engine->spatialBlend = 1.0f;
    // Loud enough alongside the bus, gone into the hum of the city a street away.
    engine->minDistance = 4.0f;
    engine->maxDistance = 60.0f;
    // The drivers run it at volume 1 and pitch 1.6; its level against the bus is in the clip.
    engine->volume = 1.0f;
    engine->pitch = 1.6f;
    return engine;
}

}  // namespace kerbside
