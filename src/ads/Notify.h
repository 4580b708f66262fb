#pragma once

#include <string>
#include <vector>

#include "platform/object/Behaviour.h"

namespace kerbside {

// Daily return reminders: a week of them scheduled whenever the game goes to the background,
// all cancelled when it starts or comes back.
class Notify : public Behaviour {
public:
    static constexpr int kDays = 7;

    std::string title;
    std::vector<std::string> Content;  // entry k-1 is the message of day k

    void Start() override;
    void OnApplicationPause(bool paused) override;
};

}  // namespace kerbside
