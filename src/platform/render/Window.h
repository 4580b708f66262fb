#pragma once

#include <functional>
#include <string>

#include "platform/scene/Engine.h"

struct SDL_Window;

namespace kerbside {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool hidden = false;
    bool vsync = true;  // tests draw without showing a window
    // An OpenGL ES 3.0 context, as on a phone. KERBSIDE_GLES=1 in the environment asks for it
    // too, so the drawing tests can run on either.
    bool gles = false;
    std::string title = "Kerbside";
};

// The game window with its GL context. Each frame it turns SDL events into input and app
// events: quit, resize, focus and minimise (app pause), F11 and Alt+Enter for fullscreen.
class Window : public EngineModule {
public:
    static constexpr ModuleSlot kSlot = ModuleSlot::Window;

    ~Window() override;

    // Opens the window, makes its GL 3.3 context current and sets up the Renderer module.
    bool Open(const WindowOptions& options);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    void PollEvents() override;
    void Present();
    void SetFullscreen(bool fullscreen);
    bool fullscreen() const { return fullscreen_; }
    // On: frames wait for the display (adaptive where the driver has it); off: drawn at once.
    void SetVsync(bool on);
    // Told when F11 or Alt+Enter switched fullscreen, with the new state.
    std::function<void(bool)> onFullscreenToggled;
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    SDL_Window* handle() const { return window_; }

private:
    void UpdateDrawableSize();
    void OpenSensors();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool focusSeen_ = false;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
};

}  // namespace kerbside
