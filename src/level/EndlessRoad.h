#pragma once

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/Prefab.h"

namespace kerbside {

class GameObject;
class Transform;

// One kind of road piece: its template and its centre line in the piece's own frame, from the
// entry at the origin heading +Z to the exit.
struct RoadPieceKind {
    enum class Role { Straight, BendLeft, BendRight, Hill, Junction };

    std::string name;
    Role role = Role::Straight;
    Prefab prefab;
    std::vector<Vector3> centreLine;
    float exitYaw = 0.0f;  // degrees turned from entry to exit, positive to the right
    int weight = 1;        // how often it is picked among the kinds allowed next
    // The most copies on the road at once; they are all made when the road opens, so none
    // is made later. 0: no limit, copies made as they are needed.
    int copies = 0;
};

// Picks the kind laid after `previous` on a road now heading `heading` degrees off its
// general direction: bends only turn back towards it once the road has swung far enough, a
// hill or a junction never follows another, and a kind with all its copies on the road
// (`live[k]` of them) waits. With nothing allowed, a straight.
int ChooseNextPiece(const std::vector<RoadPieceKind>& kinds, int previous, float heading,
                    const std::vector<int>& live, std::mt19937& rng);

// Where a point is relative to the road's centre line.
struct RoadSpot {
    bool found = false;
    float lateral = 0.0f;  // metres from the centre line, positive to the right
    Vector3 point{0.0f};   // nearest centre-line point
    Vector3 forward{0.0f, 0.0f, 1.0f};
};

// A road that never runs out: pieces are laid ahead of `target` and taken up behind it. A
// piece taken up is switched off and kept, and the next piece of its kind laid ahead is that
// same object moved, so after the first stretch no object is created or destroyed however far
// the target drives.
class EndlessRoad : public Behaviour {
public:
    std::vector<RoadPieceKind> kinds;
    Transform* target = nullptr;
    int piecesAhead = 10;
    int piecesBehind = 3;
    unsigned seed = 20261223u;
    // The first pieces are straights, so the drive starts on one.
    int openingStraights = 5;
    // The open ground under the road: kept under the target, moved in whole steps of
    // `groundStep` so its texture never slides.
    Transform* ground = nullptr;
    float groundStep = 200.0f;
    // Far hills around the horizon: follow the target across the ground every frame.
    Transform* backdrop = nullptr;

    // Lays the opening pieces now (Start does it when nobody did) and returns where to start
    // driving: on the centre line at the start of the piece after the ones kept behind.
    void LayOpening(Vector3& position, Quaternion& rotation);

    void Start() override;
    void LateUpdate() override;

    RoadSpot Locate(const Vector3& point) const;
    // The centre-line point `ahead` metres on from the one nearest `point`.
    Vector3 PointAhead(const Vector3& point, float ahead) const;

    int livePieces() const { return static_cast<int>(live_.size()); }
    int piecesLaid() const { return laid_; }
    // Pieces made so far: live ones plus the ones waiting to be laid again.
    int piecesMade() const { return made_; }
    // Index of the live piece nearest the target, from the oldest.
    int targetPiece() const { return current_; }
    // The kind of each live piece, from the oldest.
    std::vector<int> liveKinds() const;

private:
    struct LivePiece {
        int kind = 0;
        GameObject* root = nullptr;
        std::vector<Vector3> line;  // world centre line
    };

    void Lay(int kind);
    GameObject* Make(int kind);
    void TakeUpOldest();
    int NearestPiece(const Vector3& point, std::size_t& segment, float& along) const;
    void Advance();
    void FollowWithScenery();

    std::deque<LivePiece> live_;
    std::vector<std::vector<GameObject*>> idle_;  // per kind
    std::vector<int> liveCount_;                  // per kind
    std::mt19937 rng_;
    Vector3 nextPosition_{0.0f};
    float nextYaw_ = 0.0f;  // the road's heading off its start direction
    int previous_ = -1;
    int laid_ = 0;
    int made_ = 0;
    int current_ = 0;
    bool opened_ = false;
};

}  // namespace kerbside
