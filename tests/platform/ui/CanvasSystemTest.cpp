/*
 * Checks that the version number of the UI draw data changes when the picture does and stays put
 * otherwise. One image is drawn, left alone for a frame, then altered three times, with the data
 * asked for twice after each change.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/Image.h"

namespace kerbside {
namespace {

class CanvasSystemTest : public UiFixture {};

TEST_F(CanvasSystemTest, TheDrawListIsHandedOnAsNewOnlyWhenTheUiLooksDifferent) {
    Image* image = AddWidget<Image>("Panel", {0.5f, 0.5f}, {200.0f, 100.0f}, {0.0f, 0.0f});
    CanvasSystem& canvases = engine.Module<CanvasSystem>();
    Frame();
    const std::uint64_t first = canvases.UiDrawData().version;
    const float area = canvases.UiDrawData().Area();
    Frame();
    EXPECT_EQ(canvases.UiDrawData().version, first) << "nothing changed";
    EXPECT_FLOAT_EQ(canvases.UiDrawData().Area(), area);

    struct Change {
        const char* what;
        void (*apply)(Image*);
    };
    // The changes add up on the same image, and hiding comes last because it leaves nothing to
    // draw.
    const Change changes[] = {
        {"colour", [](Image* i) { i->color = Vector4(1.0f, 0.0f, 0.0f, 1.0f); }},
        {"place",
         [](Image* i) {
             i->rectTransform()->SetAnchoredPosition({30.0f, 0.0f});
         }},
        {"hidden", [](Image* i) { i->gameObject()->SetActive(false); }},
    };
    std::uint64_t last = first;
    for (const Change& c : changes) {
        c.apply(image);
        // No frame runs between change and query, so asking for the data must itself notice the
        // change.
        const std::uint64_t now = canvases.UiDrawData().version;
        EXPECT_NE(now, last) << c.what;
        EXPECT_EQ(canvases.UiDrawData().version, now) << c.what << ", asked again";
        last = now;
    }
    EXPECT_TRUE(canvases.UiDrawData().indices.empty());
}

}  // namespace
}  // namespace kerbside
