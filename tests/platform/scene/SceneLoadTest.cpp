/*
 * Checks scene switching through the engine's frame loop: immediate and asynchronous loads,
 * objects that outlive a switch, and requests for unknown scenes. A load is merely requested by
 * the call; the switch happens inside a later engine step, so tests step before they look for the
 * marker object each scene creates.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/object/Behaviour.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.scenes().AddScene({"zero", [] { GameObject::Create("in-zero"); }});
        engine.scenes().AddScene({"one", [] { GameObject::Create("in-one"); }});
        // The second function is the scene's slow preparation. It spins until the test sets the
        // flag, which works because it does not block Step; the flag is atomic as it is shared
        // between threads.
        engine.scenes().AddScene({"slow", [] { GameObject::Create("in-slow"); },
                                  [this] {
                                      while (!releasePreparation) {
                                          std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                      }
                                  }});
        // Scenes are numbered in the order added: zero is 0, one is 1, slow is 2.
        engine.Boot(0);
    }
    Engine engine;
    std::atomic<bool> releasePreparation{false};
};

TEST_F(SceneLoadTest, ImmediateLoadSwitchesAtTheEndOfTheFrame) {
    SceneManager::LoadScene("one");
    // Right after the call the old scene is still whole, so code later in the same frame can go on
    // using it.
    EXPECT_NE(GameObject::Find("in-zero"), nullptr);
    engine.Step(0.02f);
    EXPECT_EQ(GameObject::Find("in-zero"), nullptr);
    EXPECT_NE(GameObject::Find("in-one"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), 1);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "one");
}

TEST_F(SceneLoadTest, AsyncLoadReportsProgressAndHoldsActivation) {
    auto op = SceneManager::LoadSceneAsync(2);
    op->allowSceneActivation = false;
    engine.Step(0.02f);
    EXPECT_LT(op->progress(), 0.9f);  // still preparing
    releasePreparation = true;
    // Preparation ends at a time the test cannot know, so it steps until progress reaches 0.9,
    // giving up after 200 tries rather than hanging.
    for (int i = 0; i < 200 && op->progress() < 0.9f; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.Step(0.02f);
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    // Ready but not allowed to activate: progress rests at 0.9 and the old scene stays, however
    // many frames pass.
    for (int i = 0; i < 5; ++i) {
        engine.Step(0.02f);
    }
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(GameObject::Find("in-zero"), nullptr);
    op->allowSceneActivation = true;
    engine.Step(0.02f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_NE(GameObject::Find("in-slow"), nullptr);
}

TEST_F(SceneLoadTest, PersistentObjectsSurviveASwitchWithTheirChildren) {
    struct Keeper : Behaviour {
        int destroyed = 0;
        void OnDestroy() override { ++destroyed; }
    };
    GameObject* kept = GameObject::Create("kept");
    auto* keeper = kept->AddComponent<Keeper>();
    GameObject* child = GameObject::Create("kept-child", kept->transform());
    DontDestroyOnLoad(kept);
    // The references tell whether the objects still exist without touching a raw pointer to
    // something destroyed.
    Ref<GameObject> keptRef(kept);
    Ref<GameObject> childRef(child);
    SceneManager::LoadScene(1);
    engine.Step(0.02f);
    // Going back to scene 0 makes a second switch, so surviving once by chance is not enough.
    SceneManager::LoadScene(0);
    engine.Step(0.02f);
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(childRef);
    EXPECT_EQ(keeper->destroyed, 0);
    // Kept objects belong to no numbered scene, which -1 stands for.
    EXPECT_EQ(kept->scene(), -1);
    EXPECT_NE(GameObject::Find("in-zero"), nullptr);
}

TEST_F(SceneLoadTest, UnknownSceneIsRefusedAndTheGameCarriesOn) {
    SceneManager::LoadScene(7);
    SceneManager::LoadScene("nowhere");
    auto op = SceneManager::LoadSceneAsync(-1);
    engine.Step(0.02f);
    // A refused request still returns an operation, and a finished one, so code waiting for it
    // does not wait for ever.
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), 0);
    EXPECT_NE(GameObject::Find("in-zero"), nullptr);
}

}  // namespace
}  // namespace kerbside
