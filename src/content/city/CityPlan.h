#pragma once

#include <string>
#include <vector>

#include "content/city/CityData.h"
#include "platform/object/Math.h"

namespace kerbside {

// An axis-aligned rectangle in the ground plane: x and z.
struct CityRect {
    Vector2 min{0.0f};
    Vector2 max{0.0f};
    Vector2 center() const { return (min + max) * 0.5f; }
    Vector2 size() const { return max - min; }
    bool Contains(const Vector2& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

struct CityJunction {
    std::string name;
    int column = 0;
    int row = 0;
    Vector3 position{0.0f};
    // Half the side of the square where the roads meet: room for crossings and for cars to
    // turn from the kerb lane.
    float half = 10.0f;
    std::vector<int> segments;  // roads meeting here
    bool signalled = false;     // three or more roads
    bool semaphore = false;     // run by the phased semaphore instead of the line manager
};

// Each approach of a signalled junction, out from the edge of its square: a gap, the
// pedestrian crossing, a gap and the stop line, behind which the traffic waits.
inline constexpr float kCrossingGap = 0.5f;
inline constexpr float kCrossingDepth = 3.0f;
inline constexpr float kStopLineWidth = 0.5f;
// To the stop line's far side, where a waiting vehicle's nose stops.
inline constexpr float kStopLineOut = kCrossingGap + kCrossingDepth + 0.5f + kStopLineWidth;

// A road between two junctions. Traffic drives on the right: lane 0 of a direction is the
// kerb lane, higher lanes lie toward the centre line.
struct CitySegment {
    int from = 0;
    int to = 0;
    int lanes = 2;  // both directions together
    float laneWidth = 3.5f;
    bool tunnel = false;
    Vector3 start{0.0f};  // centre line at the edge of each junction square
    Vector3 end{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};  // from → to

    int lanesPerDirection() const { return lanes / 2; }
    float width() const { return lanes * laneWidth; }
    float length() const { return Vec3::Distance(start, end); }
    // Right of the from → to direction.
    Vector3 right() const { return {direction.z, 0.0f, -direction.x}; }
    // Centre of `lane` for traffic heading away from `from` (forward) or toward it, a share
    // `t` of the way along that traffic's own direction.
    Vector3 LanePoint(bool forward, int lane, float t) const;
};

struct CityBlock {
    int column = 0;
    int row = 0;
    CityRect rect;                  // between the road edges
    std::vector<CityRect> corners;  // parts of junction squares inside the rectangle
    std::string style;
    bool carPark = false;
    int carParkIndex = -1;  // into the description's car parks
};

// The road graph and what lies between the roads.
struct CityPlan {
    CityDescription description;
    std::vector<CityJunction> junctions;
    std::vector<CitySegment> segments;
    std::vector<CityBlock> blocks;
    std::vector<CityRect> gapFills;  // pavement where a grid road is left out
    CityRect roads;                  // outer edge of the outermost roads
    CityRect boundary;               // the line of the wall around the city

    int FindJunction(const std::string& name) const;  // -1 when missing
    // The road joining two junctions, either way round; -1 when none.
    int FindSegment(int a, int b) const;
    // The road after `segment` at junction `at` that goes on straight, else -1.
    int Straight(int segment, int at) const;
    int kind(int junction) const { return static_cast<int>(junctions[junction].segments.size()); }
};

CityPlan PlanCity(const CityDescription& description);

// A two-lane loop round the city inside its wall. It meets no street, so no junction or signal
// line stands on it: what heeds no signals keeps to one. Its straights (south, east, north,
// west, each forward the way round that turns left at the corners) meet in quarter-circle
// bends.
struct CityRing {
    std::vector<CitySegment> straights;
    // The square each bend lies in, the one at the start of the straight of the same index.
    std::vector<CityRect> corners;
    float bend = 0.0f;  // radius of the centre line round a corner
};
// The road just inside the wall, which the overtaking cars drive.
inline constexpr float kRingInset = 7.5f;  // from the wall to the ring's centre line
inline constexpr float kRingBend = 14.0f;
CityRing RingRoad(const CityPlan& plan);
// The bikes' track beside the ring road, on the city side of its barrier, which no street or
// road meets either: in far enough for a verge by the barrier, near enough the wall that its
// lanes stay well away from the signal lines of the outermost streets. Its lanes lie far enough
// apart that a bike's rays, which keep to its own lane, never meet one coming the other way
// on a straight.
inline constexpr float kTrackInset = 14.2f;
inline constexpr float kTrackLaneWidth = 2.0f;
inline constexpr float kTrackBend = 20.0f;
CityRing CycleTrack(const CityPlan& plan);
// Where riders on the track pause: half way along each straight, on the city side.
std::vector<Vector3> TrackRestPoints(const CityRing& track);

// A marked bay of a car park. A nose-in bay's far end (where a bus parked nose first stops) is
// toward the block's edge; a kerb bay lies along the south wall, facing east, the wall on its
// right.
struct CityBay {
    CityRect rect;
    bool facingNorth = false;  // +Z
    bool kerb = false;

    float yaw() const { return kerb ? 90.0f : facingNorth ? 0.0f : 180.0f; }
};
// The two facing rows of nose-in bays, numbered from 1 in this order.
std::vector<CityBay> CarParkBays(const CityBlock& block, const CityCarPark& park);
// The parallel bays along the east end of the south wall, west to east, and the parked cars
// between them: one
// before each bay and one after the last.
std::vector<CityBay> CarParkKerbBays(const CityBlock& block, const CityCarPark& park);
std::vector<CityRect> CarParkKerbCars(const CityBlock& block, const CityCarPark& park);
// Where a bus enters the car park from the road on its west side, facing east: in line with
// the aisle between the rows, and in line with the lane beside the kerb bays.
Vector3 CarParkGate(const CityBlock& block, const CityCarPark& park);
Vector3 CarParkKerbGate(const CityBlock& block);

}  // namespace kerbside
