/*
 * Opens the SDL window with its GL context, and turns SDL's event queue into engine calls and game
 * input. Open builds up in a fixed order: SDL subsystems, GL attributes, window, context, then the
 * renderer, which needs the context to be current. Close takes these down with the renderer first.
 * The engine calls PollEvents at the start of a step, so input and pause changes arrive before
 * that frame's updates. The drawable size in pixels is kept here and passed to Screen whenever it
 * is read again.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <cstdlib>
#include <string>

#include <spdlog/spdlog.h>

#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Renderer.h"
#include "platform/services/Application.h"

namespace kerbside {

Window::~Window() {
    Close();
}

bool Window::Open(const WindowOptions& options) {
    // A second call while open succeeds without applying the new options.
    if (window_) {
        return true;
    }
    // Touches and mouse clicks each arrive once: no made-up events in either direction.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        spdlog::error("No display: {}", SDL_GetError());
        return false;
    }
    // Controllers and sensors are optional: a failure here is logged and the window still opens,
    // unlike a failure of video.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        spdlog::info("No game controller support: {}", SDL_GetError());
    }
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
        spdlog::info("No sensor support: {}", SDL_GetError());
    }
    const char* esFromEnvironment = std::getenv("KERBSIDE_GLES");
    const bool es = options.gles || (esFromEnvironment && std::string(esFromEnvironment) == "1");
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (options.fullscreen) {
        // Desktop fullscreen keeps the display's own resolution, so the size asked for may not be
        // the size drawn; UpdateDrawableSize reads the real one below.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window_) {
        spdlog::error("Could not open the window: {}", SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        spdlog::error("Could not create an {} context: {}", es ? "OpenGL ES 3.0" : "OpenGL 3.3",
                      SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Has to follow the context's creation, because SetVsync does nothing without one.
    SetVsync(options.vsync);
    fullscreen_ = options.fullscreen;
    UpdateDrawableSize();
    spdlog::info("Window {}x{} pixels through SDL's {} video driver", drawableWidth_,
                 drawableHeight_, SDL_GetCurrentVideoDriver());
    OpenSensors();
    Input::SetTouchSupported(SDL_GetNumTouchDevices() > 0);
    // Comes last because it needs a current context. On failure Close still calls the renderer's
    // Shutdown, so that must cope with a setup that did not finish.
    if (!Engine::Current().Module<Renderer>().Initialize()) {
        Close();
        return false;
    }
    return true;
}

void Window::Close() {
    // Engine::Current dereferences its pointer, so it may only be asked for while an engine
    // exists.
    if (Engine::HasCurrent()) {
        if (Renderer* renderer = Engine::Current().FindModule<Renderer>()) {
            // The renderer goes first, while the context that owns its GL objects is still there.
            // Close also runs from the destructor, so Shutdown can be called more than once.
            renderer->Shutdown();
        }
    }
    CloseSdlControllers();
    if (context_) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        // Inside the window check so that a repeated Close does not quit the subsystems again; SDL
        // counts how often each was started.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER |
                          SDL_INIT_SENSOR);
    }
}

void Window::OpenSensors() {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        // Takes the first accelerometer that opens and passes over one that fails. Its readings
        // then arrive as SDL events, which PollEvents hands on to the input code.
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL && SDL_SensorOpen(i)) {
            spdlog::info("Accelerometer: {}", SDL_SensorGetDeviceName(i));
            return;
        }
    }
}

void Window::UpdateDrawableSize() {
    // Pixels, not window units: on a display with a scale of 2, a 1280x720 window gives 2560x1440.
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    Screen::SetSize(drawableWidth_, drawableHeight_);
}

void Window::SetVsync(bool on) {
    // The wish is not remembered, so a call before Open has no effect; Open uses its own option.
    if (!context_) {
        return;
    }
    // Adaptive vsync tears a late frame instead of halving the rate; not every driver has it.
    if (!on) {
        SDL_GL_SetSwapInterval(0);
    } else if (SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1);
    }
}

void Window::SetFullscreen(bool fullscreen) {
    if (!window_ || fullscreen == fullscreen_) {
        return;
    }
    // The state changes only when SDL reports success, so fullscreen_ keeps matching the window.
    // The callback is not called from here; only the keyboard shortcut in PollEvents does that.
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        fullscreen_ = fullscreen;
        UpdateDrawableSize();
    } else {
        spdlog::warn("Could not switch fullscreen: {}", SDL_GetError());
    }
}

void Window::Present() {
    if (window_) {
        SDL_GL_SwapWindow(window_);
    }
}

void Window::PollEvents() {
    if (!window_) {
        return;
    }
    Engine& engine = Engine::Current();
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    // Scale from window units to pixels: 2560 pixels over 1280 units gives 2. The lower bound of 1
    // avoids dividing by zero. It is worked out once per call, so a resize among these events
    // reaches the input scale on the next call.
    SdlViewport viewport{static_cast<float>(drawableWidth_) / std::max(windowW, 1),
                         static_cast<float>(drawableHeight_) / std::max(windowH, 1), drawableWidth_,
                         drawableHeight_};
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // The loop carries on, so events queued behind the quit are still handled.
                engine.RequestQuit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                engine.SetApplicationPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                engine.SetApplicationPaused(false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    // SDL sends both for a resize from outside, but only the first when the
                    // program changes the size itself.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateDrawableSize();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focusSeen_ = true;
                        engine.SetApplicationPaused(false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // Some window systems never give focus at all; only a loss after a
                        // gain counts.
                        if (focusSeen_) {
                            engine.SetApplicationPaused(true);
                        }
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    // Minimising often brings a focus loss as well; SetApplicationPaused ignores a
                    // state it already has, so the game hears of one pause.
                    case SDL_WINDOWEVENT_HIDDEN:
                        engine.SetApplicationPaused(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        engine.SetApplicationPaused(false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                SDL_Keycode key = e.key.keysym.sym;
                bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                bool toggle =
                    key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER));
                if (toggle) {
                    // The window's own shortcut; the game never sees this key.
                    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                        SetFullscreen(!fullscreen_);
                        if (onFullscreenToggled) {
                            // Passes the state that really holds, so after a failed switch the
                            // listener gets the old value.
                            onFullscreenToggled(fullscreen_);
                        }
                    }
                    break;
                }
                FeedSdlInputEvent(e, viewport);
                break;
            }
            default:
                // Mouse, touch, controller and sensor events come through here, with the viewport
                // for turning window positions into pixels.
                FeedSdlInputEvent(e, viewport);
                break;
        }
    }
}

}  // namespace kerbside
