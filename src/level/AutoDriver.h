#pragma once

#include <optional>
#include <vector>

#include "level/ParkingManoeuvre.h"
#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

class TrafficSignal;

// One point of a hands-free drive: where to go, how fast, and whether the level's stop there
// (a station or fuel stop) must be served before driving on.
struct DrivePoint {
    Vector3 position{0.0f};
    float speed = 25.0f;
    bool stop = false;
};

// Plays a level without hands, for tests and demonstrations: it presses the level
// controller's pedal and paddle buttons to follow its points, as a player's fingers would,
// chooses the button controls on first play, and takes the revive when it is offered. In a
// parking level, once the points are driven, it parks in the bay.
class AutoDriver : public Behaviour {
public:
    std::vector<DrivePoint> points;
    bool loop = false;  // start again from the first point after the last
    bool takeRevive = true;
    // Stops behind traffic cars and at red "Signal" lines, as a careful player would (soaks
    // that watch the traffic need a bus that does not ram its queues).
    bool heedTraffic = false;
    std::optional<ParkingBay> bay;

    static void Enable(bool on) { enabled_ = on; }
    static bool enabled() { return enabled_; }

    void FixedUpdate() override;
    int nextPoint() const { return next_; }
    const ParkingManoeuvre* manoeuvre() const { return manoeuvre_ ? &*manoeuvre_ : nullptr; }

private:
    void Release();
    bool HeldBack(const Transform& bus);
    void Park();
    // Paddles toward `wanted` steering; full lock is held.
    void Steer(float wanted);

    std::optional<ParkingManoeuvre> manoeuvre_;

    int next_ = 0;
    bool stopSeen_ = false;
    std::vector<TrafficSignal*> signalLines_;  // found once, in the scene with the bus
    static bool enabled_;
};

}  // namespace kerbside
