#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

class GameObject;
class Text;

// Draws what the advertising stand-in shows: a full-screen demo advert with its countdown and
// close button, and the banner strip, both plainly labelled as demos.
class DemoAdvert : public Behaviour {
public:
    GameObject* advertPanel = nullptr;
    Text* headline = nullptr;
    Text* countdown = nullptr;
    Text* closeCaption = nullptr;
    GameObject* banner = nullptr;

    void Close();
    void LateUpdate() override;
};

}  // namespace kerbside
