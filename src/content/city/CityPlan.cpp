/*
 * Turns a city description into a street grid and answers questions about lanes, routes and car
 * park layout. PlanCity works in a fixed order, since later steps read earlier ones: junctions,
 * the roads joining them, signals, which depend on how many roads arrived, then blocks and outer
 * limits. Junctions and roads refer to each other by index into the plan's vectors, so neither
 * vector may be reordered afterwards. The ring road and the cycle track are derived from the
 * finished plan's boundary and stay outside that graph.
 */
#include "content/city/CityPlan.h"

#include <algorithm>

namespace kerbside {

// Four lanes of 3.5 make a width of 14, so lane 0 lies 7 - 1.75 = 5.25 from the centre line and
// lane 1 lies 1.75 from it. `lane` must stay below lanesPerDirection(): lane 2 there would give
// -1.75, on the oncoming side.
Vector3 CitySegment::LanePoint(bool forward, int lane, float t) const {
    const float offset = width() * 0.5f - laneWidth * (static_cast<float>(lane) + 0.5f);
    if (forward) {
        return Vec3::Lerp(start, end, t) + right() * offset;
    }
    // This traffic runs from end to start and its right is the segment's left, so both the
    // interpolation and the offset are reversed.
    return Vec3::Lerp(end, start, t) - right() * offset;
}

int CityPlan::FindJunction(const std::string& name) const {
    for (std::size_t i = 0; i < junctions.size(); ++i) {
        if (junctions[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CityPlan::FindSegment(int a, int b) const {
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const CitySegment& s = segments[i];
        if ((s.from == a && s.to == b) || (s.from == b && s.to == a)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CityPlan::Straight(int segment, int at) const {
    const CitySegment& s = segments[segment];
    // The direction of travel through `at`: a road that ends there keeps its own direction, one
    // that starts there is reversed. `segment` must touch `at` for this to hold.
    const Vector3 heading = s.to == at ? s.direction : -s.direction;
    for (int other : junctions[at].segments) {
        if (other == segment) {
            continue;
        }
        const CitySegment& o = segments[other];
        const Vector3 out = o.from == at ? o.direction : -o.direction;
        // Both vectors have unit length, so 0.99 allows about 8 degrees of bend; on the grid
        // straight on gives 1 and a turn gives 0.
        if (glm::dot(out, heading) > 0.99f) {
            return other;
        }
    }
    return -1;
}

namespace {

constexpr float kBayLength = 14.0f;
constexpr float kKerbBayWidth = 3.4f;
constexpr float kKerbCarSlot = 5.6f;
// From the block's south edge: the wall's face, and the middle of the lane beside the kerb bays.
constexpr float kKerbRowFrom = 2.5f;
// 2.5 + 1.7 + 1.7 + 2.0 = 7.9: past the kerb bays, which end at 5.9, and 2 further.
constexpr float kKerbLane = kKerbRowFrom + kKerbBayWidth * 0.5f + kKerbBayWidth * 0.5f + 2.0f;

// From the block's edge to the end of each row of nose-in bays; the kerb row needs room for
// its lane before the south row begins.
float RowInset(const CityCarPark& park, bool north) {
    return !north && !park.kerbBays.empty() ? 17.0f : 10.0f;
}

}  // namespace

std::vector<CityBay> CarParkBays(const CityBlock& block, const CityCarPark& park) {
    const float width = park.bayWidth;
    std::vector<CityBay> bays;
    // Rounded up, so an odd count puts the extra bay in the south row: 7 bays give 4 south and 3
    // north. Both rows start at x0, which centres the longer one.
    const int perRow = (park.bays + 1) / 2;
    const float x0 = block.rect.center().x - perRow * width * 0.5f;
    for (int i = 0; i < park.bays; ++i) {
        const bool north = i >= perRow;
        const int k = north ? i - perRow : i;
        const float x = x0 + k * width;
        const float inset = RowInset(park, north);
        const float z0 = north ? block.rect.max.y - inset - kBayLength : block.rect.min.y + inset;
        bays.push_back({{{x, z0}, {x + width, z0 + kBayLength}}, north});
    }
    return bays;
}

std::vector<CityBay> CarParkKerbBays(const CityBlock& block, const CityCarPark& park) {
    // One car slot more than there are bays. Two bays of 12 take 3 * 5.6 + 24 = 40.8, so with 4
    // spare at the east end the first bay starts 39.2 west of the block's edge.
    float total = kKerbCarSlot * static_cast<float>(park.kerbBays.size() + 1);
    for (float length : park.kerbBays) {
        total += length;
    }
    const float z0 = block.rect.min.y + kKerbRowFrom;
    // Toward the east end, so a bus coming in from the gate is straight in the lane first.
    float x = block.rect.max.x - 4.0f - total + kKerbCarSlot;
    std::vector<CityBay> bays;
    for (float length : park.kerbBays) {
        bays.push_back({{{x, z0}, {x + length, z0 + kKerbBayWidth}}, false, true});
        x += length + kKerbCarSlot;
    }
    return bays;
}

std::vector<CityRect> CarParkKerbCars(const CityBlock& block, const CityCarPark& park) {
    const std::vector<CityBay> bays = CarParkKerbBays(block, park);
    std::vector<CityRect> cars;
    auto car = [&cars](float x0, float z) {
        // A car is shorter than its slot: room to open a boot or pull out.
        cars.push_back({{x0 + 0.6f, z - 0.9f}, {x0 + kKerbCarSlot - 0.6f, z + 0.9f}});
    };
    for (const CityBay& bay : bays) {
        car(bay.rect.min.x - kKerbCarSlot, bay.rect.center().y);
    }
    // The loop placed a car west of each bay, so only the east end is left. Without bays there are
    // no cars, and back() must not be called on an empty vector.
    if (!bays.empty()) {
        car(bays.back().rect.max.x, bays.back().rect.center().y);
    }
    return cars;
}

// The aisle's middle lies between the inner ends of the rows. In a block 100 deep without kerb
// bays these are at 24 and 76, giving 50; kerb bays push the south row in by 7, which gives 53.5.
Vector3 CarParkGate(const CityBlock& block, const CityCarPark& park) {
    const float south = block.rect.min.y + RowInset(park, false) + kBayLength;
    const float north = block.rect.max.y - RowInset(park, true) - kBayLength;
    return {block.rect.min.x + 2.0f, 0.0f, (south + north) * 0.5f};
}

Vector3 CarParkKerbGate(const CityBlock& block) {
    return {block.rect.min.x + 2.0f, 0.0f, block.rect.min.y + kKerbLane};
}

CityPlan PlanCity(const CityDescription& d) {
    CityPlan plan;
    plan.description = d;
    const int columns = static_cast<int>(d.columns.size());
    const int rows = static_cast<int>(d.rows.size());
    auto lanesOfColumn = [&](int c) {
        return std::find(d.avenueColumns.begin(), d.avenueColumns.end(), c) != d.avenueColumns.end()
                   ? 4
                   : 2;
    };
    auto lanesOfRow = [&](int r) {
        return std::find(d.avenueRows.begin(), d.avenueRows.end(), r) != d.avenueRows.end() ? 4 : 2;
    };
    auto halfOfColumn = [&](int c) { return lanesOfColumn(c) * d.laneWidth * 0.5f; };
    auto halfOfRow = [&](int r) { return lanesOfRow(r) * d.laneWidth * 0.5f; };
    auto isGap = [&](const std::string& a, const std::string& b) {
        return std::any_of(d.gaps.begin(), d.gaps.end(), [&](const auto& g) {
            return (g.first == a && g.second == b) || (g.first == b && g.second == a);
        });
    };

    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            CityJunction j;
            j.name = JunctionName(c, r);
            j.column = c;
            j.row = r;
            j.position = {d.columns[c], 0.0f, d.rows[r]};
            // The wider road sets the square, plus 7 for the corner: with lanes of 3.5, two plain
            // streets give 10.5 and an avenue gives 14.
            j.half = std::max(halfOfColumn(c), halfOfRow(r)) + 7.0f;
            plan.junctions.push_back(j);
        }
    }
    // Must match the push order above, where rows run fastest: with 3 rows, column 1 and row 2 is
    // junction 5.
    auto index = [rows](int c, int r) { return c * rows + r; };
    auto join = [&](int a, int b, int lanes) {
        CitySegment s;
        s.from = a;
        s.to = b;
        s.lanes = lanes;
        s.laneWidth = d.laneWidth;
        const CityJunction& ja = plan.junctions[a];
        const CityJunction& jb = plan.junctions[b];
        s.direction = Vec3::Normalized(jb.position - ja.position);
        s.start = ja.position + s.direction * ja.half;
        s.end = jb.position - s.direction * jb.half;
        s.tunnel = (ja.name == d.tunnelFrom && jb.name == d.tunnelTo) ||
                   (ja.name == d.tunnelTo && jb.name == d.tunnelFrom);
        // The size before push_back is the index the new road is about to get, so both junctions
        // are told first.
        plan.junctions[a].segments.push_back(static_cast<int>(plan.segments.size()));
        plan.junctions[b].segments.push_back(static_cast<int>(plan.segments.size()));
        plan.segments.push_back(s);
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            const int a = index(c, r);
            const int b = index(c + 1, r);
            if (isGap(plan.junctions[a].name, plan.junctions[b].name)) {
                const float hw = halfOfRow(r);
                // Covers what the road would have covered between the two squares. No segment is
                // made, so neither junction counts this side.
                plan.gapFills.push_back(
                    {{d.columns[c] + plan.junctions[a].half, d.rows[r] - hw},
                     {d.columns[c + 1] - plan.junctions[b].half, d.rows[r] + hw}});
            } else {
                join(a, b, lanesOfRow(r));
            }
        }
    }
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r + 1 < rows; ++r) {
            const int a = index(c, r);
            const int b = index(c, r + 1);
            if (isGap(plan.junctions[a].name, plan.junctions[b].name)) {
                const float hw = halfOfColumn(c);
                plan.gapFills.push_back(
                    {{d.columns[c] - hw, d.rows[r] + plan.junctions[a].half},
                     {d.columns[c] + hw, d.rows[r + 1] - plan.junctions[b].half}});
            } else {
                join(a, b, lanesOfColumn(c));
            }
        }
    }
    // Has to follow the joins, because the number of roads decides it. Listing a junction with
    // fewer than three roads as a semaphore has no effect.
    for (CityJunction& j : plan.junctions) {
        j.signalled = j.segments.size() >= 3;
        j.semaphore = j.signalled && std::find(d.semaphores.begin(), d.semaphores.end(), j.name) !=
                                         d.semaphores.end();
    }

    for (int c = 0; c + 1 < columns; ++c) {
        for (int r = 0; r + 1 < rows; ++r) {
            CityBlock b;
            b.column = c;
            b.row = r;
            b.rect.min = {d.columns[c] + halfOfColumn(c), d.rows[r] + halfOfRow(r)};
            b.rect.max = {d.columns[c + 1] - halfOfColumn(c + 1), d.rows[r + 1] - halfOfRow(r + 1)};
            // Pushes the corners as south-west, north-west, south-east, north-east; BuildCityProps
            // tells the sides apart by this order.
            for (int dc = 0; dc < 2; ++dc) {
                for (int dr = 0; dr < 2; ++dr) {
                    const CityJunction& j = plan.junctions[index(c + dc, r + dr)];
                    const Vector2 centre{j.position.x, j.position.z};
                    CityRect square{centre - Vector2(j.half), centre + Vector2(j.half)};
                    // Clipping leaves the part of the square beyond the road edges: an avenue
                    // column (half width 7) crossing a street (3.5) has a square of half 14, which
                    // leaves a corner 7 by 10.5.
                    square.min = glm::max(square.min, b.rect.min);
                    square.max = glm::min(square.max, b.rect.max);
                    b.corners.push_back(square);
                }
            }
            const Vector2 centre = b.rect.center();
            b.style = d.defaultStyle;
            for (const CityDistrict& district : d.districts) {
                // Where districts overlap, the last one containing the block's centre wins; a
                // block in none keeps the default style.
                if (CityRect{district.min, district.max}.Contains(centre)) {
                    b.style = district.style;
                }
            }
            for (std::size_t k = 0; k < d.carParks.size(); ++k) {
                if (d.carParks[k].column == c && d.carParks[k].row == r) {
                    b.carPark = true;
                    b.carParkIndex = static_cast<int>(k);
                }
            }
            plan.blocks.push_back(b);
        }
    }
    // front() and back() need at least one column and one row, and both lists must ascend for
    // these to be the outer edges.
    const float west = d.columns.front() - halfOfColumn(0);
    const float east = d.columns.back() + halfOfColumn(columns - 1);
    const float south = d.rows.front() - halfOfRow(0);
    const float north = d.rows.back() + halfOfRow(rows - 1);
    plan.roads = {{west, south}, {east, north}};
    plan.boundary = {{west - d.boundaryMargin, south - d.boundaryMargin},
                     {east + d.boundaryMargin, north + d.boundaryMargin}};
    return plan;
}

namespace {

CityRing Loop(const CityPlan& plan, float inset, float laneWidth, float bend) {
    CityRing ring;
    ring.bend = bend;
    const Vector2 lo = plan.boundary.min + Vector2(inset);
    const Vector2 hi = plan.boundary.max - Vector2(inset);
    const Vector2 middle = (lo + hi) * 0.5f;
    // South-west, south-east, north-east, north-west: going round this way keeps the city on the
    // left of each straight, which TrackRestPoints and RingBarrier rely on.
    const Vector2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    for (int k = 0; k < 4; ++k) {
        const Vector2 a = corners[k];
        const Vector2 b = corners[(k + 1) % 4];
        CitySegment s;
        s.from = s.to = -1;
        s.laneWidth = laneWidth;
        s.direction = Vec3::Normalized(Vector3(b.x - a.x, 0.0f, b.y - a.y));
        // Each end gives up one bend radius, where the quarter circle touches the straight, so a
        // side has to be longer than twice the bend.
        s.start = Vector3(a.x, 0.0f, a.y) + s.direction * bend;
        s.end = Vector3(b.x, 0.0f, b.y) - s.direction * bend;
        ring.straights.push_back(s);
        // Out to the road's outer edge, in to where the straights start.
        const Vector2 in = glm::sign(middle - a);
        const Vector2 outer = a - in * (s.width() * 0.5f);
        const Vector2 inner = a + in * bend;
        // Which point has the smaller x or y differs between corners, so min and max sort them
        // into a proper rectangle.
        ring.corners.push_back({glm::min(outer, inner), glm::max(outer, inner)});
    }
    return ring;
}

}  // namespace

CityRing RingRoad(const CityPlan& plan) {
    return Loop(plan, kRingInset, plan.description.laneWidth, kRingBend);
}

CityRing CycleTrack(const CityPlan& plan) {
    return Loop(plan, kTrackInset, kTrackLaneWidth, kTrackBend);
}

std::vector<Vector3> TrackRestPoints(const CityRing& track) {
    std::vector<Vector3> points;
    for (const CitySegment& s : track.straights) {
        // The city lies on the left of the forward way round.
        points.push_back((s.start + s.end) * 0.5f - s.right() * (s.width() * 0.5f + 2.0f));
    }
    return points;
}

}  // namespace kerbside
