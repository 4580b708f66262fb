/*
 * Starts the game binary through the shell with different --weather values and judges it by its
 * exit status, the stored Weather value and its log. An accepted value must reach the store and
 * then the level, while a refused one must fail before the data folder exists. Folder names
 * contain the process id, so test processes running side by side do not share one.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/prefs/PlayerPrefs.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;

// Returns an empty string when the file cannot be opened, so a missing log shows up as a failed
// search in the checks.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// --weather W stores the weather before the gameplay scene opens, as the menu's buttons do,
// so the level shows it and a later start without the option keeps it.
TEST(WeatherOptionTest, TheOptionStoresTheWeatherTheLevelThenShows) {
    struct Case {
        std::optional<int> stored;  // left by an earlier run
        const char* option;
        int expected;
        const char* shown;
    };
    // Wherever an option is given, the stored value differs from the expected one, so a match
    // proves the option did it. The last row gives none and expects the stored 2 to survive.
    const Case cases[] = {
        {std::nullopt, "--weather 0", 0, "Weather: day"},
        {0, "--weather 1", 1, "Weather: night with rain"},
        {1, "--weather 2", 2, "Weather: snow"},
        {2, "--weather 0", 0, "Weather: day"},
        {2, "", 2, "Weather: snow"},
    };
    const fs::path dir =
        fs::temp_directory_path() / ("kerbside-weather-" + std::to_string(getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (c.stored) {
            PrefsStore prefs;
            prefs.Open(dir / "prefs.sqlite");
            prefs.SetInt("Weather", *c.stored);
            ASSERT_TRUE(prefs.Save());
        }
        const std::string command = std::string(KERBSIDE_BINARY) + " --headless --data-dir '" +
                                    dir.string() + "' --frames 5 --dt 0.016 --mode 1 --level 1 " +
                                    c.option + " > '" + dir.string() + ".out' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir.string() + ".out");
        {
            PrefsStore prefs;
            prefs.Open(dir / "prefs.sqlite");
            // The default of -1 keeps a value that was never written from passing as weather 0.
            EXPECT_EQ(prefs.GetInt("Weather", -1), c.expected);
        }
        const std::string log = ReadFile(dir / "kerbside.log");
        const auto scene = log.find("Scene 2 ");
        const auto shown = log.find(c.shown);
        ASSERT_NE(shown, std::string::npos) << log;
        // A missing scene line gives npos, the largest value, so this comparison fails then as
        // well.
        EXPECT_LT(scene, shown) << "applied when the level starts";
    }
    fs::remove_all(dir);
    fs::remove(dir.string() + ".out");
}

TEST(WeatherOptionTest, AWeatherOutsideTheThreeIsRefusedBeforeStarting) {
    const fs::path dir =
        fs::temp_directory_path() / ("kerbside-weather-bad-" + std::to_string(getpid()));
    // The folder must be absent beforehand, since its presence afterwards is taken as the sign
    // that the game started.
    fs::remove_all(dir);
    for (const char* value : {"3", "-1", "rain"}) {
        SCOPED_TRACE(value);
        const std::string command = std::string(KERBSIDE_BINARY) + " --headless --data-dir '" +
                                    dir.string() + "' --mode 0 --weather " + value +
                                    " > /dev/null 2>&1";
        EXPECT_NE(std::system(command.c_str()), 0);
        EXPECT_FALSE(fs::exists(dir)) << "the game did not start";
    }
}

}  // namespace
}  // namespace kerbside
