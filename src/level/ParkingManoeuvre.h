#pragma once

#include <vector>

#include "platform/object/Math.h"

namespace kerbside {

// How a bay is entered: nose first, tail first, or tail first beside a kerb between parked
// cars.
enum class ParkingKind { Forward, Reverse, Parallel };

struct ParkingBay {
    Vector3 centre{0.0f};
    // The way a bus parked nose first faces: toward the bay's head. For a kerb bay, along the
    // kerb, with the kerb on its right.
    Vector3 forward{0.0f, 0.0f, 1.0f};
    float length = 14.0f;
    float width = 4.5f;
    ParkingKind kind = ParkingKind::Forward;
};

// The bus as the manoeuvre sees it in one physics step.
struct ParkingBus {
    Vector3 rearAxle{0.0f};   // middle of the rear wheels
    Vector3 frontAxle{0.0f};  // middle of the front wheels
    Vector3 centre{0.0f};     // middle of the body
    float halfLength = 6.0f;  // from the middle to either bumper
    float speed = 0.0f;       // the bus's speed read-out, never negative
    float steer = 0.0f;       // the steering held now, -1 to 1
    float maxSteer = 40.0f;   // degrees at full lock
};

// What the driver should hold this step: the steering it wants (-1 full left to 1 full
// right), the direction and the speed to keep; speed 0 means stand still.
struct ParkingCommand {
    float steer = 0.0f;
    int direction = 1;
    float speed = 0.0f;
    bool done = false;
};

enum class ParkingStage {
    Approach,  // forward to where the bay is entered from
    Swing,     // tail first at full lock, toward the bay
    Counter,   // tail first at the other lock, straightening beside the kerb
    Enter,     // along the bay's axis to its far end
    Parked,    // standing in the bay
};

// The last part of a parking level, from wherever the route left the bus to standing in the
// bay, in stages a driving instructor would teach:
// - nose first: line up on the bay's axis well out in the aisle, then drive along it;
// - tail first: drive along the aisle past the bay, reverse at full lock until nearly square,
//   then reverse along the axis;
// - beside a kerb: stop alongside the parked car ahead, reverse at full lock toward the kerb
//   until the second arc will just bring the tail in, reverse at the other lock until
//   parallel, then straighten up in the middle of the gap.
// Each step it is handed the bus's pose and returns what to press; it never looks at the
// clock, so the same poses always give the same commands.
class ParkingManoeuvre {
public:
    explicit ParkingManoeuvre(const ParkingBay& bay) : bay_(bay) {}

    ParkingCommand Step(const ParkingBus& bus);
    ParkingStage stage() const { return stage_; }

    // The turning circle of the rear axle at full lock.
    static float TurningRadius(const ParkingBus& bus);
    // Steering that takes `reference` (the rear axle) toward `target` along an arc, for a
    // bus heading `heading`; the same rule holds reversing, with the target behind.
    static float PursuitSteer(const ParkingBus& bus, const Vector3& heading, const Vector3& target);

private:
    ParkingCommand Approach(const ParkingBus& bus, const Vector3& heading);
    ParkingCommand Swing(const ParkingBus& bus, const Vector3& heading);
    ParkingCommand Counter(const ParkingBus& bus, const Vector3& heading);
    ParkingCommand Enter(const ParkingBus& bus, const Vector3& heading);
    void Begin(const ParkingBus& bus);
    // The way along the aisle past a bay entered tail first: away from where the bus came in.
    Vector3 side() const;
    // From the middle of a kerb bay out to the lane a bus passes it in.
    float LaneOffset() const;
    // Where the rear axle stands when the approach ends: the line-up point out in the aisle
    // for a nose-first bay, else the mark the reversing begins from.
    Vector3 ApproachEnd() const;
    // The point `ahead` metres along the approach path beyond the one nearest `from`.
    Vector3 PathPoint(const Vector3& from, float ahead);
    // Full lock that swings a reversing tail toward `toward`, for a bus heading `heading`.
    static float LockToward(const Vector3& heading, const Vector3& toward);

    ParkingBay bay_;
    ParkingStage stage_ = ParkingStage::Approach;
    bool begun_ = false;
    Vector3 from_{0.0f};  // where the approach began
    Vector3 aisle_{0.0f};
    std::vector<Vector3> path_;
    std::size_t leg_ = 0;
    float radius_ = 7.0f;
    float rearBack_ = 2.6f;  // from the rear axle forward to the middle of the body
    // The swing measures its own turning circle from the ground its rear axle covers.
    Vector3 swingStart_{0.0f, 0.0f, 1.0f};
    Vector3 lastRear_{0.0f};
    float swingPath_ = 0.0f;
};

}  // namespace kerbside
