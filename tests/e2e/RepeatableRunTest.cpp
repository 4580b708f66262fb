#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/RunState.h"
#include "core/Random.h"
#include "platform/services/Application.h"
#include "support/LevelScene.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;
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
    const std::vector<RunState> first = Play(2);
    const std::vector<RunState> second = Play(2);
    for (std::size_t i = 0; i < std::min(first.size(), second.size()); ++i) {
        ASSERT_TRUE(first[i] == second[i])
            << "the runs part by step " << (i + 1) * kSampleSteps << ":\n  " << first[i].ToString()
            << "\n  " << second[i].ToString();
    }
    EXPECT_EQ(first.size(), second.size()) << "one run ended sooner";
}

// The first minute of a level in a window of `width` by `height`, its state taken every second.
std::vector<RunState> FirstMinute(int width, int height) {
    Random::InitState(5489u);
    Screen::SetSize(width, height);
    LevelScene scene(1, 2, true);
    scene.Open();
    std::vector<RunState> states;
    for (int second = 0; second < 60; ++second) {
        scene.Run(1.0f);
        states.push_back(CurrentRunState(scene.engine));
    }
    Screen::SetSize(1920, 1080);
    return states;
}

// Which traffic runs on its wheels never depends on the window's shape, so a drive recorded in a
// window plays the same headless. What is laid out on the screen moves with it; the bodies,
// draws and traffic do not.
TEST(RepeatableRun, ALevelGoesTheSameWayInAWideAndASquareWindow) {
    const std::vector<RunState> wide = FirstMinute(2400, 1000);
    const std::vector<RunState> square = FirstMinute(1000, 1000);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const RunState& a = wide[i];
        const RunState& b = square[i];
        ASSERT_TRUE(a.bodies == b.bodies && a.contacts == b.contacts && a.random == b.random &&
                    a.traffic == b.traffic)
            << "the runs part by second " << i + 1 << ":\n  " << a.ToString() << "\n  "
            << b.ToString();
    }
}

// The game's --state-hash lines of one run, each from a fresh folder.
std::vector<std::string> StateLines(const std::string& arguments) {
    const fs::path dir =
        fs::temp_directory_path() / ("kerbside-repeat-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const std::string command = std::string(KERBSIDE_BINARY) + " --headless --data-dir '" +
                                dir.string() + "' " + arguments + " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    std::vector<std::string> lines;
    if (!out) {
        return lines;
    }
    char buf[512];
    while (std::fgets(buf, sizeof buf, out)) {
        const std::string line = buf;
        if (const auto at = line.find("State at frame "); at != std::string::npos) {
            lines.push_back(line.substr(at));
        }
    }
    pclose(out);
    fs::remove_all(dir);
    return lines;
}

// Two processes, each with its own addresses, heap and threads, past the first station.
TEST(RepeatableRun, TwoRunsOfTheGameLogTheSameStateLines) {
    const std::string arguments =
        "--mode 1 --level 6 --autodrive --ads none --dt 0.02 --frames 2000 --state-hash 100";
    const std::vector<std::string> first = StateLines(arguments);
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first.front().rfind("State at frame 100: bodies ", 0), 0u) << first.front();
    EXPECT_EQ(StateLines(arguments), first);
}

}  // namespace
}  // namespace kerbside
