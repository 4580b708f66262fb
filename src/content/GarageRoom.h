#pragma once

#include <vector>

namespace kerbside {

class BusLivery;
class GameObject;
class Transform;

struct GarageRoom {
    Transform* turntable = nullptr;
    std::vector<GameObject*> buses;  // in bus-list order, all hidden
    std::vector<BusLivery*> liveries;
};

// The lit garage behind the menu: a showroom floor, walls and ceiling lamps, a turntable with
// the six buses standing on it (only for show: no physics, no driving), and the orbit camera.
GarageRoom BuildGarageRoom();

}  // namespace kerbside
