#include <gtest/gtest.h>

#include <vector>

#include "platform/object/GameObject.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "support/DrawingTest.h"

namespace kerbside {
namespace {

// A fifth of the canvas's reference size, so canvas units are five to a pixel.
constexpr int kWidth = 384;
constexpr int kHeight = 216;

class UiDrawTest : public DrawingTest {
protected:
    void SetUp() override {
        if (!OpenWindow(kWidth, kHeight)) {
            return;
        }
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    }

    // A square image of one flat-coloured texture, its centre at `at` canvas units from the
    // bottom-left corner.
    void Square(const Vector4& colour, const Vector2& at, float size = 200.0f) {
        GameObject* o = GameObject::Create("Square", canvas->transform());
        o->AddComponent<RectTransform>()->Place({0.0f, 0.0f}, {size, size}, at - size / 2.0f);
        o->AddComponent<Image>()->sprite = Sprite::FromTexture(Texture::Create(4, 4, colour));
    }

    // The colour at a canvas point (0..1).
    Vector3 ColourAt(const Vector2& at) {
        const int x = static_cast<int>(at.x / 5.0f);
        const int row = kHeight - 1 - static_cast<int>(at.y / 5.0f);
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(row) * kWidth + x) * 4];
        return Vector3(p[0], p[1], p[2]) / 255.0f;
    }

    void Draw() {
        engine.Step(1.0f / 60.0f);
        renderer->DrawFrame(kWidth, kHeight);
        int w = 0, h = 0;
        pixels = renderer->ReadPixels(w, h);
        ASSERT_EQ(w, kWidth);
    }

    Canvas* canvas = nullptr;
    std::vector<std::uint8_t> pixels;
};

// Images of different textures draw together, as many textures to a call as the shader
// takes, each triangle with its own texture and in the order the UI laid them.
TEST_F(UiDrawTest, ImagesOfManyTexturesDrawInFewCallsEachWithItsOwnTexture) {
    if (!renderer) {
        return;
    }
    const std::vector<Vector4> colours{{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f},
                                       {0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f},
                                       {1.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 1.0f}};
    std::vector<Vector2> centres;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        centres.emplace_back(200.0f + 300.0f * static_cast<float>(i), 300.0f);
        Square(colours[i], centres.back());
    }
    // Laid last, over the first square's right half: drawn in a later call than the first.
    Square({1.0f, 1.0f, 1.0f, 1.0f}, {300.0f, 300.0f}, 100.0f);
    Draw();
    EXPECT_EQ(renderer->stats().drawCalls, 2) << "seven textures, four to a call";
    for (std::size_t i = 1; i < colours.size(); ++i) {
        EXPECT_LT(glm::length(ColourAt(centres[i]) - Vector3(colours[i])), 0.05f) << "square " << i;
    }
    EXPECT_LT(glm::length(ColourAt({150.0f, 300.0f}) - Vector3(colours[0])), 0.05f);
    EXPECT_LT(glm::length(ColourAt({300.0f, 300.0f}) - Vector3(1.0f)), 0.05f) << "on top";
}

}  // namespace
}  // namespace kerbside
