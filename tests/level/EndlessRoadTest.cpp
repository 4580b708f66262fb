#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "content/EndlessRoadPieces.h"
#include "level/EndlessRoad.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

using Role = RoadPieceKind::Role;

RoadPieceKind Plain(Role role, float exitYaw, int weight = 1) {
    RoadPieceKind k;
    k.role = role;
    k.exitYaw = exitYaw;
    k.weight = weight;
    k.centreLine = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 40.0f}};
    return k;
}

std::vector<RoadPieceKind> FiveKinds() {
    return {Plain(Role::Straight, 0.0f), Plain(Role::BendLeft, -22.5f),
            Plain(Role::BendRight, 22.5f), Plain(Role::Hill, 0.0f), Plain(Role::Junction, 0.0f)};
}

TEST(EndlessRoad, NextPieceKeepsTheRoadWithinItsSwingAndSpacesOutTheSpecialOnes) {
    struct Case {
        const char* name;
        int previous;
        float heading;
        std::set<int> never;
        std::vector<int> live{0, 0, 0, 0, 0};
    };
    const Case cases[] = {
        {"after a hill", 3, 0.0f, {3, 4}},
        {"after a junction", 4, 0.0f, {3, 4}},
        {"swung right", 0, 45.0f, {2}},
        {"swung left", 0, -45.0f, {1}},
        {"nearly swung right", 2, 30.0f, {2}},
        {"free", 0, 0.0f, {}},
        {"all bends out", 0, 0.0f, {1, 2}, {0, 2, 2, 0, 0}},
    };
    auto kinds = FiveKinds();
    kinds[1].copies = 2;
    kinds[2].copies = 2;
    for (const Case& c : cases) {
        std::mt19937 rng(5);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            seen.insert(ChooseNextPiece(kinds, c.previous, c.heading, c.live, rng));
        }
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(seen.count(k) == 0, c.never.count(k) == 1) << c.name << ", kind " << k;
        }
    }
}

TEST(EndlessRoad, AKindWithNoWeightIsNeverLaidAndNothingAllowedFallsBackToAStraight) {
    auto kinds = FiveKinds();
    kinds[1].weight = 0;
    std::mt19937 rng(9);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_NE(ChooseNextPiece(kinds, 0, 0.0f, {}, rng), 1);
    }
    // Only a hill may follow, but a hill just went by: a straight is laid.
    const std::vector<RoadPieceKind> hillsOnly{Plain(Role::Hill, 0.0f),
                                               Plain(Role::Straight, 0.0f, 0)};
    EXPECT_EQ(ChooseNextPiece(hillsOnly, 0, 0.0f, {}, rng), 1);
}

// The road of the test drive, with a marker driven along its centre line.
class RoadDrive : public ::testing::Test {
protected:
    void Build(std::vector<RoadPieceKind> kinds) {
        World::BuildScope scope(engine.world());
        GameObject* o = GameObject::Create("EndlessRoad");
        road = o->AddComponent<EndlessRoad>();
        road->kinds = std::move(kinds);
        ground = GameObject::Create("Ground")->transform();
        backdrop = GameObject::Create("Backdrop")->transform();
        road->ground = ground;
        road->backdrop = backdrop;
        marker = GameObject::Create("Marker")->transform();
        road->target = marker;
        Vector3 start;
        Quaternion heading;
        road->LayOpening(start, heading);
        marker->SetPositionAndRotation(start, heading);
    }

    Engine engine;
    EndlessRoad* road = nullptr;
    Transform* marker = nullptr;
    Transform* ground = nullptr;
    Transform* backdrop = nullptr;
};

TEST_F(RoadDrive, ARightBendTurnsTheRoadRight) {
    auto kinds = FiveKinds();
    for (int k : {1, 3, 4}) {
        kinds[k].weight = 0;
    }
    kinds[0].weight = 0;  // past the opening, bend right while the swing allows
    Build(kinds);
    // Two straights, two bends to the swing's limit, then on at 45 degrees.
    const Vector3 far = road->PointAhead(marker->position(), 500.0f);
    EXPECT_GT(far.x, 100.0f);
    EXPECT_GT(far.z, 250.0f);
}

