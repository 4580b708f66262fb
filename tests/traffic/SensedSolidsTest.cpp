#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Engine.h"
#include "traffic/SensedSolids.h"

namespace kerbside {
namespace {

// A driver at the origin with one sensor looking along +Z, rays 10 m long, and one object
// with a 1 m box standing where the case puts it. Whether the physics must be asked depends
// only on vehicles: whatever else a ray meets leaves the road clear.
TEST(SensedSolids, OnlyAnotherVehiclesSolidNearARayCallsForThePhysics) {
    struct Case {
        std::string name;
        const char* tag;
        bool onChild;  // the box on an untagged child of the tagged object
        bool trigger;
        bool active;
        Vector3 at;
        bool mayMeet;
    };
    const Case cases[] = {
        {"traffic car ahead", "TrafficVehicle", false, false, true, {0, 0, 6}, true},
        {"bus's solid ahead", "PlayerFollow", false, false, true, {0, 0, 6}, true},
        {"part of the bus ahead", "Player", true, false, true, {0, 0, 6}, true},
        {"wall ahead", "Untagged", false, false, true, {0, 0, 6}, false},
        {"car's trigger ahead", "TrafficVehicle", false, true, true, {0, 0, 6}, false},
        {"parked car ahead", "TrafficVehicle", false, false, false, {0, 0, 6}, false},
        {"car well aside", "TrafficVehicle", false, false, true, {8, 0, 6}, false},
        {"car well beyond the ray", "TrafficVehicle", false, false, true, {0, 0, 18}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        GameObject* self = GameObject::Create("Car");
        self->SetTag("TrafficVehicle");
        self->AddComponent<BoxCollider>();
        GameObject* sensor = GameObject::Create("Sensor", self->transform());
        const std::array<Transform*, 1> sensors{sensor->transform()};
        SensedSolids sensed;
        EXPECT_FALSE(sensed.MayMeet(*self, sensors, 10.0f)) << "its own box is not in the way";
        // Made after the first look: the list is gathered again.
        GameObject* other = GameObject::Create("Other");
        other->SetTag(c.tag);
        other->transform()->SetPosition(c.at);
        GameObject* holder = c.onChild ? GameObject::Create("Part", other->transform()) : other;
        holder->AddComponent<BoxCollider>()->SetTrigger(c.trigger);
        other->SetActive(c.active);
        EXPECT_EQ(sensed.MayMeet(*self, sensors, 10.0f), c.mayMeet);
    }
}

}  // namespace
}  // namespace kerbside
