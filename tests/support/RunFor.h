#pragma once

#include "platform/scene/Engine.h"

namespace kerbside {

// Steps `engine` through `seconds` of game time in frames of `dt`.
inline void RunFor(Engine& engine, float seconds, float dt = 0.02f) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
        engine.Step(dt);
    }
}

}  // namespace kerbside
