#pragma once

#include "audio/GameSounds.h"

namespace kerbside {

class AudioSource;
class GameObject;

// Gives a traffic car its engine: a positioned loop that starts with the car and runs on its
// own; the car's driver only sets its volume and pitch. Each kind of car has its own voice.
AudioSource* AddTrafficEngineSound(GameObject* car, TrafficVoice voice);

}  // namespace kerbside
