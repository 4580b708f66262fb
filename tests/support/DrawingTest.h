#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"

namespace kerbside {

// Set when there is no display and no xvfb-run to make one; drawing tests skip then.
extern bool displayUnavailable;

// A test that draws into a small hidden window.
class DrawingTest : public ::testing::Test {
protected:
    // Opens the window with default render settings; the test is skipped (and false returned)
    // when there is nothing to draw on.
    bool OpenWindow(int width, int height) {
        if (displayUnavailable) {
            SkipWithoutDisplay();
            return false;
        }
        RenderSettings::Reset();
        WindowOptions options;
        options.width = width;
        options.height = height;
        options.hidden = true;
        if (!engine.Module<Window>().Open(options)) {
            ADD_FAILURE() << "the window must open on a display";
            return false;
        }
        renderer = &engine.Module<Renderer>();
        const char* es = std::getenv("KERBSIDE_GLES");
        EXPECT_EQ(renderer->gles(), es && std::string(es) == "1") << "the context asked for";
        Screen::SetSize(width, height);
        return true;
    }

    // A GL error raised while drawing fails the test that drew.
    void TearDown() override {
        if (renderer) {
            EXPECT_EQ(renderer->DrainGlErrors(), 0) << "GL errors (see the log lines above)";
        }
    }

    Engine engine{EngineConfig{false, {}}};
    Renderer* renderer = nullptr;

private:
    static void SkipWithoutDisplay() {
        GTEST_SKIP() << "No display and no xvfb-run: install xvfb (and xauth) to run the drawing "
                        "tests";
    }
};

}  // namespace kerbside
