/*
 * Keeps a window of road pieces around the target. LayOpening builds the pool and the first
 * stretch once; after that LateUpdate finds the piece nearest the target, takes up those too far
 * behind, lays new ones ahead and moves the scenery along. Each piece starts where the last one's
 * centre line ended, carried in nextPosition_ and nextYaw_. Locate and PointAhead answer questions
 * about the same live centre lines, so they know just the stretch now laid.
 */
#include "level/EndlessRoad.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/object/GameObject.h"

namespace kerbside {
namespace {

// How far the road may swing off its general direction before bends turn it back.
constexpr float kMaxSwing = 45.0f;

bool Special(RoadPieceKind::Role role) {
    return role == RoadPieceKind::Role::Hill || role == RoadPieceKind::Role::Junction;
}

// Drops the height, so distances and headings are measured on the ground plane and slopes don't
// affect them.
Vector3 Flat(Vector3 v) {
    v.y = 0.0f;
    return v;
}

}  // namespace

int ChooseNextPiece(const std::vector<RoadPieceKind>& kinds, int previous, float heading,
                    const std::vector<int>& live, std::mt19937& rng) {
    // The range test also covers the first piece, when previous is -1.
    const bool afterSpecial =
        previous >= 0 && previous < static_cast<int>(kinds.size()) && Special(kinds[previous].role);
    std::vector<int> weights(kinds.size(), 0);
    int total = 0;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const RoadPieceKind& k = kinds[i];
        const float turned = heading + k.exitYaw;
        bool allowed = k.weight > 0;
        // A piece is refused only if it ends beyond the limit and further out than now. At heading
        // 40 a +10 bend ends at 50 and is refused; at heading 50 a -3 bend ends at 47 and is
        // allowed, so the road can come back in small turns.
        if (std::abs(turned) > kMaxSwing && std::abs(turned) > std::abs(heading)) {
            allowed = false;
        }
        if (afterSpecial && Special(k.role)) {
            allowed = false;
        }
        if (k.copies > 0 && i < live.size() && live[i] >= k.copies) {
            allowed = false;
        }
        weights[i] = allowed ? k.weight : 0;
        total += weights[i];
    }
    // The fallback ignores weight and copies, so it may return a straight whose copies are all on
    // the road; Lay then makes one more. Without a straight it is kind 0, which needs a non-empty
    // list.
    if (total == 0) {
        const auto straight = std::find_if(kinds.begin(), kinds.end(), [](const RoadPieceKind& k) {
            return k.role == RoadPieceKind::Role::Straight;
        });
        return straight == kinds.end() ? 0 : static_cast<int>(straight - kinds.begin());
    }
    // Walks the weights as adjoining ranges. With weights 3, 0, 2 the pick is 0 to 4; a pick of 3
    // fails the first, becomes 0, fails the zero weight and lands on the third kind.
    int pick = std::uniform_int_distribution<int>(0, total - 1)(rng);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (pick < weights[i]) {
            return static_cast<int>(i);
        }
        pick -= weights[i];
    }
    return 0;
}

// The first call builds the road; later calls just report the start of the current piece, so
// calling this before Start does not lay the road twice.
void EndlessRoad::LayOpening(Vector3& position, Quaternion& rotation) {
    if (!opened_) {
        opened_ = true;
        rng_.seed(seed);
        idle_.assign(kinds.size(), {});
        liveCount_.assign(kinds.size(), 0);
        // Made up front and switched off, so Lay can take them from the pool during the drive.
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            for (int c = 0; c < kinds[k].copies; ++c) {
                if (GameObject* piece = Make(static_cast<int>(k))) {
                    piece->SetActive(false);
                    idle_[k].push_back(piece);
                }
            }
        }
        nextPosition_ = transform()->position();
        nextYaw_ = 0.0f;
        const auto straight = std::find_if(kinds.begin(), kinds.end(), [](const RoadPieceKind& k) {
            return k.role == RoadPieceKind::Role::Straight;
        });
        const int straightKind =
            straight == kinds.end() ? 0 : static_cast<int>(straight - kinds.begin());
        // One more than the pieces kept behind, so there is a piece at index piecesBehind to start
        // on. With the defaults that is 5 straights and current_ 3; with no target set, Advance
        // then lays 9 more to have 10 ahead.
        const int opening = std::max(openingStraights, piecesBehind + 1);
        for (int i = 0; i < opening && !kinds.empty(); ++i) {
            Lay(straightKind);
        }
        current_ = std::min(piecesBehind, livePieces() - 1);
        Advance();
        FollowWithScenery();
    }
    position = transform()->position();
    rotation = Quat::identity;
    if (current_ >= 0 && current_ < livePieces() && !live_[current_].line.empty()) {
        const std::vector<Vector3>& line = live_[current_].line;
        position = line.front();
        if (line.size() > 1) {
            rotation = Quat::LookRotation(Flat(line[1] - line[0]));
        }
    }
}

