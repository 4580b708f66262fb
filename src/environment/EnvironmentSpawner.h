#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

// Keeps one environment object across scene changes; a later copy removes itself.
class EnvironmentSpawner : public Behaviour {
public:
    static EnvironmentSpawner* Instance;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace kerbside
