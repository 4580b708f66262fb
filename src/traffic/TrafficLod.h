#pragma once

#include <algorithm>
#include <array>
#include <limits>
#include <span>

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"
#include "platform/object/Transform.h"
#include "platform/physics/Physics.h"

namespace kerbside {

class BoxCollider;
class Camera;
class GameObject;
class Rigidbody;
class TrafficBody;
class Traffic_Node;
class WheelCollider;

// Far from the bus and out of the camera's sight a traffic vehicle need not be simulated on
// its wheels: its body turns kinematic, its wheels stop, and its driver moves it along its
// lane at the speed its own rules give, sensing the vehicles ahead from their boxes instead of
// by rays. With nothing near that the physics moves, it leaves the physics world too, and
// finds its stop lines by their boxes. Coming near or into sight it goes back onto its wheels
// where it stands, at the speed it had.
namespace TrafficLod {

// Within this of the bus a vehicle is always simulated in full: the bus may meet it.
inline constexpr float kNearBus = 60.0f;
// Within this of the camera and inside its view, in full: its wheels and sway would show.
inline constexpr float kSightDistance = 150.0f;
// The view the rule looks through: the camera's pose and field of view at this aspect, whatever
// the window's shape, so a run goes the same way in any window and headless.
inline constexpr float kReferenceAspect = 16.0f / 9.0f;
// Within this of a vehicle the physics moves (on its wheels, or being put down), a far one stays
// in the physics world: rays and bodies there may meet it. Sensors reach less than half of it.
inline constexpr float kMeetReach = 30.0f;
// A far vehicle waits for a straight link before it goes back on its wheels, so it never
// takes over a turn half way, unless the bus comes this near first.
inline constexpr float kBusTooNearToWait = 30.0f;
// Within this of an overtaking car or a bike on its wheels, in full: those swerve and push, and
// a kinematic car would stand in their way like a wall.
inline constexpr float kNearOtherTraffic = 20.0f;
// A vehicle simulated in full keeps it this much farther out, so one on the edge does not
// switch back and forth.
inline constexpr float kHysteresis = 10.0f;
// Seconds on its wheels before a vehicle may leave them: it has settled on its springs, so it
// rides on at the height it will come back at.
inline constexpr float kSettleSeconds = 1.0f;
// A vehicle leaves its wheels only this near the link it drives along, metres: moved from
// there straight toward its node it stays on its lane.
inline constexpr float kOnLane = 1.0f;
// What a far vehicle keeps between its sensors and a vehicle ahead, metres.
inline constexpr float kKeepGap = 1.0f;
// A far vehicle's tyres: how hard it can speed up or brake, m/s². As hard as a car on its
// wheels brakes with its back wheels locked, so it stops within a red line as that car does.
inline constexpr float kGrip = 8.0f;

// Whether a sphere lies in the cone of the camera's view (its frustum at `aspect` and a little
// more).
bool InSight(const Camera& camera, const Vector3& centre, float radius, float aspect);

// Whether a vehicle at `position` should be simulated in full, given whether it is now: near
// the bus or in the camera's sight. With no bus in the scene (no pool or no player) every
// vehicle is.
bool WantsFull(const Vector3& position, bool fullNow);

// Whether the bus is within `distance` of `position`; false with no bus in the scene.
bool BusWithin(const Vector3& position, float distance);

// What moves about a vehicle, from one look over the traffic list: an overtaking car or a bike
// on its wheels within `swervingReach`, which may push it aside (those swerve rather than
// queue), and any traffic vehicle that the physics world moves, or one being put down, within
// `movingReach`: one that is neither far nor out of the world.
struct TrafficAbout {
    bool swerving = false;
    bool moving = false;
};
TrafficAbout Around(const GameObject& vehicle, float swervingReach, float movingReach);

// Speed after `dt` of a vehicle of `mass` pushed by `drive` and held by `brake` (newtons),
// both within the tyres' grip; braking never turns it backwards.
float NextSpeed(float speed, float drive, float brake, float mass, float dt);

// Distance on the ground from `p` to the link from `a` to `b`, or to its line back beyond `a`
// (a driver may take its next node a little early).
float FromLink(const Vector3& p, const Vector3& a, const Vector3& b);

// Whether a way from `a` to `node` turns at `node` toward any of its next nodes.
bool TurnsAt(const Vector3& a, const Traffic_Node& node);

// Moves `vehicle` up to `distance` straight toward `target`, facing where it goes, never past
// the target; returns how far it went.
float StepToward(Transform& vehicle, const Vector3& target, float distance);

// Height of a vehicle's root above the road under its grounded wheels, or 0 when none is.
float RideHeight(const Transform& vehicle, std::span<WheelCollider* const> wheels);

// A far vehicle out of the physics world runs its driver every second frame this far from both
// the bus and the camera, and every fourth this far: nothing it could meet or be seen by is near.
inline constexpr float kSliceInTwo = 120.0f;
inline constexpr float kSliceInFour = 250.0f;
// The longest step a sliced vehicle takes, metres: short of a node's reach (1 m), so it never
// steps past its node, a small part of a stop line's depth and of its sensors' reach.
inline constexpr float kLongestSlicedStep = 0.75f;

// Every how many frames of `fixedDt` a far vehicle out of the physics world at `position`, going
// `speed` m/s, may run its driver: 1, 2 or 4.
int SliceFrames(const Vector3& position, float speed, float fixedDt);

}  // namespace TrafficLod

// What a driver keeps for a vehicle that may leave its wheels: when it leaves and comes back,
// and how it moves meanwhile. The driver senses and applies its own rules; this moves the
// vehicle by their result.
class FarDrive {
public:
    enum class Switch { Stay, Leave, Return };

