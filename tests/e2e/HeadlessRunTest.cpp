/*
 * Starts the built game binary as a child process and judges the run by its exit status and the
 * files it leaves behind: the prefs database, the log, the analytics lines and the captured
 * console output. RunGame goes through the shell and returns once the game has ended, so the files
 * can then be read without racing it. Runs within one test share the fixture's folder, which is
 * how progress carries from a first start to a second.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;

class HeadlessRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes running side by side out of one
        // another's data, and clearing the folder first makes the first start a fresh one even if
        // an old folder has the same name.
        dir = fs::temp_directory_path() /
              ("kerbside-e2e-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    int RunGame(int frames, const std::string& extra = "") {
        // Single quotes keep a temp path with spaces as one shell argument. The result is the raw
        // status from std::system, so callers compare it with 0 and nothing else.
        std::string command = std::string(KERBSIDE_BINARY) + " --headless --data-dir '" +
                              dir.string() + "' --frames " + std::to_string(frames) +
                              " --dt 0.016 " + extra + " > '" + (dir.string() + ".out") + "' 2>&1";
        fs::create_directories(dir);
        return std::system(command.c_str());
    }

    std::string ReadFile(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
};

TEST_F(HeadlessRunTest, FreshStartWritesFirstRunValuesAndOpensTheMenuAtEightSeconds) {
    // 700 frames of 0.016 s make 11.2 s of game time, enough to get past the eight-second mark.
    ASSERT_EQ(RunGame(700), 0) << ReadFile(dir.string() + ".out");

    PrefsStore prefs;
    prefs.Open(dir / "prefs.sqlite");
    EXPECT_EQ(prefs.GetString("Vehicle0"), "Unlocked");
    // The fallback of -1 tells a missing key from a stored 0, which matters for keys expected to
    // hold 0.
    EXPECT_EQ(prefs.GetInt("GameStarted", -1), 5);
    EXPECT_EQ(prefs.GetInt("Coins", -1), 1000);
    EXPECT_EQ(prefs.GetInt("CameFromScene", -1), 0);
    EXPECT_EQ(prefs.GetInt("ColorUnlocked_0", -1), 1);
    EXPECT_EQ(prefs.GetInt("Bus_5_Color_", -1), 0);
    EXPECT_EQ(prefs.GetInt("LevelsUnlocked_s", -1), 1);
    EXPECT_FALSE(prefs.HasKey("Mode"));
    EXPECT_FALSE(prefs.HasKey("SoundEnabled"));

    std::string log = ReadFile(dir / "kerbside.log");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        log, m, std::regex(R"(Scene 1 \(_MainMenu\) active at game time ([0-9.]+) s)")))
        << log;
    double at = std::stod(m[1]);
    // Step 500 lands on 500 * 0.016 = 8.0 s; the upper bound allows one more step plus a little
    // rounding.
    EXPECT_GE(at, 8.0);
    EXPECT_LE(at, 8.016 + 1e-3);
    // The second search starts one character past the first hit, which the regex above has already
    // guaranteed.
    EXPECT_EQ(log.find("Scene 1 ", log.find("Scene 1 ") + 1), std::string::npos)
        << "one line when the menu becomes active";

    std::ifstream analytics(dir / "analytics.jsonl");
    std::string line;
    bool sawVersion = false;
    while (std::getline(analytics, line)) {
        auto event = nlohmann::json::parse(line);
        sawVersion |= event["event"] == build::kVersion && event["params"].empty();
    }
    EXPECT_TRUE(sawVersion);
}

TEST_F(HeadlessRunTest, ARunOpeningOnALaterSceneDrawsAtTheDevicesPreset) {
    ASSERT_EQ(RunGame(5, "--scene 2 --memory-mb 1024"), 0) << ReadFile(dir.string() + ".out");
    const std::string log = ReadFile(dir / "kerbside.log");
    const auto quality = log.find("Quality level 0");
    ASSERT_NE(quality, std::string::npos) << log;
    EXPECT_LT(quality, log.find("Scene 2 ")) << "chosen before the scene is built";
    EXPECT_EQ(log.find("Quality level 5"), std::string::npos) << log;
}

TEST_F(HeadlessRunTest, SecondStartKeepsProgressAndResetsCameFromScene) {
    ASSERT_EQ(RunGame(5), 0);
    {
        // The block ends this store's life before the game opens the same file again.
        PrefsStore prefs;
        prefs.Open(dir / "prefs.sqlite");
        prefs.SetInt("Coins", 2222);
        prefs.SetInt("CheckPoint_LevelsUnlocked_s", 4);
        prefs.SetInt("ColorUnlocked_2", 1);
        prefs.SetInt("Bus_1_Color_", 2);
        // A value other than 0, so that the reset at the next start can be seen.
        prefs.SetInt("CameFromScene", 4);
        ASSERT_TRUE(prefs.Save());
    }
    ASSERT_EQ(RunGame(5), 0);
    PrefsStore prefs;
    prefs.Open(dir / "prefs.sqlite");
    EXPECT_EQ(prefs.GetInt("Coins"), 2222);
    EXPECT_EQ(prefs.GetInt("CheckPoint_LevelsUnlocked_s"), 4);
    EXPECT_EQ(prefs.GetInt("ColorUnlocked_2"), 1);
    EXPECT_EQ(prefs.GetInt("Bus_1_Color_"), 2);
    EXPECT_EQ(prefs.GetInt("CameFromScene", -1), 0);
}

TEST_F(HeadlessRunTest, DamagedStoreIsSetAsideAndTheGameStartsFresh) {
    fs::create_directories(dir);
    {
        std::ofstream out(dir / "prefs.sqlite", std::ios::binary);
        out << std::string(4096, '\x7f');
    }
    ASSERT_EQ(RunGame(5), 0);
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // With position 0, rfind matches just at the start of the name, and the comparison adds 1
        // or 0.
        aside += entry.path().filename().string().rfind("prefs.sqlite.damaged-", 0) == 0;
    }
    EXPECT_EQ(aside, 1);
    PrefsStore prefs;
    prefs.Open(dir / "prefs.sqlite");
    EXPECT_EQ(prefs.GetInt("Coins", -1), 1000);
    std::string out = ReadFile(dir.string() + ".out");
    EXPECT_NE(out.find("could not be read"), std::string::npos) << out;
}

}  // namespace
}  // namespace kerbside
