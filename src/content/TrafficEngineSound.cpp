#include "content/TrafficEngineSound.h"

#include "audio/GameSounds.h"
#include "platform/audio/AudioSource.h"
#include "platform/object/GameObject.h"

namespace kerbside {

AudioSource* AddTrafficEngineSound(GameObject* car) {
    auto* engine = car->AddComponent<AudioSource>();
    engine->clip = SoundBank::Get(sounds::TrafficEngine);
    engine->loop = true;
    engine->playOnAwake = true;
    engine->spatialBlend = 1.0f;
    // Loud enough alongside the bus, gone into the hum of the city a street away.
    engine->minDistance = 4.0f;
    engine->maxDistance = 60.0f;
    engine->volume = 0.6f;
    return engine;
}

}  // namespace kerbside
