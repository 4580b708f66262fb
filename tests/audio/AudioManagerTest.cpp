/*
 * Checks how AudioManager starts, gates and balances the game's sounds, and that one manager
 * survives scene changes. Most tests boot an Engine with small scenes that create the manager,
 * step once so it starts, then call its methods and read the state of its sources. Stored
 * preferences must be written before the boot, as the manager takes its effects switch from them
 * when it starts. Tests that go through several settings build a new Engine for each, so neither
 * preferences nor sounds carry over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "audio/AudioManager.h"
#include "content/AudioManagerPrefab.h"
#include "content/BuildList.h"
#include "core/PrefKeys.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class AudioManagerTest : public ::testing::Test {
protected:
    // Scene 0 and scene 1 each hold an audio manager, as every scene that may open first does.
    void Boot(std::optional<int> gameMusic = std::nullopt,
              std::optional<int> gameFx = std::nullopt) {
        // An empty optional leaves the key unwritten, which the manager treats differently from a
        // stored 0.
        if (gameMusic) {
            engine.prefs().SetInt(keys::GameMusic, *gameMusic);
        }
        if (gameFx) {
            engine.prefs().SetInt(keys::GameFX, *gameFx);
        }
        engine.scenes().AddScene({"first", [] { CreateAudioManager(); }});
        engine.scenes().AddScene({"second", [] { CreateAudioManager(); }});
        engine.Boot(0);
        // The manager is picked up after one step, once the scene's objects have had a frame to
        // start.
        engine.Step(kDt);
        manager = AudioManager::instance;
        ASSERT_NE(manager, nullptr);
    }

    // Stays unbooted unless a test calls Boot; the tests with several cases use engines of their
    // own.
    Engine engine;
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, EffectsSwitchComesFromTheStoredValues) {
    struct Case {
        std::optional<int> gameMusic, gameFx;
        int expected;
    };
    // An absent value means the key is never written. The last row shows that the stored number is
    // taken as it is: 3 stays 3 instead of becoming 1.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 1},
        {std::nullopt, 0, 1},  // "GameFX" counts only when "GameMusic" exists
        {1, 0, 0},
        {0, 0, 0},
        {1, std::nullopt, 1},
        {1, 3, 3},
    };
    for (const Case& c : cases) {
        // A key stored by one case must not exist in the next, since the rows with absent keys
        // depend on that.
        Engine local;
        if (c.gameMusic) {
            local.prefs().SetInt(keys::GameMusic, *c.gameMusic);
        }
        if (c.gameFx) {
            local.prefs().SetInt(keys::GameFX, *c.gameFx);
        }
        local.scenes().AddScene({"only", [] { CreateAudioManager(); }});
        local.Boot(0);
        local.Step(kDt);
        ASSERT_NE(AudioManager::instance, nullptr);
        EXPECT_EQ(AudioManager::instance->FXVolume, c.expected)
            << "GameMusic " << c.gameMusic.value_or(-1) << ", GameFX " << c.gameFx.value_or(-1);
    }
    EXPECT_EQ(AudioManager::instance, nullptr);  // gone with its engine
}

TEST_F(AudioManagerTest, EveryFieldHasASourceWithAClipAndMusicStartsAtHalfVolume) {
    Boot();
    AudioManager& m = *manager;
    // The list is kept by hand, so a source added to the manager is checked here once it is added
    // to the list too.
    for (AudioSource* s :
         {m.Music, m.EngineSound, m.EngineInternalSound, m.Ambient, m.InternalAmbient, m.BrakeSound,
          m.CollisionSound, m.HornSound, m.IndicatorSound, m.Reverse, m.gearShift, m.GasFill,
          m.BusStop, m.Footsteps, m.DoorOpen, m.PressureRelease, m.ButtonClick, m.blockClick,
          m.shufflingCards}) {
        ASSERT_NE(s, nullptr);
        EXPECT_NE(s->clip, nullptr) << s->name();
    }
    // Nothing in the test asked for music: the manager began it by itself during the boot.
    EXPECT_TRUE(m.Music->isPlaying());
    EXPECT_FLOAT_EQ(m.Music->volume, 0.5f);
    EXPECT_TRUE(m.Music->loop);
    EXPECT_TRUE(m.EngineSound->loop);
    EXPECT_FALSE(m.EngineSound->isPlaying());
}

// One row of the gating table: a call that should start a sound, and the source it should start.
// The source is a pointer to member, so the table can be built before any manager exists.
struct GatedCase {
    const char* name;
    std::function<void(AudioManager&)> start;
    AudioSource* AudioManager::*source;
};

// Each effect sound starts only with effects on; the horn and the music always do.
TEST_F(AudioManagerTest, EffectSoundsAreGatedHornAndMusicAreNot) {
    const GatedCase gated[] = {
        {"Engine", [](AudioManager& m) { m.Engine(true); }, &AudioManager::EngineSound},
        {"EngineInternal", [](AudioManager& m) { m.EngineInternal(true); },
         &AudioManager::EngineInternalSound},
        {"ToggleAmbient", [](AudioManager& m) { m.ToggleAmbient(true); }, &AudioManager::Ambient},
        {"ToggleAmbientInternal", [](AudioManager& m) { m.ToggleAmbientInternal(true); },
         &AudioManager::InternalAmbient},
        {"ToggleBrakeSound", [](AudioManager& m) { m.ToggleBrakeSound(true); },
         &AudioManager::BrakeSound},
        {"ToggleReverseSound", [](AudioManager& m) { m.ToggleReverseSound(true); },
         &AudioManager::Reverse},
        {"ToggleIndicatorSound", [](AudioManager& m) { m.ToggleIndicatorSound(true); },
         &AudioManager::IndicatorSound},
        {"ToggleFuelSound", [](AudioManager& m) { m.ToggleFuelSound(true); },
         &AudioManager::GasFill},
        {"ToggleFootSteps", [](AudioManager& m) { m.ToggleFootSteps(true); },
         &AudioManager::Footsteps},
        {"Toggleshufflecard", [](AudioManager& m) { m.Toggleshufflecard(true); },
         &AudioManager::shufflingCards},
        {"Accident", [](AudioManager& m) { m.Accident(); }, &AudioManager::CollisionSound},
        {"PlayGearShift", [](AudioManager& m) { m.PlayGearShift(); }, &AudioManager::gearShift},
        {"BusStationSound", [](AudioManager& m) { m.BusStationSound(); }, &AudioManager::BusStop},
        {"PlayDoorOpen", [](AudioManager& m) { m.PlayDoorOpen(); }, &AudioManager::DoorOpen},
        {"PlayPressureRelease", [](AudioManager& m) { m.PlayPressureRelease(); },
         &AudioManager::PressureRelease},
        {"PlayButtonClick", [](AudioManager& m) { m.PlayButtonClick(); },
         &AudioManager::ButtonClick},
        {"PlayBlockClick", [](AudioManager& m) { m.PlayBlockClick(); }, &AudioManager::blockClick},
    };
    // The music key has to be stored as well, because without it the 0 for effects would be
    // ignored and the switch would stay at 1.
    Boot(1, 0);
    ASSERT_EQ(manager->FXVolume, 0);
    for (const GatedCase& c : gated) {
        c.start(*manager);
        EXPECT_FALSE((manager->*c.source)->isPlaying()) << c.name << " with effects off";
    }
    // FXVolume is still 0 here, so the horn starting shows that it ignores the switch.
    manager->ToggleHorn(true);
    EXPECT_TRUE(manager->HornSound->isPlaying());
    // Music already plays from the boot, so it is stopped first; otherwise switching it on would
    // prove nothing.
    manager->ToggleMusic(false);
    EXPECT_FALSE(manager->Music->isPlaying());
    manager->ToggleMusic(true);
    EXPECT_TRUE(manager->Music->isPlaying());

    // The field is changed directly, with no new start: each call looks at its current value, not
    // at the stored preference.
    manager->FXVolume = 1;
    for (const GatedCase& c : gated) {
        c.start(*manager);
        EXPECT_TRUE((manager->*c.source)->isPlaying()) << c.name << " with effects on";
    }
}

TEST_F(AudioManagerTest, EngineDucksTheMusicWhetherOrNotEffectsAreOn) {
    Boot(1, 0);
    manager->Engine(true);
    EXPECT_FLOAT_EQ(manager->Music->volume, 0.2f);
    EXPECT_FALSE(manager->EngineSound->isPlaying());
    // Stopping the inside engine sound lifts the music back to 0.5 even though the outside one
    // lowered it; the two share one music level.
    manager->EngineInternal(false);
    EXPECT_FLOAT_EQ(manager->Music->volume, 0.5f);

    // With effects on, a stop stops; with them off a running engine is left alone.
    manager->FXVolume = 1;
    manager->Engine(true);
    EXPECT_TRUE(manager->EngineSound->isPlaying());
    manager->FXVolume = 0;
    // The two effects of a stop part here: the music level returns to 0.5 regardless of the
    // switch, while the source keeps playing.
    manager->Engine(false);
    EXPECT_FLOAT_EQ(manager->Music->volume, 0.5f);
    EXPECT_TRUE(manager->EngineSound->isPlaying());
    manager->FXVolume = 1;
    // The same call repeated with effects on now reaches the source, so a stop ignored earlier has
    // to be made again.
    manager->Engine(false);
    EXPECT_FALSE(manager->EngineSound->isPlaying());
}

TEST_F(AudioManagerTest, ViewSwitchesLeaveTheirSoundSetAndMusicLevel) {
    struct Case {
        const char* order;
        bool endInside;
    };
    // Both orders are run so that each view has to undo what the other started; the state must
    // depend on the last call alone.
    for (const Case& c :
         {Case{"inside, then outside", false}, Case{"outside, then inside", true}}) {
        // No preferences are stored, so effects are on by default and the view sounds are free to
        // start.
        Engine local;
        local.scenes().AddScene({"only", [] { CreateAudioManager(); }});
        local.Boot(0);
        local.Step(kDt);
        AudioManager& m = *AudioManager::instance;
        if (c.endInside) {
            m.ActiveExternalAudio();
            m.ActiveInternalAudio();
        } else {
            m.ActiveInternalAudio();
            m.ActiveExternalAudio();
        }
        local.Step(kDt);
        SCOPED_TRACE(c.order);
        EXPECT_EQ(m.EngineInternalSound->isPlaying(), c.endInside);
        EXPECT_EQ(m.InternalAmbient->isPlaying(), c.endInside);
        EXPECT_EQ(m.EngineSound->isPlaying(), !c.endInside);
        EXPECT_EQ(m.Ambient->isPlaying(), !c.endInside);
        // The inside view uses the same lowered music level, 0.2, as a running engine, and the
        // outside view the usual 0.5.
        EXPECT_FLOAT_EQ(m.Music->volume, c.endInside ? 0.2f : 0.5f);
        EXPECT_FLOAT_EQ(m.BrakeSound->volume, c.endInside ? 0.03f : 0.1f);
        EXPECT_FLOAT_EQ(m.CollisionSound->volume, c.endInside ? 0.1f : 0.3f);
        EXPECT_FLOAT_EQ(m.Reverse->volume, c.endInside ? 0.3f : 1.0f);
        EXPECT_FLOAT_EQ(m.IndicatorSound->volume, c.endInside ? 0.3f : 0.8f);
        // The gear shift is the one level in this list that is the same in both views.
        EXPECT_FLOAT_EQ(m.gearShift->volume, 0.25f);
        EXPECT_FLOAT_EQ(m.HornSound->volume, c.endInside ? 0.35f : 0.8f);
    }
}

TEST_F(AudioManagerTest, ASecondManagerRemovesItselfAndTheFirstPlaysOn) {
    Boot();
    // A running engine sound gives the scene change something besides music that it could wrongly
    // cut off.
    manager->Engine(true);
    SceneManager::LoadScene(1);
    engine.Step(kDt);  // the switch: the newcomer wakes and asks to go
    // Read after the switch, so a later, larger time shows the music moving on, not just marked as
    // playing.
    const float musicTime = manager->Music->time();
    engine.Step(kDt);
    engine.Step(kDt);
    EXPECT_EQ(AudioManager::instance, manager);
    EXPECT_TRUE(manager->Music->isPlaying());
    EXPECT_TRUE(manager->EngineSound->isPlaying());
    EXPECT_GT(manager->Music->time(), musicTime);
    // Counts managers over the world's objects, because the instance pointer alone would not
    // reveal a leftover duplicate.
    int managers = 0;
    for (GameObject* go : engine.world().objects()) {
        managers += go->GetComponent<AudioManager>() != nullptr;
    }
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(manager->gameObject()->scene(), -1);  // kept across loads
}

TEST_F(AudioManagerTest, PlayMusicFollowsTheStoredMusicSwitch) {
    struct Case {
        std::optional<int> gameMusic;
        bool playing;
        float volume;
    };
    // An absent key counts as off here, although music plays at start without one. With the key at
    // 1 the volume becomes 1.0, not the 0.5 of the start.
    for (const Case& c :
         {Case{std::nullopt, false, 0.0f}, Case{0, false, 0.0f}, Case{1, true, 1.0f}}) {
        Engine local;
        if (c.gameMusic) {
            local.prefs().SetInt(keys::GameMusic, *c.gameMusic);
        }
        local.scenes().AddScene({"only", [] { CreateAudioManager(); }});
        local.Boot(0);
        local.Step(kDt);
        AudioManager& m = *AudioManager::instance;
        m.PlayMusic();
        EXPECT_EQ(m.Music->isPlaying(), c.playing) << c.gameMusic.value_or(-1);
        EXPECT_FLOAT_EQ(m.Music->volume, c.volume) << c.gameMusic.value_or(-1);
    }
}

// The game's own scenes: whichever opens first holds the manager, and from the start-up scene
// on to the menu there is exactly one, still playing its music.
TEST(AudioManagerInTheGame, OneManagerFromStartUpThroughTheMenu) {
    // Starting at 0 goes through the change to the menu; starting at 1 opens the menu directly.
    for (int first : {0, 1}) {
        Engine engine;
        RegisterScenes(engine.scenes());
        engine.Boot(first);
        engine.Step(kDt);
        AudioManager* manager = AudioManager::instance;
        ASSERT_NE(manager, nullptr) << "first scene " << first;
        // Waits at most 40 steps of 0.25 s, 10 s in all, for scene 1. When scene 1 was opened
        // first the loop does not run.
        for (int i = 0; i < 40 && SceneManager::GetActiveSceneBuildIndex() != 1; ++i) {
            engine.Step(0.25f);
        }
        // One more step after the menu appears gives a second manager in that scene time to remove
        // itself before the count.
        engine.Step(kDt);
        ASSERT_EQ(SceneManager::GetActiveSceneBuildIndex(), 1);
        // The pointer was taken in the first scene, so equality means the original manager lived
        // on, not that a new one took its place.
        EXPECT_EQ(AudioManager::instance, manager);
        EXPECT_TRUE(manager->Music->isPlaying());
        int managers = 0;
        for (GameObject* go : engine.world().objects()) {
            managers += go->GetComponent<AudioManager>() != nullptr;
        }
        EXPECT_EQ(managers, 1) << "first scene " << first;
    }
}

TEST_F(AudioManagerTest, OperationsWithoutSourcesDoNothing) {
    Engine local;
    // The component is added to a plain object without the prefab, so its source fields stay null.
    local.scenes().AddScene(
        {"bare", [] { GameObject::Create("bare")->AddComponent<AudioManager>(); }});
    local.Boot(0);
    local.Step(kDt);
    AudioManager& m = *AudioManager::instance;
    // These calls cover view switches, music, the horn and a gated effect; getting past them
    // without a crash is the main check.
    m.ActiveInternalAudio();
    m.ActiveExternalAudio();
    m.PlayMusic();
    m.ToggleHorn(true);
    m.Accident();
    // Still null after the calls: the manager does not create a source for itself on demand.
    EXPECT_EQ(m.Music, nullptr);
}

}  // namespace
}  // namespace kerbside
