#pragma once

#include "content/StreetPlaces.h"
#include "level/ParkingManoeuvre.h"

namespace kerbside {

class GameObject;
class Transform;

// The street furniture of levels, built around a place (its position and heading): the
// object returned is the prop's root, posed at the place.
GameObject* BuildShelter(Transform* parent, const StreetPlace& stop);
GameObject* BuildFuelStation(Transform* parent, const StreetPlace& stop);
// Cones at a bay's way in, a sign and a "P" on the floor, and with `paint` its lines (the
// city paints its car parks' own).
GameObject* BuildBay(Transform* parent, const ParkingBay& bay, bool paint);
// An arch spanning the road, tall and lit so it shows from far off; the finish is chequered.
GameObject* BuildArch(Transform* parent, const StreetPlace& gate, bool finish);
// A short tunnel over the north street, with the tunnel camera's gates at both mouths.
GameObject* BuildTunnel(Transform* parent);

}  // namespace kerbside
