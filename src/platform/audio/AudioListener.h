#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

// The ears of the game: positioned sources are heard from this object. The pause and volume
// are global and apply to every source, listener or not.
class AudioListener : public Behaviour {
public:
    static bool pause();
    static void SetPause(bool paused);
    static float volume();
    static void SetVolume(float volume);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kerbside
