/*
 * Renders a night street and judges it by the colour of chosen pixels. SetUp builds the lights,
 * the windowed building and the camera; Draw stores the frame, and ColorAt maps a world point into
 * that stored frame, so a Draw must come first. Lighting is checked by comparing places in one
 * frame, and rain and debug lines by comparing whole frames, which works because the rest of the
 * scene stands still.
 */
#include <gtest/gtest.h>

#include "platform/debug/DebugLines.h"
#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Geometry.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"
#include "support/DrawingTest.h"

namespace kerbside {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// A street at night: a lamp, a pair of headlights, lit windows, rain and debug lines.
class NightTest : public DrawingTest {
protected:
    void SetUp() override {
        if (!OpenWindow(kWidth, kHeight)) {
            return;
        }
        QualitySettings::SetQualityLevel(0);

        auto sky = Material::Create(ShaderKind::Sky);
        sky->night = true;
        sky->skyTopColor = Vector4(0.02f, 0.03f, 0.08f, 1.0f);
        sky->skyHorizonColor = Vector4(0.08f, 0.1f, 0.18f, 1.0f);
        RenderSettings::skybox = sky;
        RenderSettings::ambientLight = Vector4(0.08f, 0.08f, 0.12f, 1.0f);

        GameObject* cam = GameObject::Create("Camera");
        camera = cam->AddComponent<Camera>();
        cam->transform()->SetPosition({0.0f, 5.0f, -14.0f});
        cam->transform()->LookAt({0.0f, 0.0f, 6.0f});

        auto asphalt = Material::Create(ShaderKind::Lit, Vector4(0.5f, 0.5f, 0.5f, 1.0f));
        asphalt->smoothness = 0.0f;
        CreateMeshObject("Ground", Geometry::Plane(200.0f, 200.0f), asphalt);

        GameObject* lamp = GameObject::Create("Lamp");
        Light* l = lamp->AddComponent<Light>();
        l->type = LightType::Point;
        l->color = Vector4(1.0f, 0.85f, 0.6f, 1.0f);
        l->intensity = 2.0f;
        l->range = 8.0f;
        // Three units up with a range of 8, so the ground at lampAt is well within reach.
        lamp->transform()->SetPosition(lampAt + Vector3(0.0f, 3.0f, 0.0f));

        GameObject* head = GameObject::Create("Headlight");
        Light* s = head->AddComponent<Light>();
        s->type = LightType::Spot;
        s->color = Vector4(1.0f);
        s->intensity = 3.0f;
        s->range = 25.0f;
        s->spotAngle = 40.0f;
        head->transform()->SetPosition({6.0f, 1.0f, -4.0f});
        // The aim point is also where the test samples the beam, about 10 units away.
        head->transform()->LookAt({6.0f, 0.0f, 6.0f});

        auto facade = Material::Create(ShaderKind::Lit, Vector4(1.0f));
        // A wall of lit windows: the panes glow through the texture's alpha, the wall does not.
        auto windows = Texture::Create(64, 64, Vector4(0.3f, 0.3f, 0.3f, 0.0f));
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Leaves a 10 by 10 pane in each 16 by 16 cell, x and y from 3 to 12, so the
                // texture holds 4 by 4 panes. Only these have alpha 1, the part that glows.
                if (x % 16 >= 3 && x % 16 < 13 && y % 16 >= 3 && y % 16 < 13) {
                    windows->SetPixel(x, y, Vector4(1.0f, 0.86f, 0.55f, 1.0f));
                }
            }
        }
        facade->mainTexture = windows;
        facade->emissionColor = Vector4(1.0f, 0.8f, 0.5f, 1.0f);
        facade->emissionFromTextureAlpha = true;
        GameObject* building = CreateMeshObject("Building", Geometry::Box(Vector3(1.0f)), facade);
        // After scaling, the box spans x -11 to -5, y 0 to 8 and z 11 to 17. The test samples x
        // -8.75, y 5 just before the front face; with the texture laid once across it, that is
        // texel 24, 40, inside a pane.
        building->transform()->SetPosition({-8.0f, 4.0f, 14.0f});
        building->transform()->SetLocalScale({6.0f, 8.0f, 6.0f});
        engine.Step(1.0f / 60.0f);
    }

    // Overwrites the stored pixels and size, so a test that needs an earlier frame has to copy it.
    void Draw() {
        renderer->DrawFrame(kWidth, kHeight);
        pixels = renderer->ReadPixels(width, height);
    }
    Vector3 ColorAt(const Vector3& world) {
        Vector3 s = camera->WorldToScreenPoint(world);
        // A point off the screen gives the nearest edge pixel instead of reading outside the
        // image.
        int x = std::clamp(static_cast<int>(s.x), 0, width - 1);
        // Screen y counts up from the bottom but the rows read back start at the top, so y 0
        // becomes row 239.
        int row = std::clamp(kHeight - 1 - static_cast<int>(s.y), 0, height - 1);
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(row) * width + x) * 4];
        return Vector3(p[0], p[1], p[2]) / 255.0f;
    }
    // The weights add up to 1, so white gives 1 and thresholds can be read as fractions of full
    // brightness.
    static float Luma(const Vector3& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

    Camera* camera = nullptr;
    const Vector3 lampAt{-4.0f, 0.0f, 2.0f};
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(NightTest, LampsAndHeadlightsLightTheGroundAndWindowsGlow) {
    Draw();
    float underLamp = Luma(ColorAt(lampAt));
    // About 13.7 units from the lamp, past its range of 8.
    float dark = Luma(ColorAt({2.0f, 0.0f, 14.0f}));
    EXPECT_GT(underLamp, dark + 0.25f) << "the lamp lights the ground under it";
    float inBeam = Luma(ColorAt({6.0f, 0.0f, 6.0f}));
    // Some 29 degrees off the beam's axis, seen from the headlight.
    float besideBeam = Luma(ColorAt({0.5f, 0.0f, 6.0f}));
    EXPECT_GT(inBeam, besideBeam + 0.25f) << "the headlight lights its cone only";
    // The building's lit face glows far above what the dim ambient light gives it.
    EXPECT_GT(Luma(ColorAt({-8.75f, 5.0f, 10.9f})), 0.35f);
    Vector3 sky = ColorAt({0.0f, 60.0f, 200.0f});
    EXPECT_LT(Luma(sky), 0.2f) << "a night sky";
}

TEST_F(NightTest, RainAndDebugLinesDrawOverTheScene) {
    Draw();
    // The frame without rain or lines, which both effects must return to once they end.
    std::vector<std::uint8_t> before = pixels;
    GameObject* rain = GameObject::Create("Rain");
    ParticleSystem* drops = rain->AddComponent<ParticleSystem>();
    drops->count = 6000;
    drops->color = Vector4(0.9f, 0.9f, 1.0f, 0.8f);
    engine.Step(1.0f / 60.0f);
    Draw();
    int changed = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // Compares the red channel only, and ignores differences of 12 or less. The bytes are
        // promoted to int, so a darker pixel gives a negative difference, not a wrapped one.
        changed += std::abs(pixels[i] - before[i]) > 12 ? 1 : 0;
    }
    EXPECT_GT(changed, 200) << "rain streaks show";
    drops->Stop();
    Draw();
    // Exact equality is possible because no other object moved during the step.
    EXPECT_EQ(pixels, before) << "stopped rain draws nothing";

    DebugLines::Add({-20.0f, 0.5f, 8.0f}, {20.0f, 0.5f, 8.0f}, Vector4(1, 0, 0, 1));
    // No engine step comes between adding the line and drawing it, since a step would drop the
    // segment.
    Draw();
    Vector3 line = ColorAt({-1.0f, 0.5f, 8.0f});
    EXPECT_GT(line.r, 0.7f);
    // Low green tells the red line from the grey ground, where the channels are nearly equal.
    EXPECT_LT(line.g, 0.25f);
    // With no step since the last frame, drawing alone must have used up the line.
    Draw();
    EXPECT_EQ(pixels, before) << "debug lines last one frame";
}

}  // namespace
}  // namespace kerbside
