#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <filesystem>
#include <memory>

#include "platform/object/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Coroutine.h"
#include "platform/time/Invoker.h"
#include "platform/time/Time.h"

namespace kerbside {

// The platform modules, in the order they take part in every phase of the frame, however late
// each was created. Each module class names its place as `static constexpr ModuleSlot kSlot`.
enum class ModuleSlot : std::size_t {
    Window,       // SDL events become input first
    EventSystem,  // then touches reach the UI
    Adverts,      // the advertising service's reports, before the frame's updates
    Physics,      // debug lines of the colliders
    Tweens,       // UI tweens, in their own phase
    Canvases,     // hands the UI to the renderer
    Renderer,
    Audio,
    Count
};

// A platform service that takes part in the frame: input, physics, rendering, audio. Each
// overrides the phases it needs; the engine calls them at their place in the frame order.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void PollEvents() {}
    virtual void RunTweens() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void Render() {}
    virtual void UpdateAudio() {}
    virtual void OnSceneActivated(int /*buildIndex*/) {}
    // The game went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
};

struct EngineConfig {
    bool headless = true;
    // Where saved progress, the log and analytics go; empty keeps the store in memory.
    std::filesystem::path dataDir;
};

// The running game: clock, objects, delayed calls, routines, scenes, the preferences store and
// the platform modules. Constructing one makes it current; tests make one each.
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    const EngineConfig& config() const { return config_; }
    World& world() { return world_; }
    SceneManager& scenes() { return scenes_; }
    PrefsStore& prefs() { return prefs_; }
    TimeState& time() { return time_; }
    CoroutineScheduler& routines() { return routines_; }
    Invoker& invoker() { return invoker_; }

    // The module of type M, created on first use. Modules take part in the frame in the order
    // of ModuleSlot, not the order they were created in.
    template <class M>
    M& Module() {
        std::unique_ptr<EngineModule>& slot = modules_[static_cast<std::size_t>(M::kSlot)];
        if (!slot) {
            slot = std::make_unique<M>();
        }
        assert(dynamic_cast<M*>(slot.get()) && "two module kinds share one slot");
        return static_cast<M&>(*slot);
    }
    template <class M>
    M* FindModule() {
        EngineModule* m = modules_[static_cast<std::size_t>(M::kSlot)].get();
        assert(!m || dynamic_cast<M*>(m));
        return static_cast<M*>(m);
    }
    EngineModule* ModuleAt(ModuleSlot slot) {
        return modules_[static_cast<std::size_t>(slot)].get();
    }

    // Builds scene `buildIndex` at once; the first frame follows.
    void Boot(int buildIndex);
    // One frame of `dt` unscaled seconds.
    void Step(float dt);
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Going to the background (and back): components hear of it; progress is saved on pause.
    void SetApplicationPaused(bool paused);
    // Saves progress; called once when the game ends.
    void Shutdown();

private:
    // By slot: a module's hook may create another module, which joins at its own place.
    template <class Fn>
    void ForEachModule(Fn fn) {
        for (auto& m : modules_) {
            if (m) {
                fn(*m);
            }
        }
    }
    void AdvanceClock(float dt);
    void RunFixedSteps();

    EngineConfig config_;
    TimeState time_;
    Invoker invoker_;
    CoroutineScheduler routines_;
    PrefsStore prefs_;
    World world_;
    SceneManager scenes_;
    std::array<std::unique_ptr<EngineModule>, static_cast<std::size_t>(ModuleSlot::Count)> modules_;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    bool paused_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace kerbside
