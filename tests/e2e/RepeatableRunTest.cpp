#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/RunState.h"
#include "core/Random.h"
#include "support/LevelScene.h"

namespace kerbside {
namespace {

using test::LevelScene;

constexpr int kSampleSteps = 50;

// A pick-and-drop level played by the hands-free driver from a seeded generator to its end
// panel, its state taken every second: stations with their cameras, walking passengers, traffic
// on its wheels near the bus and in view, moved along its lanes elsewhere.
std::vector<RunState> Play(int level) {
    Random::InitState(5489u);
    LevelScene scene(1, level, true);
    GamePlay& g = scene.Open();
    std::vector<RunState> states;
    int steps = 0;
    scene.RunUntil([&] { return g.OutcomeShown(); }, 400.0f,
                   [&] {
                       if (++steps % kSampleSteps == 0) {
                           states.push_back(CurrentRunState(scene.engine));
                       }
                   });
    states.push_back(CurrentRunState(scene.engine));
    return states;
}

TEST(RepeatableRun, ALevelPlayedTwiceGoesTheSameWayAtEveryStep) {
    const std::vector<RunState> first = Play(1);
    const std::vector<RunState> second = Play(1);
    for (std::size_t i = 0; i < std::min(first.size(), second.size()); ++i) {
        ASSERT_TRUE(first[i] == second[i])
            << "the runs part by step " << (i + 1) * kSampleSteps << ":\n  " << first[i].ToString()
            << "\n  " << second[i].ToString();
    }
    EXPECT_EQ(first.size(), second.size()) << "one run ended sooner";
}

}  // namespace
}  // namespace kerbside
