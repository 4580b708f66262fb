#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

class Text;

// The frame rate averaged over the whole run, as "N FPS".
class FPSDisplay : public Behaviour {
public:
    int avgFrameRate = 0;
    Text* display_Text = nullptr;

    void Update() override;
};

}  // namespace kerbside
