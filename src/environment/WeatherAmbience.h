#pragma once

#include <array>
#include <memory>

#include "platform/object/Behaviour.h"

namespace kerbside {

class AudioClip;
class LightMapSwitcher;

// Puts the weather's sound on the audio manager's two ambience sources when the level starts:
// rain on the street and drumming on the roof in the cab, or the wind of a snowy day. The
// manager outlives the scene, so a day level puts the plain city back.
class WeatherAmbience : public Behaviour {
public:
    // Its Start runs after the switcher's, which is created first.
    const LightMapSwitcher* weather = nullptr;
    // Outside and in the cab, by weather (day, night with rain, snow).
    std::array<std::shared_ptr<AudioClip>, 3> outside;
    std::array<std::shared_ptr<AudioClip>, 3> inside;

    void Start() override;
};

}  // namespace kerbside
