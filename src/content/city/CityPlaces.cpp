/*
 * Turns the city description into named places with a pose and size, and builds the structures
 * that stand at them. BuildCityPlaces goes through junctions, road places, stops, the fuel place,
 * car parks and tunnels in that order; RoadPlacePose finds the pose on a lane, and the helpers add
 * their shapes and places to the same CityPlaces. A place's name starts with a prefix for its
 * kind, and Find matches the whole string. Drawn shapes and collision boxes are added separately,
 * so moving one means moving the other.
 */
#include "content/city/CityPlaces.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "content/city/CitySurfaces.h"

namespace kerbside {
namespace {

const Vector4 kSteel{0.42f, 0.45f, 0.48f, 1.0f};
const Vector4 kGlass{0.55f, 0.70f, 0.78f, 1.0f};
const Vector4 kConcrete{0.55f, 0.54f, 0.52f, 1.0f};
const Vector4 kHill{0.32f, 0.46f, 0.26f, 1.0f};

float Yaw(const Vector3& forward) {
    return std::atan2(forward.x, forward.z) * Mathf::Rad2Deg;
}

// A shelter on the pavement beside `lane`, its open side toward the road: its back wall and
// bench run along the kerb.
void Shelter(CityGeometry& g, const Vector3& at, const Vector3& forward, const Vector3& right) {
    // The yaw comes from `right`, so in these boxes X runs along the kerb and +Z points away from
    // the road: sizes read as length, height, depth.
    const float yaw = Yaw(right);
    const Vector3 foot = at + Vector3(0, kKerbHeight, 0);
    for (float s : {-1.0f, 1.0f}) {
        g.Box(CitySurface::Plain, CitySurface::Plain, foot + forward * (2.2f * s) + right * 0.6f,
              {0.1f, 2.6f, 0.1f}, yaw, kSteel);
    }
    g.Box(CitySurface::Plain, CitySurface::Plain, foot + right * 0.65f, {4.8f, 2.3f, 0.06f}, yaw,
          kGlass);
    g.Box(CitySurface::Plain, CitySurface::Plain, foot + Vector3(0, 2.6f, 0) + right * 0.1f,
          {5.0f, 0.12f, 1.8f}, yaw, kSteel);
    g.Box(CitySurface::Plain, CitySurface::Plain, foot + right * 0.3f + Vector3(0, 0.45f, 0),
          {3.0f, 0.08f, 0.45f}, yaw, Vector4(0.5f, 0.35f, 0.2f, 1));
    // The stop's sign: a lit plate on a post at the front end.
    const Vector3 post = foot + forward * 3.2f - right * 0.3f;
    g.Column(CitySurface::Plain, post, 0.05f, 2.8f, 6, kSteel);
    g.Box(CitySurface::Glow, CitySurface::Plain, post + Vector3(0, 2.4f, 0), {0.6f, 0.6f, 0.06f},
          yaw, Vector4(0.95f, 0.75f, 0.2f, 1));
    // One box covers the back wall and the end posts; the bench, roof and sign have no collision.
    g.solid.Box(foot + Vector3(0, 1.3f, 0) + right * 0.6f, {4.8f, 2.6f, 0.3f}, yaw);
}

void FuelStation(CityGeometry& g, const Vector3& lane, const Vector3& forward, const Vector3& right,
                 float laneWidth) {
    const float yaw = Yaw(forward);
    const Vector3 kerb = lane + right * (laneWidth * 0.5f);
    const Vector3 foot = kerb + Vector3(0, kKerbHeight, 0);
    for (float s : {-1.0f, 1.0f}) {
        const Vector3 pump = foot + forward * (3.5f * s) + right * 1.2f;
        g.Box(CitySurface::Plain, CitySurface::Plain, pump, {0.8f, 1.8f, 0.5f}, yaw,
              Vector4(0.85f, 0.2f, 0.15f, 1), Vector2(4.0f), Vector4(0.9f, 0.9f, 0.9f, 1));
        g.Box(CitySurface::Glow, CitySurface::Glow, pump + Vector3(0, 1.3f, 0) - right * 0.26f,
              {0.5f, 0.3f, 0.02f}, yaw, Vector4(0.7f, 0.9f, 1.0f, 1));
        // Lifted by half the height, as collision boxes are placed by their middle. Pumps and
        // posts are solid, the canopy is not.
        g.solid.Box(pump + Vector3(0, 0.9f, 0), {0.8f, 1.8f, 0.5f}, yaw);
    }
    for (float s : {-1.0f, 1.0f}) {
        const Vector3 post = foot + forward * (6.0f * s) + right * 2.8f;
        g.Column(CitySurface::Plain, post, 0.18f, 5.6f, 8, kSteel);
        g.solid.Box(post + Vector3(0, 2.8f, 0), {0.36f, 5.6f, 0.36f}, yaw);
    }
    // The canopy reaches over the kerb lane, high enough for a double-decker.
    const Vector3 roof = kerb + right * 0.5f + Vector3(0, 5.6f, 0);
    g.Box(CitySurface::Plain, CitySurface::Plain, roof, {15.0f, 0.5f, laneWidth + 6.0f}, yaw,
          Vector4(0.95f, 0.95f, 0.95f, 1));
    g.Box(CitySurface::Glow, CitySurface::Glow, roof + Vector3(0, 0.5f, 0), {15.2f, 0.6f, 0.1f},
          yaw, Vector4(0.2f, 0.6f, 0.3f, 1));
    g.Box(CitySurface::Glow, CitySurface::Glow, roof - Vector3(0, 0.05f, 0), {13.0f, 0.06f, 2.0f},
          yaw, Vector4(1.0f, 1.0f, 0.95f, 1));
}

// Vehicles standing in a car park: solid, so touching one is a crash like any other.
void ParkedVehicle(CityGeometry& g, const Vector3& centre, const Vector3& size, float yaw,
                   const Vector4& paint) {
    const Quaternion turn = Quat::AngleAxis(yaw, Vec3::up);
    // Anything over 2 m high is built as a coach, anything else as a car; the calls here pass 3.1
    // and 1.5 m.
    const float clearance = size.y > 2.0f ? 0.4f : 0.3f;
    const Vector3 body{size.x, size.y - clearance, size.z};
    const bool coach = size.y > 2.0f;
    const float windowsFrom = coach ? 0.55f : 0.5f;
    // A coach body goes to full height with the glass laid over it; a car body stops halfway and
    // the cabin fills the rest. For a 1.5 m car the body is 1.2 m high, painted from 0.3 to 0.9,
    // with glass from 0.9 to 1.5.
    const float bodyTop = coach ? body.y : body.y * windowsFrom;
    g.Box(CitySurface::Plain, CitySurface::Plain, centre + Vector3(0, clearance, 0),
          {body.x, bodyTop, body.z}, yaw, paint);
    // The glass: a band along a coach's side, a cabin on a car.
    const Vector3 glass = coach ? Vector3(body.x + 0.04f, body.y * 0.3f, body.z - 1.0f)
                                : Vector3(body.x - 0.2f, body.y - bodyTop, body.z * 0.55f);
    const float glassFrom = coach ? clearance + body.y * 0.55f : clearance + bodyTop;
    g.Box(CitySurface::Plain, CitySurface::Plain,
          centre + Vector3(0, glassFrom, 0) + turn * Vector3(0, 0, coach ? 0.3f : -0.2f), glass,
          yaw, Vector4(0.16f, 0.2f, 0.24f, 1));
    const Vector4 tyre{0.08f, 0.08f, 0.08f, 1};
    const float wheelZ = size.z * 0.5f - (coach ? 2.4f : 0.9f);
    for (float sx : {-1.0f, 1.0f}) {
        for (float sz : {-1.0f, 1.0f}) {
            // The wheels reach above the clearance into the body so no gap shows, and stick out
            // 0.03 m at the sides: centre 0.12 m in, half width 0.15 m.
            g.Box(CitySurface::Plain, CitySurface::Plain,
                  centre + turn * Vector3(sx * (size.x * 0.5f - 0.12f), 0, sz * wheelZ),
                  {0.3f, clearance * 2.0f + 0.3f, coach ? 1.0f : 0.65f}, yaw, tyre);
        }
    }
    // Starts at the ground, so the clearance drawn under the body is solid too.
    g.solid.Box(centre + Vector3(0, size.y * 0.5f, 0), size, yaw);
}

const Vector4 kParkedPaints[] = {{0.75f, 0.12f, 0.1f, 1},  {0.15f, 0.3f, 0.6f, 1},
                                 {0.85f, 0.85f, 0.82f, 1}, {0.2f, 0.45f, 0.25f, 1},
                                 {0.9f, 0.7f, 0.15f, 1},   {0.3f, 0.3f, 0.32f, 1}};

CityPlace BayPlace(const std::string& name, const CityBay& bay) {
    CityPlace p;
    p.name = name;
    const Vector2 c = bay.rect.center();
    p.position = {c.x, 0.0f, c.y};
    p.rotation = Quat::AngleAxis(bay.yaw(), Vec3::up);
    const Vector2 s = bay.rect.size();
    // The size is in the place's own axes, width on X and length on Z. A kerb bay's length lies
    // along world X, so a rectangle of 14 by 3 m becomes a size of 3 by 14.
    p.size = bay.kerb ? Vector3(s.y, 4.0f, s.x) : Vector3(s.x, 4.0f, s.y);
    return p;
}

CityPlace GatePlace(const std::string& name, const Vector3& at) {
    CityPlace p;
    p.name = name;
    p.position = at;
    // Faces +X, into the car park, whose entrance is on its west side.
    p.rotation = Quat::AngleAxis(90.0f, Vec3::up);
    p.size = {6.0f, 4.0f, 2.0f};
    return p;
}

// The bays, their gates, the vehicles parked there and a low wall round the car park except
// on the side facing its entrance road (west).
void CarPark(CityGeometry& g, CityPlaces& out, const CityBlock& b, const CityCarPark& park) {
    int k = 1;
    for (const CityBay& bay : CarParkBays(b, park)) {
        // Numbered from 1 to agree with `parked`; a number there beyond the last bay matches
        // nothing and is ignored. An occupied bay still gets its place.
        out.places.push_back(BayPlace(fmt::format("bay:{}-{}", park.name, k), bay));
        if (std::find(park.parked.begin(), park.parked.end(), k) != park.parked.end()) {
            const Vector2 c = bay.rect.center();
            ParkedVehicle(g, {c.x, 0.0f, c.y}, {2.5f, 3.1f, 12.0f}, bay.yaw(),
                          kParkedPaints[k % 6]);
        }
        ++k;
    }
    k = 1;
    for (const CityBay& bay : CarParkKerbBays(b, park)) {
        out.places.push_back(BayPlace(fmt::format("bay:{}-kerb-{}", park.name, k++), bay));
    }
    int paint = 0;
    for (const CityRect& car : CarParkKerbCars(b, park)) {
        const Vector2 c = car.center();
        // Turned by 90 degrees, so the vehicle's length on Z lies along the row and can be taken
        // from the rectangle's X size.
        ParkedVehicle(g, {c.x, 0.0f, c.y}, {1.8f, 1.5f, car.size().x}, 90.0f,
                      kParkedPaints[paint++ % 6]);
    }
    // Each gate, and a point in the kerb lane of the road before it, where a bus coming up
    // the road is still in its lane.
    auto gate = [&](const std::string& name, const Vector3& at) {
        out.places.push_back(GatePlace("via:" + name + "-gate", at));
        // 1.75 m west of the block, half of a 3.5 m lane, and 16 m before the gate for a bus
        // heading +Z; hence the identity rotation that replaces GatePlace's quarter turn.
        CityPlace road =
            GatePlace("via:" + name + "-road", {b.rect.min.x - 1.75f, 0.0f, at.z - 16.0f});
        road.rotation = Quat::identity;
        out.places.push_back(road);
    };
    gate(park.name, CarParkGate(b, park));
    if (!park.kerbBays.empty()) {
        gate(park.name + "-kerb", CarParkKerbGate(b));
    }
    const CityRect& r = b.rect;
    const Vector4 wall{0.6f, 0.58f, 0.55f, 1.0f};
    const float h = 0.7f;
    const Vector2 c = r.center();
    const Vector2 s = r.size();
    struct Part {
        Vector3 centre, size;
    };
    const float inset = 2.0f;
    // The walls stop short of the corners. On a block 100 m wide the south wall is 76 m long, from
    // 14 m past the west edge to 10 m before the east one. The block must measure more than 24 m
    // each way, or a size turns negative.
    for (const Part& part :
         {Part{{c.x + inset, 0, r.min.y + inset}, {s.x - 2 * inset - 20.0f, h, 0.4f}},
          Part{{c.x + inset, 0, r.max.y - inset}, {s.x - 2 * inset - 20.0f, h, 0.4f}},
          Part{{r.max.x - inset, 0, c.y}, {0.4f, h, s.y - 2 * inset - 20.0f}}}) {
        g.Box(CitySurface::Plain, CitySurface::Plain, part.centre, part.size, 0.0f, wall);
        g.solid.Box(part.centre + Vector3(0, h * 0.5f, 0), part.size, 0.0f);
    }
}

void Tunnel(CityGeometry& g, CityPlaces& out, const CitySegment& s, float length) {
    const Vector3 mid = (s.start + s.end) * 0.5f;
    const Vector3 f = s.direction;
    const Vector3 r = s.right();
    const float yaw = Yaw(f);
    const float w = s.width();
    constexpr float kHeight = 6.0f;
    constexpr float kThick = 0.8f;
    for (float side : {-1.0f, 1.0f}) {
        // A road 7 m wide puts the wall's centre 4.5 m from the middle: 3.5 of road, 0.6 of
        // walkway and half the 0.8 m wall.
        const Vector3 c = mid + r * (side * (w * 0.5f + 0.6f + kThick * 0.5f));
        g.Box(CitySurface::Plain, CitySurface::Plain, c, {kThick, kHeight, length}, yaw, kConcrete);
        g.solid.Box(c + Vector3(0, kHeight * 0.5f, 0), {kThick, kHeight, length}, yaw);
        // The walkway along the wall.
        g.Box(CitySurface::Plain, CitySurface::Plain, mid + r * (side * (w * 0.5f + 0.3f)),
              {0.6f, kKerbHeight * 2.0f, length}, yaw, kConcrete * 1.15f);
    }
    // From outer wall face to outer wall face, so the roof rests on both walls: 7 + 1.2 + 1.6 =
    // 9.8 m.
    const float span = w + 1.2f + 2.0f * kThick;
    g.Box(CitySurface::Plain, CitySurface::Plain, mid + Vector3(0, kHeight, 0),
          {span, kThick, length}, yaw, kConcrete * 0.8f);
    g.solid.Box(mid + Vector3(0, kHeight + kThick * 0.5f, 0), {span, kThick, length}, yaw);
    // Lamps along the ceiling, and portal frames.
    for (float t = -length * 0.5f + 4.0f; t < length * 0.5f; t += 8.0f) {
        // A 60 m tunnel gets seven lamps, from -26 to 22 in steps of 8.
        g.Box(CitySurface::Glow, CitySurface::Glow, mid + f * t + Vector3(0, kHeight - 0.15f, 0),
              {1.2f, 0.12f, 2.0f}, yaw, Vector4(1.0f, 0.85f, 0.55f, 1));
    }
    for (float end : {-1.0f, 1.0f}) {
        const Vector3 mouth = mid + f * (end * length * 0.5f);
        g.Box(CitySurface::Plain, CitySurface::Plain, mouth + Vector3(0, kHeight, 0),
              {span + 2.0f, 2.0f, 1.2f}, yaw, Vector4(0.7f, 0.66f, 0.6f, 1));
        CityPlace gate;
        gate.name = end < 0 ? "tunnel-mouth:a" : "tunnel-mouth:b";
        // Stands 1.5 m outside the portal. Both mouths share the tunnel's yaw, so the rotation
        // does not tell one end from the other; the name does.
        gate.position = mouth + Vector3(0, 2.5f, 0) + f * (end * 1.5f);
        gate.rotation = Quat::AngleAxis(yaw, Vec3::up);
        gate.size = {w + 1.0f, 5.0f, 1.5f};
        out.tunnelMouths.push_back(gate);
    }
    // The hill the tunnel runs through.
    g.Ball(CitySurface::Plain, mid + Vector3(0, kHeight - 8.0f, 0),
           {length * 0.5f + 2.0f, 18.0f, length * 0.5f + 2.0f}, kHill);
    // The drawn hill has no collision of its own; this block makes the 4 m above the roof solid.
    g.solid.Box(mid + Vector3(0, kHeight + kThick + 2.0f, 0), {span, 4.0f, length}, yaw);
    CityPlace place;
    place.name = "tunnel:main";
    place.position = mid;
    place.rotation = Quat::AngleAxis(yaw, Vec3::up);
    place.size = {w, kHeight, length};
    out.places.push_back(place);
}

}  // namespace

const CityPlace* CityPlaces::Find(const std::string& name) const {
    // The first exact match wins. The pointer goes into `places`, so it may dangle once that
    // vector grows.
    for (const CityPlace& p : places) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

CityPlace RoadPlacePose(const CityPlan& plan, const CityRoadPlace& place, const std::string& name) {
    int from = plan.FindJunction(place.from);
    int to = plan.FindJunction(place.to);
    if (!place.rightSide) {
        // The left side carries the opposite traffic, so the direction is reversed and the share
        // is counted from the other end: 0.25 on the left becomes 0.75 from `to`.
        std::swap(from, to);
    }
    CityPlace out;
    out.name = name;
    const int si = plan.FindSegment(from, to);
    if (si < 0) {
        // With no such road the place keeps its name but its pose and size stay at their defaults,
        // and BuildCityPlaces adds it all the same.
        return out;
    }
    const CitySegment& s = plan.segments[si];
    const bool forward = s.from == from;
    const float at = place.rightSide ? place.at : 1.0f - place.at;
    const Vector3 heading = forward ? s.direction : -s.direction;
    out.position = s.LanePoint(forward, 0, at);
    out.rotation = Quat::LookRotation(heading);
    out.size = {s.laneWidth, 4.0f, 14.0f};
    out.roadWidth = s.width();
    // From the middle of the kerb lane to the middle of the road: 1.75 m with two 3.5 m lanes,
    // 5.25 m with four.
    out.toCentre = s.width() * 0.5f - s.laneWidth * 0.5f;
    return out;
}

CityPlaces BuildCityPlaces(const CityPlan& plan) {
    const CityDescription& d = plan.description;
    CityPlaces out;
    out.geometry = CityGeometry(d.cellSize);
    CityGeometry& g = out.geometry;
    for (const CityJunction& j : plan.junctions) {
        CityPlace p;
        p.name = "junction:" + j.name;
        p.position = j.position;
        p.size = {j.half * 2.0f, 4.0f, j.half * 2.0f};
        out.places.push_back(p);
    }
    // Goes in ahead of `starts`, so Find returns this one if another start has the same name.
    out.places.push_back(RoadPlacePose(plan, d.start, "start:" + d.start.name));
    for (auto [kind, list] : {std::pair{"start:", &d.starts}, std::pair{"cp:", &d.checkpoints},
                              std::pair{"finish:", &d.finishes}}) {
        for (const CityRoadPlace& place : *list) {
            out.places.push_back(RoadPlacePose(plan, place, kind + place.name));
        }
    }
    for (const CityRoadPlace& stop : d.stops) {
        CityPlace p = RoadPlacePose(plan, stop, "stop:" + stop.name);
        const Vector3 forward = p.rotation * Vec3::forward;
        const Vector3 right = p.rotation * Vec3::right;
        // Puts the shelter 2.2 m beyond the kerb. The directions come from the pose, so a stop on
        // the left side gets its shelter on that side's pavement.
        Shelter(g, p.position + right * (d.laneWidth * 0.5f + 2.2f), forward, right);
        out.places.push_back(p);
    }
    {
        CityPlace p = RoadPlacePose(plan, d.fuel, "fuel:" + d.fuel.name);
        FuelStation(g, p.position, p.rotation * Vec3::forward, p.rotation * Vec3::right,
                    d.laneWidth);
        out.places.push_back(p);
    }
    for (const CityBlock& b : plan.blocks) {
        if (b.carPark) {
            CarPark(g, out, b, d.carParks[b.carParkIndex]);
        }
    }
    for (const CitySegment& s : plan.segments) {
        if (s.tunnel) {
            // Leaves at least 4 m of open road at each end: a 50 m segment gets a tunnel of 42 m
            // at most.
            Tunnel(g, out, s, std::min(d.tunnelLength, s.length() - 8.0f));
        }
    }
    return out;
}

}  // namespace kerbside
