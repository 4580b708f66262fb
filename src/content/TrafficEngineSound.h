#pragma once

namespace kerbside {

class AudioSource;
class GameObject;

// Gives a traffic car its engine: a positioned loop that starts with the car and runs on its
// own; the car's driver only sets its volume and pitch.
AudioSource* AddTrafficEngineSound(GameObject* car);

}  // namespace kerbside