    // The vehicle's entry in the traffic list, told when it is far; set by the driver.
    TrafficBody* traffic = nullptr;

    bool far() const { return far_; }
    // Far and out of the physics world.
    bool parked() const { return parked_; }
    // The nearest vehicle the sensors saw this frame while far, metres; set by the driver.
    float gap = 0.0f;

    // The link toward the vehicle's node now starts at `from` (a node reached, a spawn point).
    // A driver that takes its next node some way short of it says so (`early`): a far vehicle
    // rides on to that node first, along its lane, and turns there.
    void StartLink(const Vector3& from, bool early = false) {
        laneFrom_ = from;
        fromAhead_ = early;
    }
    // The driver has just put the vehicle on its wheels itself (after the safety window).
    void OnWheels();
    // Back in the physics world, as a vehicle put down on the road must be.
    void InWorld(Rigidbody& body);
    // Which way the vehicle heading for `node` should switch now. A vehicle leaves its wheels
    // only settled, upright and on its lane, and comes back on a straight link.
    Switch Choose(const GameObject& vehicle, const Transform& node, float dt);
    // Kinematic, wheels off; its speed along its heading and its ride height are kept.
    void Leave(Rigidbody& body, std::span<WheelCollider* const> wheels);
    // Dynamic, wheels on, where it stands and at the speed it had.
    void Return(Rigidbody& body, std::span<WheelCollider* const> wheels);
    // Choose, then leave or return as chosen, and take a far vehicle out of the physics world
    // or put it back; the driver sets its wheels' torques again on a return, since they still
    // hold those of the moment the vehicle left them.
    Switch Settle(Rigidbody& body, std::span<WheelCollider* const> wheels, const Transform& node,
                  float dt);
    // Speed after `dt` under its driver's `drive` and `brake` forces, slowed by `drag` as a body
    // is, then along the link to `node`, never nearer than the kept gap to the vehicle ahead.
    // Returns the speed, m/s.
    float Advance(Transform& vehicle, const Transform& node, float drive, float brake, float mass,
                  float dt, float drag = 0.0f);
    // Advance by what the torques the driver set on `wheels` would do on the road (each over its
    // wheel's radius) and by the body's drag.
    float Roll(Rigidbody& body, const Transform& node, std::span<WheelCollider* const> wheels,
               float dt);
    // The driver's sensor rays of `length`, in order, against the vehicles about `self`: the
    // nearest hit is the gap kept, and `seen(sensor, hit)` hears of each hit.
    template <class Seen>
    void SenseAhead(const GameObject& self, std::span<Transform* const> sensors, float length,
                    Seen&& seen);

private:
    bool far_ = false;
    bool parked_ = false;
    // As the last choice of a far vehicle, or one leaving its wheels, found: near the bus, in
    // sight or near swerving traffic; and with nothing near that the physics moves.
    bool wantsFull_ = true;
    bool alone_ = false;
    float speed_ = 0.0f;       // m/s along the lane while far
    float rideHeight_ = 0.0f;  // of the root above the road when it left its wheels
    float onWheels_ = 0.0f;    // seconds since it last came onto its wheels
    Vector3 laneFrom_{0.0f};
    bool fromAhead_ = false;  // the link's start is still ahead: taken early, not yet reached
};

// When a far vehicle's driver runs: every frame, or every few frames with their time while it is
// out of the physics world with nobody near (TrafficLod::SliceFrames), the vehicles spread over
// the frames by their phase. A skipped frame costs a look at the bus and the camera: a vehicle
// that comes near or into sight runs in that frame, as one run every frame would, and so does one
// that another has moved (put back on the road). A frame longer than a fixed step is never
// skipped: the stop lines are met a step at a time.
class DriveSlice {
public:
    // Whether the driver runs in this frame of `dt`; when it does, `elapsed` is the time since
    // its last run. `phase` counts frames, offset per vehicle.
    bool Due(const Transform& vehicle, unsigned phase, float dt, float fixedDt, float& elapsed);
    // The driver has run; it runs again within `frames` frames.
    void Ran(const Transform& vehicle, int frames);
    // Put down by the pool: it runs every frame until it is far and alone again.
    void EveryFrame();
    int frames() const { return frames_; }

private:
    int frames_ = 1;
    float pending_ = 0.0f;  // game time of the frames skipped since the last run
    Vector3 ranAt_{0.0f};
};

// A traffic vehicle's solid box as far vehicles sense it: listed in its world while enabled.
class TrafficBody : public Behaviour {
public:
    BoxCollider* box = nullptr;
    bool pooled = false;  // one of the pool's cars, which queue rather than swerve
    bool far = false;     // moved along its lane by its driver, off its wheels

