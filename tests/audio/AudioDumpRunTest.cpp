/*
 * Runs the built game as a separate process, then checks the rate, length and loudness of the
 * sound file it leaves.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/audio/WavFile.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;

// The game run headless with --audio-dump writes what it plays: from the first frame the
// start-up scene's audio manager plays the music.
TEST(AudioDumpRun, HeadlessGameMixesItsMusicIntoTheFile) {
    const fs::path dir =
        fs::temp_directory_path() / ("kerbside-audio-dump-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path wav = dir / "run.wav";
    // 120 frames of 1/60 s make the 2.0 s of sound expected below.
    const std::string command = std::string(KERBSIDE_BINARY) + " --headless --data-dir '" +
                                dir.string() + "' --frames 120 --dt 0.0166666667 --audio-dump '" +
                                wav.string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const testing::Wav dump = testing::ReadWav(wav);
    // The samples are in memory by now, so the directory can go before a failed check ends the
    // test.
    fs::remove_all(dir);
    ASSERT_EQ(dump.rate, 44100);
    EXPECT_NEAR(dump.samples.size() / 44100.0, 2.0, 0.01);
    double sum = 0.0;
    for (float s : dump.samples) {
        sum += double(s) * s;
    }
    // Mean square in decibels: a steady 0.1 gives 0.01, or -20 dB. The tiny term keeps the
    // logarithm finite for pure silence.
    const double rmsDb = 10.0 * std::log10(sum / dump.samples.size() + 1e-20);
    EXPECT_GT(rmsDb, -40.0) << "the music should be heard";
    EXPECT_LT(rmsDb, -6.0);
}

}  // namespace
}  // namespace kerbside
