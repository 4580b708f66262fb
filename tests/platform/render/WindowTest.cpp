/*
 * Feeds made-up SDL events to a real window and checks what reaches the game: pause calls on a
 * behaviour, key states in Input, and the fullscreen callback. Events are pushed to SDL's queue
 * and take effect when Frame steps the engine, so each check follows a Frame.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/Input.h"
#include "platform/object/Behaviour.h"
#include "platform/object/GameObject.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "support/DrawingTest.h"

namespace kerbside {
namespace {

// Keeps every pause and resume in order, so a repeated or missing call shows up.
class PauseProbe : public Behaviour {
public:
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
    std::vector<bool> calls;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip or a failed ASSERT in SetUp keeps the test body from running, though TearDown
        // still runs; that is why TearDown leaves the probe and the window alone.
        if (displayUnavailable) {
            GTEST_SKIP() << "No display and no xvfb-run: install xvfb (and xauth) to run the "
                            "drawing tests";
        }
        Input::Reset();
        WindowOptions options;
        options.width = 320;
        options.height = 240;
        ASSERT_TRUE(window.Open(options));
        probe = GameObject::Create("Probe")->AddComponent<PauseProbe>();
        Frame();
        // Opening the window may cause focus events of its own; whatever they told the probe in
        // the first frame is dropped.
        probe->calls.clear();
    }
    void TearDown() override { Input::Reset(); }

    void Frame() { engine.Step(1.0f / 60.0f); }
    void PushWindowEvent(Uint8 kind) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = kind;
        e.window.windowID = SDL_GetWindowID(window.handle());
        SDL_PushEvent(&e);
    }
    void PushKey(SDL_Keycode key, Uint16 mod, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        // A pushed event does not change SDL's own keyboard state, so a held Alt has to travel
        // inside the event.
        e.key.keysym.mod = mod;
        e.key.windowID = SDL_GetWindowID(window.handle());
        SDL_PushEvent(&e);
    }

    Engine engine{EngineConfig{false, {}}};
    // Refers to a module the engine owns, so it must be declared after the engine.
    Window& window = engine.Module<Window>();
    PauseProbe* probe = nullptr;
};

TEST_F(WindowTest, MinimiseAndFocusLossPauseTheGameAndReturningResumesIt) {
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    Frame();
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    Frame();
    // The game is already running, so this gain adds no entry to the list; the loss right after
    // it, in the same frame, gives the second true.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false, true, false}));
}

TEST_F(WindowTest, FullscreenShortcutsToggleTheWindowAndNeverReachTheGame) {
    std::vector<bool> told;
    window.onFullscreenToggled = [&told](bool on) { told.push_back(on); };
    PushKey(SDLK_F11, KMOD_NONE, true);
    PushKey(SDLK_F11, KMOD_NONE, false);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::F11));
    EXPECT_TRUE(window.fullscreen());
    // Alt+Enter undoes what F11 did, so both shortcuts are shown to work on one shared state.
    PushKey(SDLK_RETURN, KMOD_LALT, true);
    PushKey(SDLK_RETURN, KMOD_LALT, false);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Return));
    EXPECT_FALSE(window.fullscreen());
    PushKey(SDLK_RETURN, KMOD_NONE, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return)) << "Enter alone is the game's";
    EXPECT_GT(window.drawableWidth(), 0);
    EXPECT_EQ(told, (std::vector<bool>{true, false})) << "so the game can keep the choice";
}

}  // namespace
}  // namespace kerbside