void EndlessRoad::Start() {
    Vector3 position;
    Quaternion rotation;
    LayOpening(position, rotation);
}

// After the frame's movement, so the pieces laid and the ground follow where the target is now.
void EndlessRoad::LateUpdate() {
    if (target && opened_) {
        Advance();
        FollowWithScenery();
    }
}

std::vector<int> EndlessRoad::liveKinds() const {
    std::vector<int> out;
    out.reserve(live_.size());
    for (const LivePiece& piece : live_) {
        out.push_back(piece.kind);
    }
    return out;
}

// Prefers a pooled piece and makes one only when the pool for that kind is empty. A kind without a
// template still counts as laid and still carries the centre line on.
void EndlessRoad::Lay(int kind) {
    const RoadPieceKind& k = kinds[kind];
    const Quaternion rotation = Quat::Euler(0.0f, nextYaw_, 0.0f);
    LivePiece piece;
    piece.kind = kind;
    std::vector<GameObject*>& idle = idle_[kind];
    if (!idle.empty()) {
        piece.root = idle.back();
        idle.pop_back();
        // Moved before it is switched on, so it is not active at its old place.
        piece.root->transform()->SetPositionAndRotation(nextPosition_, rotation);
        piece.root->SetActive(true);
    } else if ((piece.root = Make(kind))) {
        piece.root->transform()->SetPositionAndRotation(nextPosition_, rotation);
    }
    ++liveCount_[kind];
    piece.line.reserve(k.centreLine.size());
    for (const Vector3& p : k.centreLine) {
        // Turns the piece's own centre line into world space, once, as the piece stays put while
        // it is live.
        piece.line.push_back(nextPosition_ + rotation * p);
    }
    if (!piece.line.empty()) {
        nextPosition_ = piece.line.back();
    }
    // The heading adds up without wrapping, since ChooseNextPiece compares its size with the swing
    // limit.
    nextYaw_ += k.exitYaw;
    previous_ = kind;
    ++laid_;
    live_.push_back(std::move(piece));
}

GameObject* EndlessRoad::Make(int kind) {
    const Prefab& prefab = kinds[kind].prefab;
    if (!prefab) {
        return nullptr;
    }
    ++made_;
    return prefab.Instantiate(transform());
}

// The reference points into the deque, so the pool and the count are updated before the pop. All
// live indexes then shift down by one, and current_ with them.
void EndlessRoad::TakeUpOldest() {
    LivePiece& oldest = live_.front();
    if (oldest.root) {
        oldest.root->SetActive(false);
        idle_[oldest.kind].push_back(oldest.root);
    }
    --liveCount_[oldest.kind];
    live_.pop_front();
    --current_;
}

// Old pieces go first, so their copies are free again when the next kinds are chosen. With 14 live
// and the target moving on to index 4, one is taken up, leaving 13 and index 3; 9 are then ahead
// and one is laid.
void EndlessRoad::Advance() {
    if (target) {
        std::size_t segment = 0;
        float along = 0.0f;
        const int nearest = NearestPiece(target->position(), segment, along);
        if (nearest >= 0) {
            current_ = nearest;
        }
    }
    while (current_ > piecesBehind) {
        TakeUpOldest();
    }
    while (!kinds.empty() && livePieces() - 1 - current_ < piecesAhead) {
        Lay(ChooseNextPiece(kinds, previous_, nextYaw_, liveCount_, rng_));
    }
}

