#pragma once

#include <cstdint>
#include <string>

namespace kerbside {

class Engine;

// A run's state in a few hashes: two runs of one level with the same inputs agree on every
// step, and where they part the fields say which part went its own way.
struct RunState {
    std::uint64_t bodies = 0;   // every body's pose and velocities
    int contacts = 0;           // contact points Bullet keeps
    std::uint64_t random = 0;   // the game's random generator
    std::uint64_t traffic = 0;  // each pooled car's node, torques, signal and level of detail
    std::uint64_t objects = 0;  // every active object's pose

    bool operator==(const RunState&) const = default;
    std::string ToString() const;
};

RunState CurrentRunState(Engine& engine);

}  // namespace kerbside
