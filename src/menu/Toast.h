#pragma once

#include <string>

#include "platform/object/Behaviour.h"

namespace kerbside {

class Text;

// A short message that fades in over the screen and goes by itself.
class Toast : public Behaviour {
public:
    static constexpr float kSeconds = 2.5f;
    Text* label = nullptr;

    void Show(const std::string& message);
    const std::string& message() const { return message_; }
    bool showing() const { return left_ > 0.0f; }

    void Update() override;

private:
    std::string message_;
    float left_ = 0.0f;
};

}  // namespace kerbside
