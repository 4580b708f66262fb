/*
 * Checks the playing state, position and loudness of sound sources without needing a sound device.
 * The tests step the engine by a fixed frame and compare a source's reported time with the seconds
 * run, so they can use silent clips whose length alone matters. They cover the several ways a
 * source can be held or ended, which differ in whether it still counts as playing and whether it
 * keeps its place. The last test builds its own engine, since it must change the environment
 * before the audio starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace kerbside {
namespace {

// The 0.02 tolerances on time further down are a little more than one such frame, about 0.0167 s.
constexpr float kDt = 1.0f / 60.0f;

// The sample count sets the length: 0.5 s gives half of kMixRate samples, all zero.
std::shared_ptr<AudioClip> Silence(float seconds) {
    return std::make_shared<AudioClip>(
        "silence", AudioSystem::kMixRate,
        std::vector<float>(static_cast<std::size_t>(seconds * AudioSystem::kMixRate), 0.0f));
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSource* MakeSource(float clipSeconds, bool loop = false) {
        auto* source = GameObject::Create("source")->AddComponent<AudioSource>();
        source->clip = Silence(clipSeconds);
        source->loop = loop;
        return source;
    }
    // Rounds to the nearest whole frame, because a quotient such as 0.9 / kDt can land just under
    // 54 and plain truncation would lose a frame.
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) {
            engine.Step(kDt);
        }
    }
    Engine engine;
};

TEST_F(AudioSourceTest, HeadlessRunsOnTheSilentBackend) {
    EXPECT_TRUE(AudioSystem::Current().silent());
}

// A one-shot clip ends after its length divided by the pitch.
TEST_F(AudioSourceTest, NonLoopingClipEndsAfterItsLengthAtThePitch) {
    struct Case {
        float clipSeconds, pitch, stillPlayingAt, stoppedAt;
    };
    // The clips last 1 / 1 = 1 s, 1 / 2 = 0.5 s and 0.5 / 0.5 = 1 s, and each is checked 0.1 s
    // before and after its end.
    for (const Case& c : {Case{1.0f, 1.0f, 0.9f, 1.1f}, Case{1.0f, 2.0f, 0.4f, 0.6f},
                          Case{0.5f, 0.5f, 0.9f, 1.1f}}) {
        AudioSource* source = MakeSource(c.clipSeconds);
        source->pitch = c.pitch;
        source->Play();
        Run(c.stillPlayingAt);
        EXPECT_TRUE(source->isPlaying()) << c.pitch;
        Run(c.stoppedAt - c.stillPlayingAt);
        EXPECT_FALSE(source->isPlaying()) << c.pitch;
        // A clip that runs out goes back to the start, as Stop does.
        EXPECT_FLOAT_EQ(source->time(), 0.0f);
    }
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWrapsItsTime) {
    AudioSource* source = MakeSource(0.5f, true);
    source->Play();
    Run(1.25f);
    EXPECT_TRUE(source->isPlaying());
    // 1.25 s is two full turns of the 0.5 s clip and 0.25 s of the third.
    EXPECT_NEAR(source->time(), 0.25f, 0.02f);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndStopRewinds) {
    AudioSource* source = MakeSource(2.0f);
    source->Play();
    Run(0.5f);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    const float held = source->time();
    Run(0.5f);
    EXPECT_FLOAT_EQ(source->time(), held);
    source->UnPause();
    Run(0.5f);
    EXPECT_TRUE(source->isPlaying());
    // The half second spent paused does not count: 0.5 before and 0.5 after make 1.0.
    EXPECT_NEAR(source->time(), 1.0f, 0.02f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    source->Play();
    source->Play();  // a second Play restarts
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, ListenerPauseFreezesEverySourceWithoutStoppingIt) {
    AudioSource* source = MakeSource(2.0f);
    source->Play();
    Run(0.5f);
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    const float held = source->time();
    Run(1.0f);
    // Unlike the source's own Pause, the listener's leaves isPlaying true while the time stands
    // still.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), held);
    AudioListener::SetPause(false);
    Run(0.5f);
    EXPECT_NEAR(source->time(), 1.0f, 0.02f);
}

TEST_F(AudioSourceTest, BackgroundHoldsEverySourceWithoutTouchingTheListenerPause) {
    AudioSource* source = MakeSource(2.0f);
    source->Play();
    Run(0.5f);
    engine.SetApplicationPaused(true);
    const float held = source->time();
    Run(1.0f);
    EXPECT_FLOAT_EQ(source->time(), held);
    // The two holds are separate, so coming back from the background cannot undo a pause set
    // through the listener.
    EXPECT_FALSE(AudioListener::pause());
    engine.SetApplicationPaused(false);
    Run(0.5f);
    EXPECT_NEAR(source->time(), 1.0f, 0.02f);
}

TEST_F(AudioSourceTest, SoundRunsOnRealTimeWhileTheGameIsPaused) {
    AudioSource* source = MakeSource(2.0f);
    source->Play();
    // Stops game time; the engine is still stepped by real frames, and the sound must follow
    // those.
    Time::SetTimeScale(0.0f);
    Run(0.5f);
    EXPECT_NEAR(source->time(), 0.5f, 0.02f);
}

TEST_F(AudioSourceTest, InactiveOrDisabledSourcesDoNotPlay) {
    AudioSource* source = MakeSource(2.0f, true);
    source->Play();
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    // Play on an inactive object is refused, and the same goes for a disabled component below.
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->gameObject()->SetActive(true);
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->SetEnabled(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->clip = nullptr;
    // Stop clears the playing state left from above, so the next check shows what Play does
    // without a clip.
    source->Stop();
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheObjectWakes) {
    AudioSource* source = nullptr;
    {
        // Holds back waking until the closing brace, so the clip and playOnAwake are in place when
        // the object wakes. Hence the source is silent inside the block and playing just after it.
        World::BuildScope scope(engine.world());
        source = GameObject::Create("music")->AddComponent<AudioSource>();
        source->clip = Silence(1.0f);
        source->loop = true;
        source->playOnAwake = true;
        EXPECT_FALSE(source->isPlaying());
    }
    EXPECT_TRUE(source->isPlaying());
}

// Positioned sources fade with distance from the listener as far as they are positioned;
// beyond maxDistance they fade no further.
TEST_F(AudioSourceTest, GainFollowsDistanceToTheListener) {
    struct Case {
        float blend, distance, gain;
    };
    AudioSource* source = MakeSource(1.0f);
    source->volume = 0.8f;
    source->minDistance = 2.0f;
    source->maxDistance = 20.0f;
    AudioSystem& audio = AudioSystem::Current();
    // With no listener in the world, distance has no say and the volume comes through whole.
    EXPECT_FLOAT_EQ(audio.GainOf(*source, audio.listenerPose()), 0.8f);  // nobody listening
    GameObject* ears = GameObject::Create("ears");
    ears->AddComponent<AudioListener>();
    ears->transform()->SetPosition({10.0f, 0.0f, 0.0f});
    // Full gain holds up to minDistance, then falls as minDistance / distance. At 8 that is 2 / 8,
    // so 0.8 * 0.25 = 0.2. Blend 0.5 averages flat and positioned sound: 0.8 * (0.5 + 0.125) =
    // 0.5. At 40 the distance counts as maxDistance, so 0.8 * 2 / 20 = 0.08.
    for (const Case& c : {Case{0.0f, 8.0f, 0.8f}, Case{1.0f, 1.0f, 0.8f}, Case{1.0f, 8.0f, 0.2f},
                          Case{0.5f, 8.0f, 0.5f}, Case{1.0f, 40.0f, 0.08f}}) {
        source->spatialBlend = c.blend;
        // Shares the listener's x of 10, so c.distance is the whole distance between them.
        source->transform()->SetPosition({10.0f, 0.0f, c.distance});
        EXPECT_NEAR(audio.GainOf(*source, audio.listenerPose()), c.gain, 1e-5f)
            << "blend " << c.blend << " at " << c.distance;
    }
    ears->SetActive(false);  // the listener gone: heard flat again
    EXPECT_FLOAT_EQ(audio.GainOf(*source, audio.listenerPose()), 0.8f);
}

TEST_F(AudioSourceTest, DestroyedSourcesLeaveTheSystem) {
    AudioSource* source = MakeSource(1.0f, true);
    source->Play();
    // Destroyed while looping, so the source would still be playing had it stayed.
    Destroy(source->gameObject());
    Run(0.1f);  // would touch freed memory if the source were still listed
    EXPECT_EQ(GameObject::Find("source"), nullptr);
}

// A windowed run on a machine without a sound device carries on silently with the same state.
TEST(AudioWithoutDevice, FallsBackToTheSilentBackend) {
    ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    // OpenAL Soft takes its choice of drivers from the variable set above, so that has to come
    // before the engine opens its audio.
    Engine engine(EngineConfig{false, {}});
    EXPECT_TRUE(AudioSystem::Current().silent());
    auto* source = GameObject::Create("source")->AddComponent<AudioSource>();
    source->clip = Silence(0.5f);
    source->Play();
    // Twenty frames are about 0.33 s, inside the 0.5 s clip; the twenty after them reach 0.67 s,
    // past its end.
    for (int i = 0; i < 20; ++i) {
        engine.Step(kDt);
    }
    EXPECT_TRUE(source->isPlaying());
    for (int i = 0; i < 20; ++i) {
        engine.Step(kDt);
    }
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace kerbside
