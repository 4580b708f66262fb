/*
 * Checks how a pedestrian follows a closed route at a steady pace, in two small scenes stepped by
 * hand at 0.1 s. The first holds it at a crossing through the signal and then times it round the
 * whole loop. The second compares a walker near the camera with one far off, which may move in
 * fewer, longer steps but must cover the same ground. At a speed of 1, seconds walked equal
 * distance covered, and the expected positions rest on that.
 */
#include <gtest/gtest.h>

#include <array>

#include "passengers/StreetWalker.h"
#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "signals/SemaphorePeopleMY.h"
#include "support/RunFor.h"

namespace kerbside {
namespace {

// A walker on a square loop whose first leg crosses a road at a crossing.
struct Fixture {
    StreetWalker* walker = nullptr;
    SemaphorePeopleMY* crossing = nullptr;
};

Fixture Build() {
    Fixture f;
    f.crossing = GameObject::Create("Crossing")->AddComponent<SemaphorePeopleMY>();
    GameObject* o = GameObject::Create("Pedestrian");
    f.walker = o->AddComponent<StreetWalker>();
    f.walker->speed = 1.0f;
    f.walker->route = {{{0.0f, 0.0f, 0.0f}, f.crossing},
                       {{0.0f, 0.0f, 10.0f}},
                       {{10.0f, 0.0f, 10.0f}},
                       {{10.0f, 0.0f, 0.0f}}};
    // The walker stands on point 0, so it heads for point 1; the crossing stored with point 0
    // guards the leg that leaves it.
    f.walker->next = 1;
    return f;
}

TEST(StreetWalker, WaitsAtTheKerbUntilPeopleMayCrossThenCrossesWhateverTheLampsDo) {
    Engine engine;
    Fixture f;
    // The pointers in f are filled when Boot builds the scene, so they are null until then.
    engine.scenes().AddScene({"street", [&] { f = Build(); }});
    engine.Boot(0);
    Transform* t = f.walker->transform();
    RunFor(engine, 3.0f, 0.1f);
    EXPECT_TRUE(f.walker->waiting());
    EXPECT_FLOAT_EQ(glm::length(t->position()), 0.0f);
    f.crossing->PEOPLE_CAN(true);
    RunFor(engine, 2.0f, 0.1f);
    f.crossing->PEOPLE_CAN(false);
    RunFor(engine, 3.0f, 0.1f);
    EXPECT_FALSE(f.walker->waiting()) << "half way over, it walks on";
    // Two seconds on green and three after it make 5 of the 10 units across.
    EXPECT_NEAR(t->position().z, 5.0f, 0.2f);
    EXPECT_NEAR(t->forward().z, 1.0f, 1e-3f) << "facing the way it walks";
    // Round the loop on the pavement, then held at the kerb again.
    RunFor(engine, 36.0f, 0.1f);
    // Five units of the crossing and three sides of 10 take 35 s of the 36; the last second is
    // spent waiting at the kerb.
    EXPECT_NEAR(glm::length(t->position()), 0.0f, 1e-3f);
    EXPECT_TRUE(f.walker->waiting());
    EXPECT_EQ(f.walker->next, 1);
}

// Far from the camera a walker steps every few frames, with the time those frames took, so it
// keeps the pace of one walking near it.
TEST(StreetWalker, FarFromTheCameraStepsLessOftenAtTheSamePace) {
    Engine engine;
    std::array<StreetWalker*, 2> walkers{};
    engine.scenes().AddScene({"street", [&] {
                                  GameObject::Create("Camera")->AddComponent<Camera>();
                                  for (int i = 0; i < 2; ++i) {
                                      const float x = i == 0 ? 3.0f : 500.0f;
                                      GameObject* o = GameObject::Create("Pedestrian");
                                      o->transform()->SetPosition({x, 0.0f, 0.0f});
                                      walkers[i] = o->AddComponent<StreetWalker>();
                                      walkers[i]->speed = 1.0f;
                                      walkers[i]->route = {{{x, 0.0f, 0.0f}}, {{x, 0.0f, 100.0f}}};
                                      walkers[i]->next = 1;
                                  }
                              }});
    engine.Boot(0);
    int farSteps = 0;
    float lastFar = 0.0f;
    for (int frame = 0; frame < 40; ++frame) {
        engine.Step(0.1f);
        const float z = walkers[1]->transform()->position().z;
        // Counts the frames in which the far walker moved, as the comparison adds 1 or 0.
        farSteps += z != lastFar;
        lastFar = z;
    }
    const float nearZ = walkers[0]->transform()->position().z;
    EXPECT_NEAR(nearZ, 4.0f, 0.15f);
    // Forty frames at one step in four make 10, with one to spare.
    EXPECT_LE(farSteps, 11);
    // The far walker may trail by the time it has not yet used: up to four frames, or 0.4, plus a
    // little slack.
    EXPECT_GT(lastFar, nearZ - 0.45f) << "no time lost between steps";
    EXPECT_LE(lastFar, nearZ);
    EXPECT_NEAR(walkers[1]->transform()->forward().z, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace kerbside
