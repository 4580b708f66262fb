#pragma once

#include "platform/object/Component.h"

namespace kerbside {

// Hooks the menu's panel animations call at points on their timelines.
class AnimationCompleted : public Component {
public:
    void CallMethod();
    void DisableNoTouch();
    void PlayBlockClickSound();
    void PlayShuffleCard();
    void StopShuffleCard();
};

}  // namespace kerbside
