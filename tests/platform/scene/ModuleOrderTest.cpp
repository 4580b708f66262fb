#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/ui/Tween.h"

namespace kerbside {
namespace {

// Entries read "module.hook", in the order the hooks were called.
std::vector<std::string> calls;

// Stand-ins taking the window's and the audio system's places, which log every hook.
template <ModuleSlot S>
struct Probe : EngineModule {
    // Tells the engine which place the module takes, whatever the order of creation.
    static constexpr ModuleSlot kSlot = S;
    std::string name = S == ModuleSlot::Window ? "window" : "audio";
    void PollEvents() override { calls.push_back(name + ".events"); }
    void FixedStep(float) override { calls.push_back(name + ".fixed"); }
    void Render() override { calls.push_back(name + ".render"); }
    void UpdateAudio() override { calls.push_back(name + ".audio"); }
};
using WindowProbe = Probe<ModuleSlot::Window>;
using AudioProbe = Probe<ModuleSlot::Audio>;

TEST(ModuleOrderTest, ModulesRunInTheirDeclaredOrderNotTheOrderTheyWereMade) {
    Engine engine;
    calls.clear();
    // Audio is made first on purpose: the expected log still has the window ahead of it in each
    // hook.
    engine.Module<AudioProbe>();
    engine.Module<WindowProbe>();
    engine.Step(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"window.events", "audio.events", "window.fixed",
                                               "audio.fixed", "window.render", "audio.render",
                                               "window.audio", "audio.audio"}));
}

TEST(ModuleOrderTest, ALookupGivesTheOneModuleOfItsSlot) {
    Engine engine;
    // FindModule just looks and gives null for an empty slot, while Module creates on first use
    // and returns that same instance afterwards.
    EXPECT_EQ(engine.FindModule<WindowProbe>(), nullptr);
    WindowProbe& made = engine.Module<WindowProbe>();
    EXPECT_EQ(&engine.Module<WindowProbe>(), &made);
    EXPECT_EQ(engine.FindModule<WindowProbe>(), &made);
    EXPECT_EQ(engine.ModuleAt(ModuleSlot::Window), &made);
}

TEST(ModuleOrderTest, TweensRunAfterEveryModuleHasPolledItsEvents) {
    Engine engine;
    calls.clear();
    // Lasts a full second, so it is still under way during the single 0.02 s step.
    Tween::Float(0.0f, 1.0f, 1.0f, [](float) { calls.push_back("tween"); });
    engine.Module<AudioProbe>();
    engine.Step(0.02f);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "audio.events");
    EXPECT_EQ(calls[1], "tween");
}

}  // namespace
}  // namespace kerbside
