/*
 * Checks the geometry that images generate and the atlas their sprites share. Most tests set up an
 * image, call Populate on an empty draw list and measure the vertices directly, so no frame has to
 * be drawn. Areas and extents are compared with values worked out from the rectangle and the fill
 * amount. The last test leaves images aside and looks at sprite rectangles and texture pixels.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteShapes.h"
#include "platform/ui/Sprites.h"

namespace kerbside {
namespace {

class ImageFillTest : public UiFixture {};

TEST_F(ImageFillTest, FilledImageCoversItsFillAmountOfTheRectangle) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
    };
    // For example, 0.125 of a turn is 45 degrees and ends on a corner: the triangle swept is 200 *
    // 200 / 2 = 20000 of 160000 square pixels, again 0.125.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.0f},  {FillMethod::Horizontal, 0, 0.25f},
        {FillMethod::Horizontal, 1, 0.6f},  {FillMethod::Horizontal, 0, 1.0f},
        {FillMethod::Vertical, 0, 0.3f},    {FillMethod::Radial360, 0, 0.125f},
        {FillMethod::Radial360, 0, 0.375f}, {FillMethod::Radial360, 0, 0.5f},
        {FillMethod::Radial360, 2, 0.75f},  {FillMethod::Radial360, 0, 1.0f},
    };
    // A square: radial sweeps that end on a corner or an edge's middle cover their share of
    // the area (in between, the share of the angle is what counts; see the next test).
    Image* image = AddWidget<Image>("Bar", {0.5f, 0.5f}, {400.0f, 400.0f}, {0.0f, 0.0f});
    image->type = ImageType::Filled;
    const float full = 400.0f * 400.0f;
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->SetFillAmount(c.amount);
        UIDrawList list;
        image->Populate(list);
        EXPECT_NEAR(list.Area() / full, c.amount, 1e-3f)
            << "method " << static_cast<int>(c.method) << " amount " << c.amount;
    }
}

TEST_F(ImageFillTest, RadialFillSweepsItsShareOfTheFullTurnClockwiseFromTheTop) {
    Image* image = AddWidget<Image>("Timer", {0.5f, 0.5f}, {400.0f, 400.0f}, {0.0f, 0.0f});
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    // Anchored at the middle with no offset, the image is centred on the 1920×1080 screen.
    const Vector2 centre{960.0f, 540.0f};
    for (float amount : {0.1f, 0.3f, 0.55f, 0.9f}) {
        for (bool clockwise : {true, false}) {
            image->SetFillAmount(amount);
            image->fillClockwise = clockwise;
            UIDrawList list;
            image->Populate(list);
            // Relies on the vertex order of a radial fill: the sweep's starting edge point is at
            // index 1 and its end point is the last vertex.
            Vector2 first = list.vertices[1].position - centre;
            Vector2 last = list.vertices.back().position - centre;
            EXPECT_NEAR(first.x, 0.0f, 1e-3f);
            EXPECT_GT(first.y, 0.0f);
            // With x passed before y, atan2 gives the angle from straight up, growing clockwise.
            float swept = std::atan2(last.x, last.y) * Mathf::Rad2Deg;
            float expected = clockwise ? amount * 360.0f : -amount * 360.0f;
            // atan2 stays within ±180 degrees, so angles are compared modulo a full turn: 0.55
            // clockwise is expected as 198 and measured as -162.
            EXPECT_NEAR(Mathf::DeltaAngle(expected, swept), 0.0f, 0.01f) << amount;
        }
    }
}

TEST_F(ImageFillTest, HorizontalFillGrowsFromTheChosenSide) {
    Image* image = AddWidget<Image>("Bar", {0.0f, 0.0f}, {1000.0f, 100.0f}, {0.0f, 0.0f});
    image->type = ImageType::Filled;
    image->SetFillAmount(0.3f);
    for (int origin : {0, 1}) {
        image->fillOrigin = origin;
        UIDrawList list;
        image->Populate(list);
        // Start beyond any real position so that the first vertex replaces both.
        float minX = 1e9f, maxX = -1e9f;
        for (const UIVertex& v : list.vertices) {
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
        }
        EXPECT_NEAR(maxX - minX, 300.0f, 0.01f);
        // At 0.3 the bar spans 0 to 300 from origin 0 and 700 to 1000 from origin 1; the edge
        // checked is the one that must not move.
        EXPECT_NEAR(origin == 0 ? minX : maxX, origin == 0 ? 0.0f : 1000.0f, 0.01f);
    }
}

TEST_F(ImageFillTest, FillAmountIsKeptWithinZeroAndOne) {
    Image* image = AddWidget<Image>("Bar", {0.5f, 0.5f}, {10.0f, 10.0f}, {0.0f, 0.0f});
    image->SetFillAmount(1.1f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    image->SetFillAmount(-0.5f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.0f);
}

TEST_F(ImageFillTest, SlicedPanelKeepsItsCornersWhenStretched) {
    Image* image = AddWidget<Image>("Panel", {0.0f, 0.0f}, {600.0f, 80.0f}, {0.0f, 0.0f});
    image->sprite = Sprites::RoundedPanel(16);
    image->type = ImageType::Sliced;
    UIDrawList list;
    image->Populate(list);
    // The bottom-left corner patch stays the border's size, whatever the rectangle's size.
    float border = image->sprite->border.x;
    bool cornerFound = false;
    // Patches come as four vertices each, with the opposite corners at offsets 0 and 2.
    for (std::size_t i = 0; i + 3 < list.vertices.size(); i += 4) {
        const UIVertex& a = list.vertices[i];
        const UIVertex& c = list.vertices[i + 2];
        if (a.position == Vector2(0.0f)) {
            EXPECT_NEAR(c.position.x, border, 1e-3f);
            EXPECT_NEAR(c.position.y, border, 1e-3f);
            cornerFound = true;
        }
    }
    // Without this the test would pass even if no patch started at the origin and the checks in
    // the loop were skipped.
    EXPECT_TRUE(cornerFound);
    // A total equal to the rectangle's area rules out gaps or overlaps that change the sum.
    EXPECT_NEAR(list.Area(), 600.0f * 80.0f, 0.5f);
}

TEST_F(ImageFillTest, GeneratedSpritesShareAnAtlasWithoutOverlapping) {
    // A picture of the caller's own, as the game draws its icons, joins the runtime's shapes.
    const auto own = Sprites::Cached("image-test-disc", [] {
        auto t = SpriteShapes::Blank(200, 100);
        SpriteShapes::Paint(
            *t,
            [](Vector2 p) {
                return SpriteShapes::Circle(p, {50, 50}, 40);
            },
            Vector4(1.0f));
        return Sprite::FromTexture(t);
    });
    // The order matters below, where the circle is picked by its index 3.
    std::vector<std::shared_ptr<Sprite>> sprites = {own, Sprites::Ring(), Sprites::RoundedPanel(24),
                                                    Sprites::Circle(), Sprites::RoundedFrame()};
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& a = *sprites[i];
        EXPECT_EQ(a.texture, sprites[0]->texture) << "one page, one draw call";
        EXPECT_GE(a.uvRect.x, 0.0f);
        EXPECT_LE(a.uvRect.x + a.uvRect.z, 1.0f);
        EXPECT_LE(a.uvRect.y + a.uvRect.w, 1.0f);
        for (std::size_t j = i + 1; j < sprites.size(); ++j) {
            const Sprite& b = *sprites[j];
            // uvRect holds x, y, width and height. Two rectangles are apart as soon as one ends
            // before the other begins on either axis; touching edges are allowed.
            bool apart =
                a.uvRect.x + a.uvRect.z <= b.uvRect.x || b.uvRect.x + b.uvRect.z <= a.uvRect.x ||
                a.uvRect.y + a.uvRect.w <= b.uvRect.y || b.uvRect.y + b.uvRect.w <= a.uvRect.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    // The circle's middle is opaque and its corner clear, read back through its atlas place.
    const Sprite& circle = *sprites[3];
    // Maps 0 to 1 across the sprite to its place on the page, so neighbours in the atlas are not
    // sampled by mistake.
    auto at = [&](float u, float v) {
        return circle.texture->GetPixelBilinear(circle.uvRect.x + u * circle.uvRect.z,
                                                circle.uvRect.y + v * circle.uvRect.w);
    };
    EXPECT_GT(at(0.5f, 0.5f).a, 0.99f);
    EXPECT_LT(at(0.02f, 0.02f).a, 0.01f);
    EXPECT_EQ(circle.size(), Vector2(128.0f));
}

}  // namespace
}  // namespace kerbside
