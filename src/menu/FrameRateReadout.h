#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

class GameObject;
class Text;

// Frames per second in a corner while the player's frame-rate setting is on, averaged over
// half a second of real time so the figure can be read.
class FrameRateReadout : public Behaviour {
public:
    GameObject* pill = nullptr;  // shown with the setting
    Text* label = nullptr;

    void Update() override;

private:
    float seconds_ = 0.0f;
    int frames_ = 0;
};

}  // namespace kerbside