void EndlessRoad::FollowWithScenery() {
    const Vector3 at = target ? target->position() : transform()->position();
    if (ground && groundStep > 0.0f) {
        Vector3 p = ground->position();
        // Rounds to the nearest whole step: with a step of 200, x at 290 gives 200 and x at 310
        // gives 400. The ground keeps its own height.
        const float x = std::round(at.x / groundStep) * groundStep;
        const float z = std::round(at.z / groundStep) * groundStep;
        if (x != p.x || z != p.z) {
            ground->SetPosition({x, p.y, z});
        }
    }
    if (backdrop) {
        const Vector3 p = backdrop->position();
        backdrop->SetPosition({at.x, p.y, at.z});
    }
}

// Checks each segment of each live piece. On a tie the older piece wins, so a point exactly on a
// joint belongs to the piece that ends there. Returns -1 and leaves the outputs alone when no
// piece has a segment.
int EndlessRoad::NearestPiece(const Vector3& point, std::size_t& segment, float& along) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < live_.size(); ++i) {
        const std::vector<Vector3>& line = live_[i].line;
        for (std::size_t s = 0; s + 1 < line.size(); ++s) {
            const Vector3 a = Flat(line[s]);
            const Vector3 ab = Flat(line[s + 1]) - a;
            const float length2 = glm::dot(ab, ab);
            // The share of the segment at which the point projects, held within its ends; a
            // segment with no length counts as its start.
            const float t = length2 > 0.0f
                                ? std::clamp(glm::dot(Flat(point) - a, ab) / length2, 0.0f, 1.0f)
                                : 0.0f;
            const float d = Vec3::Magnitude(Flat(point) - (a + ab * t));
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
                segment = s;
                along = t;
            }
        }
    }
    return best;
}

RoadSpot EndlessRoad::Locate(const Vector3& point) const {
    RoadSpot spot;
    std::size_t segment = 0;
    float along = 0.0f;
    const int piece = NearestPiece(point, segment, along);
    if (piece < 0) {
        return spot;
    }
    const std::vector<Vector3>& line = live_[piece].line;
    const Vector3 a = line[segment];
    const Vector3 b = line[segment + 1];
    spot.found = true;
    // Uses the unflattened line, so the spot has the road's height although the search ignored it.
    spot.point = a + (b - a) * along;
    spot.forward = Vec3::Normalized(Flat(b - a));
    // Forward turned a quarter to the right: heading +Z gives +X.
    const Vector3 right{spot.forward.z, 0.0f, -spot.forward.x};
    spot.lateral = glm::dot(Flat(point - spot.point), right);
    return spot;
}

Vector3 EndlessRoad::PointAhead(const Vector3& point, float ahead) const {
    std::size_t segment = 0;
    float along = 0.0f;
    int piece = NearestPiece(point, segment, along);
    if (piece < 0) {
        return point;
    }
    Vector3 at = live_[piece].line[segment] +
                 (live_[piece].line[segment + 1] - live_[piece].line[segment]) * along;
    float left = ahead;
    while (piece < livePieces()) {
        const std::vector<Vector3>& line = live_[piece].line;
        for (; segment + 1 < line.size(); ++segment) {
            const Vector3 end = line[segment + 1];
            const float step = Vec3::Magnitude(end - at);
            // The aim lies within this segment. For 16 metres over segments of 10, the first
            // leaves 6 and the result is 0.6 along the second.
            if (step >= left && step > 0.0f) {
                return at + (end - at) * (left / step);
            }
            left -= step;
            at = end;
        }
        ++piece;
        segment = 0;
    }
    // The road laid so far is shorter than asked, so its last point is the answer.
    return at;
}

}  // namespace kerbside
