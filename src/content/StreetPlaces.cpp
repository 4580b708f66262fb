/*
 * Holds one constant table of named spots and turns a spot's heading into a rotation and flat
 * direction vectors. FindStreetPlace hands out pointers into that table, which stay valid because
 * it never changes and lives until the program ends.
 */
#include "content/StreetPlaces.h"

#include <cmath>

namespace kerbside {

Quaternion StreetPlace::rotation() const {
    return Quat::Euler(0.0f, heading, 0.0f);
}

Vector3 StreetPlace::forward() const {
    // Heading 0 gives (0, 0, 1) and heading 90 gives (1, 0, 0), so the west gate start faces +X.
    const float h = heading * Mathf::Deg2Rad;
    return {std::sin(h), 0.0f, std::cos(h)};
}

Vector3 StreetPlace::right() const {
    const float h = heading * Mathf::Deg2Rad;
    // At heading 90 this is (0, 0, -1): an eastbound bus at z = -2.5 has its kerb towards z = -5.
    return {std::cos(h), 0.0f, -std::sin(h)};
}

// The streets run along x = -120, 0, 120 and z = -120, 0, 120, ten metres wide; buses keep to
// the right, 2.5 m from the centre line. The south-east block is an open plaza.
const std::vector<StreetPlace>& StreetPlaces() {
    // Entries set name, position and heading only, so the road and bay sizes keep the struct's
    // defaults.
    static const std::vector<StreetPlace> places = {
        {"start:south-depot", {2.5f, 0.05f, -150.0f}, 0.0f},
        {"start:west-gate", {-160.0f, 0.05f, -2.5f}, 90.0f},

        {"stop:plaza-gate", {2.5f, 0.0f, -88.0f}, 0.0f},
        {"fuel:plaza", {2.5f, 0.0f, -45.0f}, 0.0f},
        {"stop:park-row", {2.5f, 0.0f, 45.0f}, 0.0f},
        {"stop:north-square", {2.5f, 0.0f, 95.0f}, 0.0f},
        {"stop:west-lane", {-95.0f, 0.0f, -2.5f}, 90.0f},
        {"stop:market", {-35.0f, 0.0f, -2.5f}, 90.0f},
        {"stop:east-lane", {45.0f, 0.0f, -2.5f}, 90.0f},

        {"via:plaza-entry", {2.5f, 0.0f, -104.0f}, 0.0f},
        {"via:plaza-turn", {13.0f, 0.0f, -86.0f}, 30.0f},
        {"via:plaza-side", {16.0f, 0.0f, -2.5f}, 90.0f},
        {"via:plaza-swing", {28.0f, 0.0f, -12.0f}, 120.0f},
        {"bay:plaza-north", {22.0f, 0.0f, -62.0f}, 0.0f},
        {"bay:plaza-east", {46.0f, 0.0f, -20.0f}, 90.0f},

        {"cp:south-gate", {2.5f, 0.0f, -95.0f}, 0.0f},
        {"cp:centre", {2.5f, 0.0f, -30.0f}, 0.0f},
        {"cp:tunnel", {2.5f, 0.0f, 40.0f}, 0.0f},
        {"finish:north", {2.5f, 0.0f, 105.0f}, 0.0f},
        {"cp:west-field", {-100.0f, 0.0f, -2.5f}, 90.0f},
        {"cp:west-market", {-40.0f, 0.0f, -2.5f}, 90.0f},
        {"cp:east-plaza", {30.0f, 0.0f, -2.5f}, 90.0f},
        {"finish:east", {100.0f, 0.0f, -2.5f}, 90.0f},
    };
    return places;
}

// The name must match exactly, prefix included. An unknown name gives null, so check the result
// before use.
const StreetPlace* FindStreetPlace(const std::string& name) {
    for (const StreetPlace& place : StreetPlaces()) {
        if (place.name == name) {
            return &place;
        }
    }
    return nullptr;
}

}  // namespace kerbside
