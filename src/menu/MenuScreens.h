#pragma once

#include "platform/object/Component.h"

namespace kerbside {

class GameObject;

// The menu's panels that the scene's own wiring switches (the controller holds the rest).
class MenuScreens : public Component {
public:
    GameObject* GaragePanel = nullptr;
    GameObject* ExitDialog = nullptr;
};

}  // namespace kerbside
