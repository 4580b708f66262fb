#pragma once

#include <string>

#include "platform/object/Behaviour.h"

namespace kerbside {

class GameObject;
class Text;

// Shows the saved-progress store's messages to the player (a file set aside, progress that
// cannot be saved), one at a time, each for a while of real time so a paused game shows it too.
class StoreNotice : public Behaviour {
public:
    GameObject* panel = nullptr;  // switched on while a message shows
    Text* label = nullptr;
    float showSeconds = 7.0f;

    // The notice of the active scene, if it has one.
    static StoreNotice* instance;

    // Shows a message at once, ahead of any waiting ones.
    void Show(const std::string& text);
    bool showing() const { return left_ > 0.0f; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    float left_ = 0.0f;
};

}  // namespace kerbside
