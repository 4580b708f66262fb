/*
 * Runs the game binary without a display on recorded or hand-written input and judges it by its
 * log, its exit status and the sound it dumps. A recording is a text file with a header line and
 * one line per step of 0.02 seconds; the tests write such files, pass them with --replay, and read
 * the bus's final position out of the log. The remaining tests record a run and feed in files that
 * must stop the start-up. Each test works in its own temporary folder, which is removed at the
 * end.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "content/city/CityData.h"
#include "content/city/CityScene.h"
#include "level/InputRecorder.h"
#include "platform/audio/WavFile.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;

// A minute of driving in the city: pull away, steer with the paddles, the wheel and
// the tilt, brake, reverse, press the buttons that act once.
InputRecording ScriptedMinute() {
    InputRecording rec;
    rec.bus = 0;
    rec.control = 0;
    // 3000 steps of 0.02 seconds make the minute. Step numbers below convert the same way: step 50
    // is at 1 second, step 2150 at 43.
    for (int i = 0; i < 3000; ++i) {
        InputStep s;
        const float t = i * 0.02f;
        s.accelerate = t < 12.0f || (t > 20.0f && t < 34.0f) || (t > 44.0f && t < 52.0f);
        s.brake = (t >= 16.0f && t < 19.0f) || (t >= 38.0f && t < 43.0f) || t >= 55.0f;
        s.right = t > 6.0f && t < 9.0f;
        s.left = t > 24.0f && t < 26.5f;
        s.devices.up = t > 12.0f && t < 14.0f;
        // The sine swings the wheel to both sides, within 200 either way, during seconds 28 to 32.
        s.devices.wheelAngle = t > 28.0f && t < 32.0f ? 200.0f * std::sin(t) : 0.0f;
        s.devices.tiltX = t > 46.0f && t < 50.0f ? -0.12f : 0.0f;
        if (i == 50) {
            s.actions.emplace_back(InputAction::ChangeCamera, 0);
            s.actions.emplace_back(InputAction::ToggleHeadLights, 0);
        }
        if (i == 300) {
            s.actions.emplace_back(InputAction::ToggleLeftIndicator, 0);
        }
        // Step 1400 is second 28, so the controls change just as the wheel input begins.
        if (i == 1400) {
            s.actions.emplace_back(InputAction::ChangeControls, 1);
        }
        // The brake has been held from second 38 to 43, which brings the bus to rest before the
        // direction changes. The next throttle stretch, from second 44, is therefore driven in
        // reverse, and the controls are switched ahead of the tilt input at second 46.
        if (i == 2150) {
            s.actions.emplace_back(InputAction::ChangeDirection, 0);  // stopped: reverse
            s.actions.emplace_back(InputAction::ChangeControls, 2);
            s.actions.emplace_back(InputAction::HornOn, 0);
        }
        if (i == 2200) {
            s.actions.emplace_back(InputAction::HornOff, 0);
        }
        rec.steps.push_back(std::move(s));
    }
    return rec;
}

class DriveReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run side by side out of each other's
        // files.
        dir = fs::temp_directory_path() /
              ("kerbside-replay-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game headless and returns its log.
    std::string Run(const std::string& arguments, int frames, int* status = nullptr) {
        // Output goes to a file because std::system returns only a status. That status is passed
        // on as it came, so callers compare it with 0 and do not read it as an exit code. Runs
        // within one test share the same data folder.
        const fs::path out = dir / "run.out";
        const std::string command =
            std::string(KERBSIDE_BINARY) + " --headless --scene 2 --dt 0.02" + " --data-dir '" +
            (dir / "data").string() + "' --frames " + std::to_string(frames) + " " + arguments +
            " > '" + out.string() + "' 2>&1";
        const int rc = std::system(command.c_str());
        if (status) {
            *status = rc;
        }
        std::ifstream in(out);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Finds the line the game logs when a replay ends and takes the step count and the position
    // from it. Without that line the result is false and p and steps are left untouched.
    static bool BusAt(const std::string& log, Vector3& p, int& steps) {
        std::smatch m;
        const std::regex line("Replay ended after (\\d+) steps: bus at (\\S+) (\\S+) (\\S+)");
        if (!std::regex_search(log, m, line)) {
            return false;
        }
        steps = std::stoi(m[1]);
        p = {std::stof(m[2]), std::stof(m[3]), std::stof(m[4])};
        return true;
    }

    fs::path dir;
};

TEST_F(DriveReplayTest, AReplayedMinuteEndsAtTheSamePlaceEveryTime) {
    const fs::path script = dir / "minute.txt";
    {
        const InputRecording rec = ScriptedMinute();
        std::ofstream out(script);
        out << "kerbside-input 1 " << rec.bus << ' ' << rec.control << '\n';
        for (const InputStep& s : rec.steps) {
            out << InputRecording::FormatStep(s) << '\n';
        }
    }
    Vector3 first;
    Vector3 second;
    int steps = 0;
    // Ten frames more than the script has steps, so the replay runs out and logs its last line
    // before the game stops.
    const std::string a = Run("--replay '" + script.string() + "'", 3010);
    ASSERT_TRUE(BusAt(a, first, steps)) << a;
    EXPECT_GE(steps, 3000);
    const std::string b = Run("--replay '" + script.string() + "'", 3010);
    ASSERT_TRUE(BusAt(b, second, steps)) << b;
    EXPECT_LT(Vec3::Distance(first, second), 0.001f)
        << first.x << " " << first.z << " vs " << second.x << " " << second.z;
    // The drive went somewhere: the bus left its spawn point.
    std::string error;
    const auto city = LoadCity(fs::path(KERBSIDE_SOURCE_DIR) / "data" / "city.json", error);
    ASSERT_TRUE(city) << error;
    // A bus that never moved would also end at the same place twice, so the end point must lie
    // more than 30 from the spawn.
    EXPECT_GT(Vec3::Distance(first, LayOutCity(*city).spawnPosition), 30.0f);
}

// The loudest stretch of an ordinary drive: reversing with the beeper, then pulling away
// under full throttle, coasting and cruising with the indicator ticking.
TEST_F(DriveReplayTest, TheDumpOfADriveThatReversesAndIndicatesNeverClips) {
    const fs::path script = dir / "loud.txt";
    {
        std::ofstream out(script);
        out << "kerbside-input 1 0 0\n";
        // 1300 steps are 26 seconds: reverse under throttle from step 50, brake from 200, forward
        // from 270, coast from 650 and throttle again from 900.
        for (int i = 0; i < 1300; ++i) {
            const bool accelerate = (i >= 50 && i < 200) || (i >= 270 && i < 650) || i >= 900;
            const bool brake = i >= 200 && i < 260;
            // The first two digits are throttle and brake, and actions follow by name at the end.
            // Step 50 becomes "1000 0000 0 0 ChangeDirection".
            out << (accelerate ? '1' : '0') << (brake ? '1' : '0') << "00 0000 0 0";
            // The second change comes at step 260, right after 60 steps of braking and ten steps
            // before the throttle opens again.
            if (i == 50 || i == 260) {
                out << " ChangeDirection";
            }
            // The same toggle switches the indicator on at step 950 and off at 1150, so it ticks
            // for 4 seconds.
            if (i == 950 || i == 1150) {
                out << " ToggleLeftIndicator";
            }
            out << '\n';
        }
    }
    const fs::path wav = dir / "drive.wav";
    int status = 0;
    Run("--replay '" + script.string() + "' --audio-dump '" + wav.string() + "'", 1310, &status);
    ASSERT_EQ(status, 0);
    const testing::Wav dump = testing::ReadWav(wav);
    // 1310 frames of 0.02 seconds make 26.2 seconds of sound, so the dump must cover the whole
    // run.
    ASSERT_NEAR(dump.samples.size() / double(dump.rate), 26.2, 0.1);
    int clipped = 0;
    double sum = 0.0;
    for (float s : dump.samples) {
        // Samples within 0.001 of full scale count as clipped, on either side of zero.
        clipped += std::abs(s) >= 0.999f ? 1 : 0;
        sum += double(s) * s;
    }
    EXPECT_EQ(clipped, 0);
    // The mean of the squared samples in decibels: -20 stands for a mean square of 0.01, or an
    // average level of 0.1. A silent dump would pass the clipping check, so this one rules it out.
    EXPECT_GT(10.0 * std::log10(sum / dump.samples.size()), -20.0) << "the drive is heard";
}

TEST_F(DriveReplayTest, ARecordingReplaysAndABadOneStopsWithItsLine) {
    const fs::path recording = dir / "rec.txt";
    int status = 0;
    Run("--record '" + recording.string() + "'", 120, &status);
    ASSERT_EQ(status, 0);
    std::string error;
    auto rec = InputRecording::Load(recording, error);
    ASSERT_TRUE(rec) << error;
    // A few frames may pass without a recorded step, so 110 out of 120 is enough.
    EXPECT_GE(rec->steps.size(), 110u);
    Vector3 p;
    int steps = 0;
    // 130 frames outlast the recording made in 120, so the replay reaches its end and logs the
    // position.
    EXPECT_TRUE(BusAt(Run("--replay '" + recording.string() + "'", 130), p, steps));

    {
        std::ofstream bad(dir / "bad.txt");
        bad << "kerbside-input 1 0 0\n1000 0000 0 0\n10x0 0000 0 0\n";
    }
    const std::string log = Run("--replay '" + (dir / "bad.txt").string() + "'", 10, &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(log.find("bad.txt:3: held buttons"), std::string::npos) << log;
}

// Like --bus 99: a recording made with a bus the list does not have stops start-up with one
// line naming the file, before any scene is built.
TEST_F(DriveReplayTest, ARecordingWithABusOutsideTheListStopsNamingTheFile) {
    {
        std::ofstream out(dir / "bus9.txt");
        // The number after the 1 in the header is the bus. The step line is valid, which leaves
        // the bus as the only reason to stop.
        out << "kerbside-input 1 9 0\n1000 0000 0 0\n";
    }
    int status = 0;
    const std::string log = Run("--replay '" + (dir / "bus9.txt").string() + "'", 10, &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(log.find("bus9.txt:1: bus 9 is not in the bus list (0 to 5)"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("Scene 2"), std::string::npos) << "the game went on starting";
}

// A recording that cannot be written or read stops start-up with one line, before any scene.
TEST_F(DriveReplayTest, ARecordingPathThatCannotBeUsedStopsStartUpNamingIt) {
    {
        std::ofstream huge(dir / "huge.txt");
        huge << "kerbside-input 1 0 0\n";
    }
    // 64 shifted left by 20 is 67108864 bytes, the full 64 MB; one more gives the 67108865 in the
    // expected message.
    fs::resize_file(dir / "huge.txt", (64u << 20) + 1);  // sparse: costs no disk
    fs::create_directories(dir / "folder.txt");
    struct Case {
        std::string arguments;
        std::string message;
    };
    // Both ways of using a path are covered: recording into a missing folder or onto a folder, and
    // replaying a folder or a file one byte over the limit.
    const Case cases[] = {
        {"--record '" + (dir / "missing" / "rec.txt").string() + "'",
         "rec.txt: cannot be written: No such file or directory"},
        {"--record '" + (dir / "folder.txt").string() + "'",
         "folder.txt: is a folder; --record needs a file to write"},
        {"--replay '" + (dir / "folder.txt").string() + "'",
         "folder.txt: is a folder, not a recording"},
        {"--replay '" + (dir / "huge.txt").string() + "'",
         "huge.txt: 67108865 bytes is too large for a recording (at most 64 MB)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        int status = 0;
        const std::string log = Run(c.arguments, 10, &status);
        EXPECT_NE(status, 0);
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_EQ(log.find("Scene 2"), std::string::npos) << "the game went on starting";
    }
}

}  // namespace
}  // namespace kerbside
