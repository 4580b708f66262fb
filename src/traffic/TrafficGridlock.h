#pragma once

#include <unordered_map>
#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

class GameObject;

// Ends the standstills the drivers cannot leave by themselves, looking once a second at the
// pool's cars and the other traffic (overtaking cars, bikes):
// - a ring of vehicles standing still, each held by the next one its sensors see (two cars
//   nose to nose after one ran wide in a turn, four round a junction): once all of it has
//   stood `StandingSeconds` the first of the pool's cars in it goes back to the pool, as a
//   car put down in another's way does;
// - a vehicle getting nowhere with nothing ahead holding it and no red line (pressed against
//   a kerb or wall after a swerve, backing and filling there, or knocked out of the line whose
//   red it keeps): after `StuckSeconds` of that (`OvertakerStuckSeconds` for an overtaking car)
//   within `StuckReach` of one spot, the road rescue puts it on a free node ahead on its way,
//   clear of the spot;
// - a junction held by vehicles standing in it, whatever holds them (a knot the rings miss,
//   with an overtaking car backing and filling in it): nobody waits inside a junction, its
//   lines are open and its stop lines outside it, so once two have stood there
//   `JunctionSeconds` the pool's car that stood longest goes back to the pool.
class TrafficGridlock : public Behaviour {
public:
    // A junction's square, in the ground plane.
    struct Square {
        Vector2 centre{0.0f};
        float half = 0.0f;
    };
    std::vector<Square> Junctions;  // set with the scene
    float StandingSeconds = 10.0f;
    float StuckSeconds = 20.0f;
    // An overtaking car waits for nothing (it heeds no lines and queues behind nobody), so
    // standing still it is stuck, often across the way of others.
    float OvertakerStuckSeconds = 5.0f;
    // Metres a vehicle must get from a spot to be on its way: one that backs off and noses in
    // again moves every second and still gets nowhere.
    float StuckReach = 5.0f;
    float JunctionSeconds = 30.0f;
    int LineLayers = ~0;  // the layers the traffic's signal lines lie on
    int broken = 0;       // rings and junction knots broken so far

    void Start() override;
    void Look();

    // The vehicle (its body's object) whose sight holds `vehicle` back, or null.
    static GameObject* Blocker(const GameObject& vehicle);

private:
    struct Track {
        Vector3 last{0.0f};
        float standing = 0.0f;
        float stuck = 0.0f;  // seconds trying to drive within `StuckReach` of `spot`
        Vector3 spot{0.0f};
        int look = 0;
    };
    float Standing(const GameObject& vehicle);
    void BreakRing(GameObject& car);
    void ClearJunction(const Square& square);
    // Trying to drive: not held by a vehicle or a red line.
    bool WantsToMove(const GameObject& vehicle) const;
    // Inside a closed traffic line that holds it.
    bool AtClosedLine(const GameObject& vehicle) const;

    std::unordered_map<const GameObject*, Track> tracks_;
    std::vector<GameObject*> vehicles_;  // this look's, reused
    int look_ = 0;
};

}  // namespace kerbside
