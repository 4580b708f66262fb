/*
 * Checks that BakeLightmaps hands back its kept textures when input, looks and cover flag are
 * equal, and bakes again when one of them differs. Comparing texture pointers shows whether a set
 * was reused, and comparing pixels with a direct BakeLight followed by MakeLightmap or MakeCover
 * shows that the content is right. The kept set carries over from one call to the next, so the
 * order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "environment/BakedLightmaps.h"

namespace kerbside {
namespace {

// A 20 m square of road with a lamp over its middle.
LightBakeInput Square() {
    LightBakeInput input;
    input.min = {-10.0f, -10.0f};
    input.max = {10.0f, 10.0f};
    input.sunDirection = Vec3::Normalized({1.0f, -1.0f, 0.0f});
    input.lamps = {{0.0f, 6.0f, 0.0f}};
    input.AddSurface(BakeSurface::Road,
                     {{-10.0f, 0.0f, -10.0f},
                      {10.0f, 0.0f, -10.0f},
                      {10.0f, 0.0f, 10.0f},
                      {-10.0f, 0.0f, 10.0f}},
                     {0, 1, 2, 0, 2, 3});
    return input;
}

// The second look adds lamp light to sky and sun, which is why the pixel checks use index 1.
const std::vector<LightmapLook> kLooks = {{Vector4(0.6f), 1.0f},
                                          {Vector4(0.2f), 0.8f, Vector4(1.5f), 0.5f}};

TEST(BakedLightmaps, AnEqualLoadGetsTheSameTexturesAsTheBakeWouldMake) {
    const LightBakeInput input = Square();
    const BakedLightmaps first = BakeLightmaps(input, kLooks, true);
    // A newly built Square() has equal contents in different objects, so reuse must rest on
    // comparing values, not addresses.
    const BakedLightmaps again = BakeLightmaps(Square(), kLooks, true);
    ASSERT_EQ(again.lightmaps.size(), kLooks.size());
    for (std::size_t i = 0; i < kLooks.size(); ++i) {
        EXPECT_EQ(again.lightmaps[i], first.lightmaps[i]);
    }
    EXPECT_EQ(again.wet, first.wet);
    EXPECT_EQ(again.snow, first.snow);

    const LightBake bake = BakeLight(input);
    EXPECT_EQ(first.width, bake.width);
    EXPECT_EQ(first.height, bake.height);
    EXPECT_EQ(first.lightmaps[1]->pixels(), MakeLightmap(bake, kLooks[1])->pixels());
    EXPECT_EQ(first.snow->pixels(), MakeCover(bake, CoverKind::Snow)->pixels());
}

TEST(BakedLightmaps, AnythingTheBakeDependsOnChangingBakesAfresh) {
    struct Case {
        const char* what;
        // Each change edits one argument and leaves the other two equal to the earlier call, so
        // that edit alone must cause the new bake.
        std::function<void(LightBakeInput&, std::vector<LightmapLook>&, bool&)> change;
    };
    const Case cases[] = {
        {"the sun",
         [](auto& in, auto&, auto&) {
             in.sunDirection = {0.0f, -1.0f, 0.0f};
         }},
        {"the resolution", [](auto& in, auto&, auto&) { in.texel = 0.5f; }},
        {"a lamp", [](auto& in, auto&, auto&) { in.lamps[0].x = 4.0f; }},
        {"a surface", [](auto& in, auto&, auto&) { in.triangles[0].a.y = 0.5f; }},
        {"the area", [](auto& in, auto&, auto&) { in.max.x = 12.0f; }},
        {"a look", [](auto&, auto& looks, auto&) { looks[1].lamp = Vector4(0.5f); }},
        {"the covers", [](auto&, auto&, bool& covers) { covers = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BakedLightmaps before = BakeLightmaps(Square(), kLooks, true);
        LightBakeInput input = Square();
        std::vector<LightmapLook> looks = kLooks;
        bool covers = true;
        c.change(input, looks, covers);
        const BakedLightmaps after = BakeLightmaps(input, looks, covers);
        // This compares pointers, not pixels. The "a look" case alters only looks[1], yet the
        // first texture must be new too: the set is replaced as a whole.
        EXPECT_NE(after.lightmaps[0], before.lightmaps[0]);
        EXPECT_EQ(after.lightmaps[1]->pixels(), MakeLightmap(BakeLight(input), looks[1])->pixels());
        // Without covers there is no wet texture, so the pointer is null exactly in the case that
        // turns them off.
        EXPECT_EQ(after.wet != nullptr, covers);
        // Only the last set is kept: going back bakes again.
        EXPECT_NE(BakeLightmaps(Square(), kLooks, true).lightmaps[0], before.lightmaps[0]);
    }
}

}  // namespace
}  // namespace kerbside
