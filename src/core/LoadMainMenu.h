#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

// Sends the game straight to the menu when its object starts.
class LoadMainMenu : public Behaviour {
public:
    void Start() override;
};

}  // namespace kerbside
