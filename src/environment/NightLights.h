#pragma once

#include <functional>
#include <optional>

#include "platform/object/Behaviour.h"

namespace kerbside {

// Switches what glows after dark whenever the sky turns between day and night. The weather
// picks the sky when a level starts, after the streets were built, so the streets cannot
// decide their lights while they are being built.
class NightLights : public Behaviour {
public:
    std::function<void(bool night)> apply;

    void Update() override;

private:
    std::optional<bool> shown_;
};

}  // namespace kerbside