TEST_F(RoadDrive, FortyKilometresNeverReachTheEndAndLayOnlyThePiecesMadeAtTheStart) {
    Build(MakeEndlessRoadPieces());
    const std::size_t objectsAtOpening = engine.world().objects().size();
    constexpr float kStep = 5.0f;
    constexpr int kSteps = 8000;
    const int madeAtOpening = road->piecesMade();
    std::map<int, int> laidByKind;
    int lastLaid = road->piecesLaid();
    for (int i = 0; i < kSteps; ++i) {
        const Vector3 from = marker->position();
        const Vector3 to = road->PointAhead(from, kStep);
        // Pieces join: a step along the centre line never jumps a gap or stalls at an end.
        ASSERT_NEAR(Vec3::Distance(from, to), kStep, 0.3f) << "step " << i;
        marker->SetPosition(to);
        engine.Step(0.02f);

        ASSERT_GE(road->livePieces() - 1 - road->targetPiece(), road->piecesAhead) << i;
        ASSERT_LE(road->targetPiece(), road->piecesBehind) << i;
        const RoadSpot spot = road->Locate(to);
        ASSERT_TRUE(spot.found);
        ASSERT_LT(std::abs(spot.lateral), 0.5f) << i;
        // The road swings at most 45 degrees off the way it started.
        ASSERT_GT(spot.forward.z, std::cos(45.5f * Mathf::Deg2Rad)) << i;

        const std::vector<int> live = road->liveKinds();
        // The pieces laid this step are the newest live ones.
        const int fresh = road->piecesLaid() - lastLaid;
        for (int k = static_cast<int>(live.size()) - fresh; k < static_cast<int>(live.size());
             ++k) {
            ++laidByKind[live[k]];
        }
        lastLaid = road->piecesLaid();
        for (std::size_t k = 1; k < live.size(); ++k) {
            const Role a = road->kinds[live[k - 1]].role;
            const Role b = road->kinds[live[k]].role;
            auto special = [](Role r) { return r == Role::Hill || r == Role::Junction; };
            ASSERT_FALSE(special(a) && special(b)) << i;
        }
    }
    EXPECT_GT(road->piecesLaid(), 600);
    // Every copy was made when the road opened.
    EXPECT_EQ(engine.world().objects().size(), objectsAtOpening);
    EXPECT_EQ(road->piecesMade(), madeAtOpening);
    EXPECT_EQ(laidByKind.size(), road->kinds.size()) << "every kind turns up";

    // Pieces waiting to be laid again are switched off.
    int waiting = 0;
    for (int c = 0; c < road->transform()->childCount(); ++c) {
        waiting += road->transform()->GetChild(c)->gameObject()->activeSelf() ? 0 : 1;
    }
    EXPECT_EQ(road->transform()->childCount(), road->piecesMade());
    EXPECT_EQ(waiting, road->piecesMade() - road->livePieces());

    // The open ground stays under the marker in whole steps; the hills follow it exactly.
    const Vector3 at = marker->position();
    const Vector3 g = ground->position();
    EXPECT_LE(std::abs(g.x - at.x), road->groundStep * 0.5f);
    EXPECT_LE(std::abs(g.z - at.z), road->groundStep * 0.5f);
    EXPECT_FLOAT_EQ(std::remainder(g.x, road->groundStep), 0.0f);
    EXPECT_FLOAT_EQ(std::remainder(g.z, road->groundStep), 0.0f);
    EXPECT_FLOAT_EQ(backdrop->position().x, at.x);
    EXPECT_FLOAT_EQ(backdrop->position().z, at.z);
}

}  // namespace
}  // namespace kerbside
