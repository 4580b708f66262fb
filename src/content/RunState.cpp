/*
 * Condenses the running game into a few numbers that can be compared step by step between runs.
 * CurrentRunState takes the physics and random parts ready-made from their modules and walks the
 * world's objects once for the other two hashes.
 */
#include "content/RunState.h"

#include <fmt/format.h>

#include "core/Random.h"
#include "platform/base/BitHash.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "traffic/Vehicle_TrafficHandler.h"

namespace kerbside {

// The hashes are padded to 16 hex digits, so lines from two runs align and a difference is easy to
// spot.
std::string RunState::ToString() const {
    return fmt::format("bodies {:016x} contacts {} random {:016x} traffic {:016x} objects {:016x}",
                       bodies, contacts, random, traffic, objects);
}

RunState CurrentRunState(Engine& engine) {
    RunState state;
    const PhysicsState physics = engine.Module<PhysicsWorld>().State();
    state.bodies = physics.bodies;
    state.contacts = physics.contacts;
    state.random = Random::StateHash();
    BitHash traffic, objects;
    for (const GameObject* o : engine.world().objects()) {
        // Inactive objects are left out, so switching one on or off changes what is hashed even if
        // nothing moves.
        if (!o->activeInHierarchy()) {
            continue;
        }
        objects.AddAll(o->transform()->position());
        objects.AddAll(o->transform()->rotation());
        if (const auto* car = o->GetComponent<Vehicle_TrafficHandler>()) {
            traffic.Add(std::uint64_t{car->enabled()});
            // A car without a node adds nothing here; its other values still count.
            if (car->CurrentNode) {
                traffic.AddAll(car->CurrentNode->position());
            }
            traffic.Add(std::uint64_t(car->CurrentTorque));
            traffic.Add(std::uint64_t(car->CurrentBrakeTorque));
            traffic.Add(std::uint64_t{car->IsSignalOpen});
            traffic.Add(std::uint64_t{car->simulatedInFull()});
        }
    }
    state.traffic = traffic.value();
    state.objects = objects.value();
    return state;
}

}  // namespace kerbside
