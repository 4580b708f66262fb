/*
 * Checks that the engine sound added to a traffic car is playing after one frame, loops, and loses
 * gain as its source moves away from the listener.
 */
#include <gtest/gtest.h>

#include "content/TrafficEngineSound.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

TEST(TrafficEngineSound, RunsFromTheStartAndFadesWithDistance) {
    Engine engine;
    GameObject* ears = GameObject::Create("camera");
    ears->AddComponent<AudioListener>();
    AudioSource* sound = nullptr;
    {
        World::BuildScope scope(engine.world());
        GameObject* car = GameObject::Create("car");
        sound = AddTrafficEngineSound(car, TrafficVoice::Van);
    }
    engine.Step(1.0f / 60.0f);
    ASSERT_TRUE(sound->isPlaying());
    EXPECT_TRUE(sound->loop);
    AudioSystem& audio = AudioSystem::Current();
    // Only the source moves, and the gain is asked for directly, so no frame has to run between
    // the readings at 2 and 40 units.
    sound->transform()->SetPosition({0.0f, 0.0f, 2.0f});
    const float near = audio.GainOf(*sound, audio.listenerPose());
    sound->transform()->SetPosition({0.0f, 0.0f, 40.0f});
    const float far = audio.GainOf(*sound, audio.listenerPose());
    EXPECT_FLOAT_EQ(near, sound->volume);
    EXPECT_LT(far, 0.2f * near);
}

}  // namespace
}  // namespace kerbside