    Rigidbody* body() const { return body_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    Rigidbody* body_ = nullptr;
};

// The traffic vehicles about one far vehicle, gathered once a frame, that its sensor rays are
// cast against. Only vehicles are hit: whatever else stands there, a far vehicle is on its
// lane. Allocates nothing.
class VehiclesAhead {
public:
    // Vehicles whose boxes come within `reach` of `centre`, `self` left out.
    VehiclesAhead(const GameObject& self, const Vector3& centre, float reach);
    // Those that sensors of `sensorLength` at the front of `self` may meet.
    static VehiclesAhead InReach(const GameObject& self, float sensorLength);

    // The nearest vehicle box along the ray within `length`, filled in as a physics ray hit.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float length) const;

private:
    static constexpr int kMost = 24;
    std::array<BoxCollider*, kMost> near_{};
    int count_ = 0;
};

template <class Seen>
void FarDrive::SenseAhead(const GameObject& self, std::span<Transform* const> sensors, float length,
                          Seen&& seen) {
    const VehiclesAhead ahead = VehiclesAhead::InReach(self, length);
    gap = std::numeric_limits<float>::infinity();
    for (Transform* sensor : sensors) {
        RaycastHit hit;
        if (sensor && ahead.Raycast(sensor->position(), sensor->forward(), hit, length)) {
            gap = std::min(gap, hit.distance);
            seen(*sensor, hit);
        }
    }
}

}  // namespace kerbside
