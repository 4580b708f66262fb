#pragma once

#include <string>
#include <vector>

#include "platform/object/Math.h"

namespace kerbside {

// A named spot on the starter streets that level files refer to: where a bus stands (start,
// stop, bay) or where a gate spans the road (checkpoint, finish), and which way it faces.
struct StreetPlace {
    std::string name;
    Vector3 position{0.0f};
    float heading = 0.0f;  // degrees about Y; 0 faces +Z
    // The road a gate at the place spans: its width, and how far left of the place its
    // centre line runs.
    float roadWidth = 10.0f;
    float toCentre = 2.5f;
    // The ground a bay at the place covers: across and along its heading.
    float width = 4.2f;
    float length = 14.0f;

    Quaternion rotation() const;
    Vector3 forward() const;
    // The side the doors open to (the kerb).
    Vector3 right() const;
};

const std::vector<StreetPlace>& StreetPlaces();
const StreetPlace* FindStreetPlace(const std::string& name);

}  // namespace kerbside
