#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/BuildList.h"
#include "core/GameMode.h"
#include "core/PlayerSettings.h"
#include "menu/SettingsMenu.h"
#include "platform/object/GameObject.h"
#include "support/DrawingTest.h"

namespace kerbside {
namespace {

// The settings pages drawn over the menu. With KERBSIDE_SCREENSHOT_DIR set, each page is also
// written there as a PNG to look at.
class SettingsScreensTest : public DrawingTest {
protected:
    void TearDown() override {
        CurrentSettings() = PlayerSettings{};
        DrawingTest::TearDown();
    }

    void Shoot(const std::string& name) {
        if (const char* dir = std::getenv("KERBSIDE_SCREENSHOT_DIR")) {
            EXPECT_TRUE(renderer->SaveScreenshot(std::filesystem::path(dir) / (name + ".png")));
        }
    }

    // One pixel of the last frame, top row first.
    static Vector4 PixelAt(const std::vector<std::uint8_t>& px, int w, int h, float fx, float fy) {
        const int x = static_cast<int>(fx * w), y = static_cast<int>(fy * h);
        const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        return Vector4(p[0], p[1], p[2], p[3]) / 255.0f;
    }
};

TEST_F(SettingsScreensTest, EachPageDrawsOnItsCardOverTheMenu) {
    if (!OpenWindow(1280, 720)) {
        return;
    }
    RegisterScenes(engine.scenes());
    engine.Boot(scenes::Menu);
    for (int i = 0; i < 90; ++i) {
        engine.Step(1.0f / 60.0f);
    }
    SettingsMenu* settings = nullptr;
    for (SettingsMenu* s :
         GameObject::Find("MenuCanvas")->GetComponentsInChildren<SettingsMenu>(true)) {
        settings = s;
    }
    ASSERT_NE(settings, nullptr);
    Shoot("settings-menu");
    settings->gameObject()->SetActive(true);
    const char* pages[] = {"settings-sound", "settings-picture", "settings-controls",
                           "settings-keys"};
    settings->SetFrameRateShown(true);
    for (int page = 0; page < 4; ++page) {
        settings->ShowPage(page);
        for (int i = 0; i < 30; ++i) {
            engine.Step(1.0f / 60.0f);
        }
        Shoot(pages[page]);
        int w = 0, h = 0;
        const auto px = renderer->ReadPixels(w, h);
        ASSERT_GT(w, 0);
        // Left of the title, the card's dark face lies over the menu.
        const Vector4 face = PixelAt(px, w, h, 0.25f, 0.17f);
        EXPECT_LT(face.r, 0.2f) << pages[page];
        EXPECT_LT(face.b, 0.25f) << pages[page];
    }
}

}  // namespace
}  // namespace kerbside
