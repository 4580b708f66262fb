#pragma once

#include <optional>
#include <string>
#include <vector>

#include "level/AutoDriverTraffic.h"
#include "level/ParkingManoeuvre.h"
#include "level/RoutePlanner.h"
#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

class GameObject;
class GamePlay;
class SemaphoreCycle;
class TLGraphicsControlMY;
class TrafficSignal;
class TrafficSignalManager;

// One leg of a hands-free drive: where to go, which way the bus faces there and what it does.
struct DriveGoal {
    enum class Kind {
        Pass,    // drive through (a checkpoint arch, a point on the way)
        Stop,    // a station or fuel stop: roll in slowly and wait until it is served
        Arrive,  // come to rest on the point and hold the brake
    };
    Vector3 position{0.0f};
    Vector3 forward{0.0f, 0.0f, 1.0f};
    Kind kind = Kind::Pass;
    bool planned = true;  // along the traffic network where there is one; else straight at it
    float speed = 0.0f;   // top speed on the way; 0 for the driver's cruising speed
};

// Plays a level without hands, for tests and demonstrations: it presses the level
// controller's pedal and paddle buttons, as a player's fingers would, to drive its goals in
// turn. Each leg is planned along the traffic network; on the way it keeps its speed to the
// bends, stops at red lines, queues behind traffic (passing a queue that does not move), and
// plans again when it strays or overshoots a stop. In a parking level, once the goals are
// driven, it parks in the bay. It chooses the button controls on first play and takes the
// revive when it is offered.
class AutoDriver : public Behaviour {
public:
    std::vector<DriveGoal> goals;
    bool loop = false;  // start again from the first goal after the last
    bool takeRevive = true;
    float cruiseSpeed = 36.0f;
    std::optional<ParkingBay> bay;

    static void Enable(bool on) { enabled_ = on; }
    static bool enabled() { return enabled_; }

    // Drives from where the bus stands along the traffic network to a named city place
    // ("bay:depot-3") or a pose, and comes to rest there, instead of any goals it had.
    // False, and nothing changes, when the place is missing or no way leads there.
    bool DriveTo(const std::string& place);
    bool DriveTo(const Vector3& position, const Vector3& forward);
    // Every goal is done.
    bool arrived() const { return !loop && next_ >= static_cast<int>(goals.size()); }
    int nextGoal() const { return next_; }
    // The line the current leg follows, from where it was planned; empty between legs.
    const std::vector<Vector3>& path() const { return path_; }
    // Metres driven so far.
    float distanceDriven() const { return driven_; }

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    const ParkingManoeuvre* manoeuvre() const { return manoeuvre_ ? &*manoeuvre_ : nullptr; }

private:
    struct Line {
        TrafficSignal* signal = nullptr;
        Transform* transform = nullptr;
        // Where it stands, read once: the city's lines never move, and the look over all of
        // them each step is the driver's largest cost.
        Vector3 at{0.0f};
        float halfWidth = 0.0f;  // across the lanes it stops
        float depth = 0.0f;      // along them
        float stopBack = 0.0f;   // from its junction edge back to the traffic's stop line
        // Whichever runs the line tells how long it stays open; neither: while it shows open.
        const TrafficSignalManager* manager = nullptr;
        const SemaphoreCycle* cycle = nullptr;
        const TLGraphicsControlMY* lamp = nullptr;
        float redSeenAt = -1e9f;  // game time the bus last saw it red, close enough to heed it
    };

    void Release();
    void Park();
    // Paddles toward `wanted` steering; full lock is held.
    void Steer(float wanted);
    bool PlanLeg(const DriveGoal& goal);
    void UsePath(std::vector<Vector3> points);
    void Advance();
    // Where the bus is along the path: the arc length of its centre, and its distance off it.
    float Locate(const Vector3& at, float& off);
    Vector3 PointAt(float s) const;
    float SpeedForBends(float s) const;
    // The speed (km/h) the bend at arc length `at` allows; very high on the straight.
    float BendSpeed(float at) const;
    void FindLineOwners();
    static float SecondsOpen(const Line& line);
    float SpeedForSignals(const Vector3& nose, const Vector3& forward, float speed, float s,
                          float cruise, bool& redAhead);
    bool ConflictAhead(const Vector3& nose, const Vector3& forward, float speed);
    bool CrossTraffic(const Vector3& edge, const Vector3& forward);
    float GapToTraffic(const Vector3& nose, const Vector3& toward, const GameObject*& vehicle);
    void BackOff(GamePlay& g);
    void Overtake(float s, float gap, const GameObject* vehicle);

    std::optional<ParkingManoeuvre> manoeuvre_;
    RoutePlanner planner_;
    AutoDriverTraffic traffic_;
    bool plannerRead_ = false;
    std::vector<Line> lines_;
    std::vector<Vector3> path_;
    std::vector<float> arc_;  // arc length at each path point
    int segment_ = 0;
    float goalArc_ = 0.0f;
    int next_ = 0;
    bool stopSeen_ = false;
    float halfLength_ = 6.0f;
    float queued_ = 0.0f;                  // seconds stood behind traffic that does not move
    const GameObject* passing_ = nullptr;  // the vehicle being overtaken
    float stuck_ = 0.0f;                   // seconds without moving while the pedal is down
    float reverseUntil_ = 0.0f;
    Vector3 stuckAt_{1e9f};  // where the bus last backed off from something unseen
    float driven_ = 0.0f;
    bool reported_ = false;
    Vector3 last_{0.0f};
    static bool enabled_;
};

}  // namespace kerbside
