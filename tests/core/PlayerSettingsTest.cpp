/*
 * Checks how player settings pass between a PrefsStore and the PlayerSettings struct, and how the
 * quality preset reaches the engine. One table stores a single value at a time and reads the whole
 * struct back, a round trip writes and rereads the fields, and the last test boots the start-up
 * scene for each preset and memory size. That last test changes process-wide settings, which its
 * fixture puts back.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "content/BuildList.h"
#include "core/GameMode.h"
#include "core/Load_Scene.h"
#include "core/PlayerSettings.h"
#include "core/PrefKeys.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"

namespace kerbside {
namespace {

using Stored = std::variant<int, float, std::string>;

// The kind held by the variant picks the setter, so a case can put text or a fraction under a key
// that should hold a whole number.
void Store(PrefsStore& store, const char* key, const Stored& value) {
    if (const int* i = std::get_if<int>(&value)) {
        store.SetInt(key, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        store.SetFloat(key, *f);
    } else {
        store.SetString(key, std::get<std::string>(value));
    }
}

// Each stored value and what the setting reads as; a bad one reads as the default.
TEST(PlayerSettings, StoredValuesOutOfRangeOrOfTheWrongKindReadAsTheDefault) {
    struct Case {
        const char* key;
        Stored stored;
        int expected;  // of the field the key holds
    };
    // Limits are tested from both sides: a render scale of 50 is kept while 49 reads as 100, and a
    // paddle sensitivity of 200 is kept while 201 reads as 100. Bad values are not clamped or
    // rounded, so 250 and 40.5 both give the default volume of 100. Defaults differ by key: a bad
    // VSync reads as on, a bad Fullscreen as off.
    const Case cases[] = {
        {keys::MusicVolume, 0, 0},
        {keys::MusicVolume, 100, 100},
        {keys::MusicVolume, 101, 100},
        {keys::MusicVolume, -1, 100},
        {keys::MusicVolume, std::string("loud"), 100},
        {keys::MusicVolume, 40.5f, 100},
        {keys::EffectsVolume, 35, 35},
        {keys::EffectsVolume, 250, 100},
        {keys::QualityPreset, 2, 2},
        {keys::QualityPreset, 3, 0},
        {keys::QualityPreset, -2, 0},
        {keys::Fullscreen, 1, 1},
        {keys::Fullscreen, 2, 0},
        {keys::VSync, 0, 0},
        {keys::VSync, 7, 1},
        {keys::RenderScale, 50, 50},
        {keys::RenderScale, 49, 100},
        {keys::RenderScale, 101, 100},
        {keys::ShowFrameRate, 1, 1},
        {keys::ShowFrameRate, -1, 0},
        {keys::PaddleSensitivity, 200, 200},
        {keys::PaddleSensitivity, 201, 100},
        {keys::TiltSensitivity, 50, 50},
        {keys::TiltSensitivity, 0, 100},
        {keys::TiltSensitivity, std::string("fast"), 100},
    };
    for (const Case& c : cases) {
        PrefsStore store;
        Store(store, c.key, c.stored);
        const PlayerSettings s = ReadPlayerSettings(store);
        const std::string key = c.key;
        // The key is a std::string so that == compares the text and not two pointers. The last
        // branch takes whatever is left, which is ShowFrameRate today; a new key in the table
        // needs its own branch or it would be checked against that field.
        const int got = key == keys::MusicVolume         ? s.musicVolume
                        : key == keys::EffectsVolume     ? s.effectsVolume
                        : key == keys::QualityPreset     ? static_cast<int>(s.quality)
                        : key == keys::Fullscreen        ? s.fullscreen
                        : key == keys::VSync             ? s.vsync
                        : key == keys::RenderScale       ? s.renderScale
                        : key == keys::PaddleSensitivity ? s.paddleSensitivity
                        : key == keys::TiltSensitivity   ? s.tiltSensitivity
                                                         : s.showFrameRate;
        EXPECT_EQ(got, c.expected) << key;
        EXPECT_TRUE(store.HasKey(c.key)) << "a bad stored value is left as it is";
    }
}

TEST(PlayerSettings, WrittenSettingsReadBackAndAnEmptyStoreGivesTheDefaults) {
    PrefsStore store;
    const PlayerSettings defaults = ReadPlayerSettings(store);
    EXPECT_EQ(defaults.musicVolume, 100);
    EXPECT_EQ(defaults.quality, QualityPreset::Auto);
    EXPECT_TRUE(defaults.vsync);
    EXPECT_FALSE(store.HasKey(keys::MusicVolume)) << "reading writes nothing";

    // Each saved field gets a value other than its default, so one that was not written or not
    // read back would fail below.
    PlayerSettings s;
    s.musicVolume = 0;
    s.effectsVolume = 65;
    s.quality = QualityPreset::Low;
    s.fullscreen = true;
    s.vsync = false;
    s.renderScale = 75;
    s.showFrameRate = true;
    s.paddleSensitivity = 150;
    s.tiltSensitivity = 60;
    s.fullscreenThisRun = false;  // --windowed
    WritePlayerSettings(store, s);
    const PlayerSettings back = ReadPlayerSettings(store);
    EXPECT_EQ(back.musicVolume, 0);
    EXPECT_EQ(back.effectsVolume, 65);
    EXPECT_EQ(back.quality, QualityPreset::Low);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_FALSE(back.vsync);
    EXPECT_EQ(back.renderScale, 75);
    EXPECT_TRUE(back.showFrameRate);
    EXPECT_EQ(back.paddleSensitivity, 150);
    EXPECT_EQ(back.tiltSensitivity, 60);
    EXPECT_TRUE(back.fullscreen) << "a run's --windowed is not saved";
    EXPECT_FALSE(back.fullscreenThisRun.has_value());
    // The run's override wins over the saved choice: fullscreen is true here, yet fullscreenNow()
    // is false.
    EXPECT_FALSE(s.fullscreenNow());
}

// The memory override and CurrentSettings() outlive a single test, so both are put back to keep a
// forced preset or memory size out of the tests that follow.
class QualityPresetTest : public ::testing::Test {
protected:
    void TearDown() override {
        SystemInfo::OverrideMemorySize(-1);
        CurrentSettings() = PlayerSettings{};
    }
};

// Auto is the start-up scene's memory rule; Low and High hold on any device.
TEST_F(QualityPresetTest, AutoFollowsTheMemoryRuleAndTheStartupSceneUsesThePreset) {
    struct Case {
        QualityPreset preset;
        int memoryMb;
        int level;
    };
    // The memory limit itself counts as enough: exactly kHighQualityMemoryMb gives level 5 and one
    // megabyte less gives 0. Low with 16000 MB and High with 512 MB show that a fixed preset
    // ignores memory.
    const Case cases[] = {
        {QualityPreset::Auto, Load_Scene::kHighQualityMemoryMb, 5},
        {QualityPreset::Auto, Load_Scene::kHighQualityMemoryMb - 1, 0},
        {QualityPreset::Low, 16000, 0},
        {QualityPreset::High, 512, 5},
    };
    for (const Case& c : cases) {
        SystemInfo::OverrideMemorySize(c.memoryMb);
        EXPECT_EQ(QualityLevelFor(c.preset), c.level);
        CurrentSettings().quality = c.preset;
        // The preset and memory size must be set before the boot, as the start-up scene picks the
        // level from them.
        Engine engine;
        RegisterScenes(engine.scenes());
        // No case expects -1, so a scene that failed to set the level could not pass on a value
        // left by the case before.
        QualitySettings::SetQualityLevel(-1);
        engine.Boot(scenes::Startup);
        engine.Step(0.016f);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level)
            << "preset " << static_cast<int>(c.preset) << ", " << c.memoryMb << " MB";
    }
}

}  // namespace
}  // namespace kerbside
