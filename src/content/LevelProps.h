#pragma once

#include "content/StreetPlaces.h"

namespace kerbside {

class GameObject;
class Transform;

// The street furniture of levels, built around a place (its position and heading): the
// object returned is the prop's root, posed at the place.
GameObject* BuildShelter(Transform* parent, const StreetPlace& stop);
GameObject* BuildFuelStation(Transform* parent, const StreetPlace& stop);
// Painted bay lines, cones at its corners and a sign at its head.
GameObject* BuildBay(Transform* parent, const StreetPlace& bay, float length, float width);
// An arch spanning the road, tall and lit so it shows from far off; the finish is chequered.
GameObject* BuildArch(Transform* parent, const StreetPlace& gate, bool finish);
// A short tunnel over the north street, with the tunnel camera's gates at both mouths.
GameObject* BuildTunnel(Transform* parent);

}  // namespace kerbside
