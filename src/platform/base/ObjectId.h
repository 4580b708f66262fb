#pragma once

#include <cstdint>

namespace kerbside {

// Identity of a runtime object: a slot index plus the generation the slot had when the object
// took it. A slot is reused only with a new generation, so a stale id never finds an object.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

// The table of live ids. It sits below the object model so that timers and routines, which
// only need to know whether their owner still lives, do not depend on it.
namespace ObjectIds {
ObjectId Acquire(void* owner);
void Release(ObjectId id);
// The owner behind an id, or null once it was released.
void* Find(ObjectId id);
inline bool IsLive(ObjectId id) {
    return Find(id) != nullptr;
}
}  // namespace ObjectIds

}  // namespace kerbside
