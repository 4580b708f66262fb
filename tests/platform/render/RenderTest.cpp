/*
 * Draws a small lit world off-screen and judges it by the pixels read back, by the renderer's draw
 * statistics or by the picture it saves. SetUp builds the camera, sun, ground and two boxes; each
 * test then picks a quality level, may add objects or change the static render settings, and calls
 * Draw. Colours are looked up in the pixel copy that the latest Draw left, so a change to the
 * world shows in ColorAt and PixelAt only after another Draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Geometry.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/StaticBatching.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"
#include "support/DrawingTest.h"

namespace kerbside {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

const Vector4 kSkyTop{0.20f, 0.45f, 0.90f, 1.0f};
const Vector4 kGround{0.45f, 0.70f, 0.35f, 1.0f};
const Vector4 kFog{0.85f, 0.80f, 0.75f, 1.0f};

// A small world drawn off-screen: ground, boxes near and far, a sun from the left.
class RenderTest : public DrawingTest {
protected:
    void SetUp() override {
        if (!OpenWindow(kWidth, kHeight)) {
            return;
        }

        auto sky = Material::Create(ShaderKind::Sky);
        // Top and horizon get the same colour, so the sky is flat and a sky pixel can be compared
        // with one constant.
        sky->skyTopColor = kSkyTop;
        sky->skyHorizonColor = kSkyTop;
        RenderSettings::skybox = sky;
        RenderSettings::ambientLight = Vector4(0.35f, 0.35f, 0.35f, 1.0f);

        GameObject* cam = GameObject::Create("Camera");
        camera = cam->AddComponent<Camera>();
        camera->fieldOfView = 60.0f;
        camera->farClipPlane = 500.0f;
        // The eye is 6 units up and 12 behind the near box, looking down at the ground a little
        // beyond it, so that both boxes, the ground and a strip of sky are in view.
        cam->transform()->SetPosition({0.0f, 6.0f, -12.0f});
        cam->transform()->LookAt({0.0f, 0.0f, 4.0f});

        GameObject* sunObject = GameObject::Create("Sun");
        sun = sunObject->AddComponent<Light>();
        sun->color = Vector4(1.0f);
        sun->intensity = 0.8f;
        sun->shadows = true;
        // Travelling right and down: shadows fall to the right (+X) of what casts them.
        sunObject->transform()->SetRotation(
            Quat::LookRotation(Vec3::Normalized({1.0f, -1.0f, 0.0f})));

        auto groundMat = Material::Create(ShaderKind::Lit, kGround);
        // No smoothness on ground or boxes keeps gloss from shifting the colours that the tests
        // sample.
        groundMat->smoothness = 0.0f;
        CreateMeshObject("Ground", Geometry::Plane(600.0f, 600.0f), groundMat);
        auto boxMat = Material::Create(ShaderKind::Lit, Vector4(0.8f, 0.2f, 0.2f, 1.0f));
        boxMat->smoothness = 0.0f;
        // Two units a side: raised by 1 the near box stands on the ground, filling y 0..2 and z
        // -1..1.
        auto box = Geometry::Box(Vector3(2.0f));
        CreateMeshObject("Near", box, boxMat)->transform()->SetPosition({0.0f, 1.0f, 0.0f});
        GameObject* far = CreateMeshObject("Far", box, boxMat);
        far->transform()->SetPosition({0.0f, 6.0f, 160.0f});
        // Six times the size makes a box of 12 units, so a centre 6 high also rests it on the
        // ground; it fills z 154..166.
        far->transform()->SetLocalScale(Vector3(6.0f));
        engine.Step(1.0f / 60.0f);
    }

    // The colour at a world point as seen by the camera (0..1).
    Vector3 ColorAt(const Vector3& world) {
        // Screen y counts up from the bottom while pixel rows count down from the top, hence the
        // flip: y 0 becomes row 239 and y 239 becomes row 0.
        Vector3 s = camera->WorldToScreenPoint(world);
        return PixelAt(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    }
    // Row 0 is the top of the picture. Coordinates off the screen are clamped to the nearest edge
    // pixel. Pixels are four bytes each, row after row: x 160 in row 2 starts at byte (2 * 320 +
    // 160) * 4 = 3200. Needs a Draw first, which fills both the pixels and the width and height
    // used here.
    Vector3 PixelAt(int x, int row) {
        x = std::clamp(x, 0, width - 1);
        row = std::clamp(row, 0, height - 1);
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(row) * width + x) * 4];
        return Vector3(p[0], p[1], p[2]) / 255.0f;
    }
    void Draw() {
        renderer->DrawFrame(kWidth, kHeight);
        pixels = renderer->ReadPixels(width, height);
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
    }
    // One brightness figure, with green weighing most, so lit and shaded spots can be compared as
    // a ratio.
    static float Luma(const Vector3& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
    // Straight-line distance between two colours, alpha left out: 0 is a match and black to white
    // is about 1.73.
    static float Distance(const Vector3& a, const Vector4& b) {
        return glm::length(a - Vector3(b));
    }

    Camera* camera = nullptr;
    Light* sun = nullptr;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(RenderTest, SkyAboveGroundBelowWithPositiveXOnTheRight) {
    QualitySettings::SetQualityLevel(0);
    // A marker to the right of the box must show right of it on screen.
    auto blue = Material::Create(ShaderKind::Unlit, Vector4(0.0f, 0.0f, 1.0f, 1.0f));
    CreateMeshObject("Marker", Geometry::Box(Vector3(1.0f)), blue)
        ->transform()
        ->SetPosition({4.0f, 0.5f, 0.0f});
    engine.Step(1.0f / 60.0f);
    Draw();
    Vector3 top = PixelAt(kWidth / 2, 2);
    EXPECT_LT(Distance(top, kSkyTop), 0.08f) << "sky at the top";
    Vector3 bottom = PixelAt(kWidth / 2, kHeight - 3);
    EXPECT_GT(bottom.g, bottom.r);
    EXPECT_GT(bottom.g, bottom.b) << "green ground at the bottom";
    Vector3 marker = ColorAt({4.0f, 0.5f, 0.0f});
    EXPECT_LT(Distance(marker, Vector4(0, 0, 1, 1)), 0.05f);
    // Half the width is the middle column, where the box at x 0 stands; a mirrored projection
    // would put the marker left of it.
    EXPECT_GT(camera->WorldToScreenPoint({4.0f, 0.5f, 0.0f}).x, kWidth / 2.0f);
}

TEST_F(RenderTest, FogFadesFarBoxesToTheFogColour) {
    QualitySettings::SetQualityLevel(0);
    RenderSettings::fog = true;
    RenderSettings::fogColor = kFog;
    struct Case {
        FogMode mode;
        float start, end, density;
    };
    // Each mode is tuned to swallow the far box, some 160 units off, yet spare the near one at
    // about 12. Linear: 160 is past the end at 120 and 12 is before the start at 20. Exponential:
    // exp(-0.04 * 160) leaves under 1% of the far box's own colour, exp(-0.04 * 12) about 62% of
    // the near one's. Squared: exp(-(0.03 * 12)^2) leaves about 88%.
    const Case cases[] = {{FogMode::Linear, 20.0f, 120.0f, 0.0f},
                          {FogMode::Exponential, 0.0f, 0.0f, 0.04f},
                          {FogMode::ExponentialSquared, 0.0f, 0.0f, 0.03f}};
    for (const Case& c : cases) {
        RenderSettings::fogMode = c.mode;
        RenderSettings::fogStartDistance = c.start;
        RenderSettings::fogEndDistance = c.end;
        RenderSettings::fogDensity = c.density;
        Draw();
        // This point lies inside the far box, level with the eye, so the line of sight meets the
        // front face at z 154 first.
        Vector3 farBox = ColorAt({0.0f, 6.0f, 157.0f});
        Vector3 nearBox = ColorAt({0.0f, 1.0f, -1.0f});
        EXPECT_LT(Distance(farBox, kFog), 0.06f) << "mode " << static_cast<int>(c.mode);
        EXPECT_GT(Distance(nearBox, kFog), 0.3f) << "mode " << static_cast<int>(c.mode);
    }
    // The same view without fog is the control: it shows that the far box was in sight and that
    // fog gave it the colour above.
    RenderSettings::fog = false;
    Draw();
    EXPECT_GT(Distance(ColorAt({0.0f, 6.0f, 157.0f}), kFog), 0.3f) << "no fog: the box shows";
}

TEST_F(RenderTest, BoxCastsAShadowAtHighQualityOnly) {
    // Ground right of the box lies in its shadow; ground left of it is lit.
    const Vector3 shaded{2.0f, 0.0f, 0.0f};
    // The sun falls at 45 degrees, so the box, 2 high with its right face at x 1, shades the
    // ground from x 1 to x 3. The point at x 2 is inside that strip; the one at x -3 is on the
    // sunward side.
    const Vector3 lit{-3.0f, 0.0f, 0.0f};
    QualitySettings::SetQualityLevel(5);
    Draw();
    // A ratio of two spots in the same frame cancels the overall brightness, which may differ
    // between quality levels: near 1 means no shadow.
    float ratioHigh = Luma(ColorAt(shaded)) / Luma(ColorAt(lit));
    EXPECT_LT(ratioHigh, 0.75f) << "shadow at quality 5";
    QualitySettings::SetQualityLevel(0);
    Draw();
    float ratioLow = Luma(ColorAt(shaded)) / Luma(ColorAt(lit));
    EXPECT_GT(ratioLow, 0.95f) << "no shadow at quality 0";
    // Back at the level that did show a shadow, so its absence now comes from the light's own
    // switch.
    sun->shadows = false;
    QualitySettings::SetQualityLevel(5);
    Draw();
    EXPECT_GT(Luma(ColorAt(shaded)) / Luma(ColorAt(lit)), 0.95f) << "light without shadows";
}

TEST_F(RenderTest, LightmapsAndCoversLieOverTheGroundFromAboveAndSpareTheWalls) {
    QualitySettings::SetQualityLevel(0);
    // Over x -10..10, z -10..10: the left half of the map dark, its right half bright; the
    // cover snows on the right half only.
    auto map = Texture::Create(2, 1);
    map->SetPixel(0, 0, {0.05f, 0.05f, 0.05f, 0.0f});
    map->SetPixel(1, 0, {0.5f, 0.5f, 0.5f, 1.0f});
    map->filterMode = FilterMode::Point;
    auto cover = Texture::Create(2, 1, Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    cover->SetPixel(1, 0, {1.0f, 0.0f, 0.0f, 1.0f});
    cover->filterMode = FilterMode::Point;
    // Scale in the first two numbers, offset in the last two: x -3 maps to -3 / 20 + 0.5 = 0.35,
    // the left texel, and x 3 to 0.65, the right one. Point filtering keeps the two halves from
    // blending.
    const Vector4 placement{1.0f / 20.0f, 1.0f / 20.0f, 0.5f, 0.5f};
    // The boxes get the lightmap too, not just the ground; otherwise the wall check below would
    // prove nothing.
    for (MeshRenderer* r : MeshRenderer::All()) {
        r->lightmapIndex = 0;
        r->lightmapScaleOffset = placement;
    }
    const Vector3 darkGround{-3.0f, 0.0f, -4.0f}, brightGround{3.0f, 0.0f, -4.0f};
    const Vector3 wall{0.0f, 1.0f, -1.0f};  // the box's face toward the camera
    // The list of lightmaps is still empty here, so this frame gives the real-time look to compare
    // with.
    Draw();
    const float wallBefore = Luma(ColorAt(wall));
    const Vector3 groundBefore = ColorAt(brightGround);
    LightmapSettings::lightmaps = {LightmapData{map}};
    Draw();
    EXPECT_LT(Luma(ColorAt(darkGround)), 0.5f * Luma(ColorAt(brightGround)));
    EXPECT_NEAR(Luma(ColorAt(wall)), wallBefore, 0.03f) << "walls keep the real-time light";
    RenderSettings::surfaceCover = cover;
    RenderSettings::surfaceCoverScaleOffset = placement;
    Draw();
    const Vector3 snowed = ColorAt(brightGround);
    EXPECT_GT(snowed.r, groundBefore.r + 0.1f) << "snow whitens the green";
    // Near-equal red and green mean white or grey, which the bare green ground is not.
    EXPECT_NEAR(snowed.r, snowed.g, 0.05f);
    EXPECT_GT(ColorAt(darkGround).g, ColorAt(darkGround).r) << "no snow: still green";
    // These settings are static and would outlast this test's objects, so they are put back.
    LightmapSettings::lightmaps.clear();
    RenderSettings::surfaceCover = nullptr;
}

TEST_F(RenderTest, InstancedCopiesDrawInOneCallAndCulledOnesNotAtAll) {
    QualitySettings::SetQualityLevel(0);
    Draw();
    // What the world of SetUp costs by itself; the copies are measured against it.
    int base = renderer->stats().drawCalls;
    auto mat = Material::Create(ShaderKind::Lit, Vector4(0.9f, 0.9f, 0.2f, 1.0f));
    auto mesh = Geometry::Box(Vector3(0.5f));
    // All fifty share one mesh and one material, which is what lets them go out as a single
    // instanced call.
    for (int i = 0; i < 50; ++i) {
        CreateMeshObject("Copy", mesh, mat)
            ->transform()
            ->SetPosition({-6.0f + i * 0.25f, 0.25f, 6.0f});
    }
    // From z -40 back to -59, behind the camera at z -12. Each has a material of its own, so any
    // that slipped through culling could not hide in the copies' call and would raise the count.
    for (int i = 0; i < 20; ++i) {
        CreateMeshObject("Behind", mesh, Material::Create())
            ->transform()
            ->SetPosition({0.0f, 1.0f, -40.0f - i});
    }
    engine.Step(1.0f / 60.0f);
    Draw();
    EXPECT_EQ(renderer->stats().drawCalls, base + 1);
    EXPECT_GE(renderer->stats().culledRenderers, 20);
    Vector3 copy = ColorAt({-6.0f + 25 * 0.25f, 0.45f, 5.9f});
    EXPECT_GT(copy.r, copy.b + 0.2f) << "the copies are drawn";
}

// Plain parts merged into one draw keep their colours and their gloss.
TEST_F(RenderTest, MergedPlainPartsLookAsTheyDidApart) {
    QualitySettings::SetQualityLevel(0);
    GameObject* group = GameObject::Create("Group");
    group->transform()->SetPosition({-3.0f, 1.5f, 2.0f});
    auto glossy = Material::Create(ShaderKind::Lit, {0.2f, 0.3f, 0.9f, 1.0f});
    glossy->smoothness = 0.95f;
    auto matte = Material::Create(ShaderKind::Lit, {0.9f, 0.6f, 0.2f, 1.0f});
    matte->smoothness = 0.0f;
    CreateMeshObject("Glossy", Geometry::Sphere(1.2f, 32, 24), glossy, group->transform());
    CreateMeshObject("Matte", Geometry::Box(Vector3(1.5f)), matte, group->transform())
        ->transform()
        ->SetLocalPosition({3.5f, 0.0f, 0.0f});
    engine.Step(1.0f / 60.0f);
    Draw();
    // A copy, since the next Draw overwrites the pixels.
    const std::vector<std::uint8_t> apart = pixels;
    // Both parts must be taken, or the comparison would be of a frame that was never merged.
    ASSERT_EQ(MergeRigidParts({group}), 2);
    engine.Step(1.0f / 60.0f);
    Draw();
    int worst = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        worst = std::max(worst, std::abs(int(pixels[i]) - int(apart[i])));
    }
    // Byte by byte over the whole frame, up to 2 steps of 255 are allowed for rounding; a lost
    // colour or gloss would differ by far more.
    EXPECT_LE(worst, 2);
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheFrame) {
    QualitySettings::SetQualityLevel(0);
    Draw();
    std::filesystem::path file = std::filesystem::temp_directory_path() / "kerbside_shot.png";
    ASSERT_TRUE(renderer->SaveScreenshot(file));
    std::ifstream in(file, std::ios::binary);
    // A PNG file starts with an 8-byte signature whose second to fourth bytes are the letters PNG.
    // Zeroed first, so a file too short to read fails the comparison.
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace kerbside
