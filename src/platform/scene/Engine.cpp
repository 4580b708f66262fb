#include "platform/scene/Engine.h"

#include <algorithm>

#include <spdlog/spdlog.h>

namespace kerbside {
namespace {
Engine* currentEngine = nullptr;
// A slow frame runs at most this many fixed steps; the rest of the backlog is dropped so a
// stall never snowballs.
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

Engine& Engine::Current() {
    return *currentEngine;
}
bool Engine::HasCurrent() {
    return currentEngine != nullptr;
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    previous_ = currentEngine;
    currentEngine = this;
    Time::Bind(&time_);
    Invoker::Bind(&invoker_);
    CoroutineScheduler::Bind(&routines_);
    World::Bind(&world_);
    SceneManager::Bind(&scenes_);
    PlayerPrefs::Bind(&prefs_);
    if (!config_.dataDir.empty()) {
        prefs_.Open(config_.dataDir / "prefs.sqlite");
    }
    scenes_.onSceneActivated = [this](int index) {
        spdlog::info("Scene {} ({}) active at game time {:.3f} s", index,
                     SceneManager::GetActiveSceneName(), Time::timeAsDouble());
        ForEachModule([index](EngineModule& m) { m.OnSceneActivated(index); });
    };
}

Engine::~Engine() {
    Shutdown();
    routines_.Clear();
    world_.DestroyAll();
    // Last first: the renderer frees its GL objects while the window's context still exists.
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) {
        it->reset();
    }
    currentEngine = previous_;
    if (previous_) {
        Time::Bind(&previous_->time_);
        Invoker::Bind(&previous_->invoker_);
        CoroutineScheduler::Bind(&previous_->routines_);
        World::Bind(&previous_->world_);
        SceneManager::Bind(&previous_->scenes_);
        PlayerPrefs::Bind(&previous_->prefs_);
    } else {
        Time::Bind(nullptr);
        Invoker::Bind(nullptr);
        CoroutineScheduler::Bind(nullptr);
        World::Bind(nullptr);
        SceneManager::Bind(nullptr);
        PlayerPrefs::Bind(nullptr);
    }
}

void Engine::Boot(int buildIndex) {
    scenes_.Activate(buildIndex);
}

void Engine::AdvanceClock(float dt) {
    TimeState& t = time_;
    dt = std::max(dt, 0.0f);
    t.unscaledDeltaTime = dt;
    t.deltaTime = std::min(dt, t.maximumDeltaTime) * t.timeScale;
    // The first frame starts at time 0; each later frame starts one frame time on.
    if (t.frameCount > 0) {
        t.time += t.deltaTime;
        t.unscaledTime += dt;
        t.realtime += dt;
    }
    ++t.frameCount;
    t.fixedAccumulator += t.deltaTime;
}

void Engine::RunFixedSteps() {
    TimeState& t = time_;
    int steps = 0;
    // The small slack keeps float frame times (0.02 written as 0.0199999996) from losing a step.
    while (t.fixedAccumulator + 1e-7 >= t.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        world_.RunFixedUpdate();
        ForEachModule([&t](EngineModule& m) { m.FixedStep(t.fixedDeltaTime); });
        routines_.ResumeFixed();
        t.inFixedStep = false;
        ++steps;
    }
    if (steps == kMaxFixedStepsPerFrame) {
        t.fixedAccumulator = std::min<double>(t.fixedAccumulator, t.fixedDeltaTime);
    }
}

// The frame, in this order and nowhere else (modules within a phase in ModuleSlot order):
//   1. events and input, then UI tweens;
//   2. Start for components that became active;
//   3. fixed steps while the scaled-time accumulator allows (capped per frame):
//      FixedUpdate → physics step (wheel sub-steps inside) → trigger and collision callbacks
//      (gathered and de-duplicated after the step) → routines waiting for the fixed step;
//   4. Update;
//   5. due delayed calls, then resumed routines;
//   6. LateUpdate;
//   7. render, then audio;
//   8. deferred destroys, then any scene switch.
void Engine::Step(float dt) {
    AdvanceClock(dt);
    ForEachModule([](EngineModule& m) { m.PollEvents(); });
    ForEachModule([](EngineModule& m) { m.RunTweens(); });
    world_.RunStarts();
    RunFixedSteps();
    world_.RunUpdate();
    invoker_.RunDue(time_.time);
    routines_.ResumeDue();
    world_.RunLateUpdate();
    ForEachModule([](EngineModule& m) { m.Render(); });
    ForEachModule([](EngineModule& m) { m.UpdateAudio(); });
    world_.ApplyDestroys(time_.time);
    scenes_.EndOfFrame();
}

void Engine::SetApplicationPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    world_.BroadcastApplicationPause(paused);
    ForEachModule([paused](EngineModule& m) { m.OnApplicationPause(paused); });
    if (paused) {
        prefs_.Save();
    }
}

void Engine::Shutdown() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    prefs_.Save();
}

}  // namespace kerbside
