/*
 * Checks text layout by measuring the glyph quads a text generates, not by reading pixels. Each
 * test fills a draw list through Populate, then looks at its extent or its number of vertices. The
 * measurements need a real font, so the whole fixture is skipped where the default one cannot be
 * loaded.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

namespace kerbside {
namespace {

class TextTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        if (!Font::Default()->loaded()) {
            // A skip in SetUp also keeps the test body from running.
            GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
        }
    }
    // Extent of the glyph quads a text makes, in screen pixels.
    static Rect Extent(const UIDrawList& list) {
        // Needs at least one vertex: an empty list would give a width and height of -2e9.
        Vector2 lo(1e9f), hi(-1e9f);
        for (const UIVertex& v : list.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
};

TEST_F(TextTest, LongTextWrapsAtSpacesToStayInsideItsRectangle) {
    Text* t = AddWidget<Text>("Label", {0.5f, 0.5f}, {400.0f, 400.0f}, {0.0f, 0.0f});
    t->text = "Drive to the bus stop before the time runs out";
    t->fontSize = 40.0f;
    UIDrawList list;
    t->Populate(list);
    Rect e = Extent(list);
    EXPECT_LE(e.width, 400.0f);
    // At size 40 this asks for more than 100 pixels, too tall for two lines; the unwrapped text
    // must stay below 60.
    EXPECT_GT(e.height, 2.5f * 40.0f) << "several lines";
    t->wrap = false;
    // Drops the wrapped quads so that the next extent covers the single line.
    list.Clear();
    t->Populate(list);
    EXPECT_GT(Extent(list).width, 400.0f);
    EXPECT_LT(Extent(list).height, 1.5f * 40.0f);
}

TEST_F(TextTest, AlignmentPlacesTheLineAgainstTheChosenEdge) {
    Text* t = AddWidget<Text>("Label", {0.0f, 0.0f}, {1000.0f, 100.0f}, {0.0f, 0.0f});
    t->text = "Coins";
    for (TextAnchor a :
         {TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::MiddleRight}) {
        t->alignment = a;
        UIDrawList list;
        t->Populate(list);
        Rect e = Extent(list);
        if (a == TextAnchor::MiddleLeft) {
            EXPECT_NEAR(e.x, 0.0f, 6.0f);
        } else if (a == TextAnchor::MiddleRight) {
            EXPECT_NEAR(e.x + e.width, 1000.0f, 6.0f);
        } else {
            EXPECT_NEAR(e.x + e.width * 0.5f, 500.0f, 6.0f);
        }
        // Glyphs do not fill their line evenly above and below, hence the wider slack than for the
        // sides.
        EXPECT_NEAR(e.y + e.height * 0.5f, 50.0f, 12.0f);
    }
}

TEST_F(TextTest, OutlineAndShadowDrawExtraCopiesBehindTheText) {
    Text* t = AddWidget<Text>("Label", {0.5f, 0.5f}, {600.0f, 100.0f}, {0.0f, 0.0f});
    t->text = "Pause";
    UIDrawList plain;
    t->Populate(plain);
    t->effect = TextEffect::Shadow;
    UIDrawList shadow;
    t->Populate(shadow);
    t->effect = TextEffect::Outline;
    UIDrawList outline;
    t->Populate(outline);
    EXPECT_EQ(shadow.vertices.size(), plain.vertices.size() * 2);
    // Nine is the text plus eight outline copies; a shadow adds one copy.
    EXPECT_EQ(outline.vertices.size(), plain.vertices.size() * 9);
    // The text itself comes last, so it is drawn on top.
    EXPECT_EQ(outline.vertices.back().color, t->color);
}

}  // namespace
}  // namespace kerbside
