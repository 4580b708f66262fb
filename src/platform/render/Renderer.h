#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/scene/Engine.h"

namespace kerbside {

struct RenderStats {
    int drawCalls = 0;
    int shadowDrawCalls = 0;  // of drawCalls, in the shadow map
    int triangles = 0;
    int visibleRenderers = 0;
    int culledRenderers = 0;
};

// Draws the world through the current camera, then the UI, into an off-screen picture that is
// shown in the window (and read back for screenshots). Needs the window's GL context; without
// one (headless) it does nothing.
class Renderer : public EngineModule {
public:
    static constexpr ModuleSlot kSlot = ModuleSlot::Renderer;

    Renderer();
    ~Renderer() override;

    // Compiles shaders and makes GL objects; false (with a logged reason) when GL is unusable.
    bool Initialize();
    bool ready() const;
    // Frees the GL objects while the context still exists.
    void Shutdown();
    void Render() override;
    // Draws one frame of `width` × `height` pixels without presenting it.
    void DrawFrame(int width, int height);

    // The last drawn frame, RGBA8, top row first.
    std::vector<std::uint8_t> ReadPixels(int& width, int& height);
    // Reads and logs every pending GL error; returns how many there have been so far. Debug
    // builds drain after each frame, so a test can fail on the frame that raised one.
    int DrainGlErrors();
    // True on an OpenGL ES context.
    bool gles() const;
    bool SaveScreenshot(const std::filesystem::path& file);
    const RenderStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int drawErrors_ = 0;
};

}  // namespace kerbside
