#include <gtest/gtest.h>

#include "environment/LightBake.h"

namespace kerbside {
namespace {

// A 60 m square of road with, from west to east: a lamp over x = -20, a
// 20 m tall block on x 0..10, z -10..10, and a deck 6 m up spanning the road on x 20..26 (a
// tunnel). The sun shines from the west, 45° up. One lane runs along z at x = -10.
struct Street {
    LightBakeInput input;
    LightBake bake;

    static void Quad(LightBakeInput& in, BakeSurface kind, Vector2 lo, Vector2 hi, float y) {
        in.AddSurface(kind, {{lo.x, y, lo.y}, {hi.x, y, lo.y}, {hi.x, y, hi.y}, {lo.x, y, hi.y}},
                      {0, 1, 2, 0, 2, 3});
    }
    // A solid box's top and underside; its walls are not in the map.
    static void Solid(LightBakeInput& in, Vector2 lo, Vector2 hi, float bottom, float top) {
        for (float y : {bottom, top}) {
            in.AddSolid({{lo.x, y, lo.y}, {hi.x, y, lo.y}, {hi.x, y, hi.y}, {lo.x, y, hi.y}},
                        {0, 1, 2, 0, 2, 3});
        }
    }

    explicit Street(float texel = 1.0f) {
        input.min = {-30.0f, -30.0f};
        input.max = {30.0f, 30.0f};
        input.texel = texel;
        input.sunDirection = Vec3::Normalized({1.0f, -1.0f, 0.0f});
        input.lamps = {{-20.0f, 6.0f, 0.0f}};
        input.lanes = {{{-10.0f, -30.0f}, {-10.0f, 30.0f}}};
        Quad(input, BakeSurface::Road, {-30.0f, -30.0f}, {30.0f, 30.0f}, 0.0f);
        Solid(input, {0.0f, -10.0f}, {10.0f, 10.0f}, 0.0f, 20.0f);
        Solid(input, {20.0f, -30.0f}, {26.0f, 30.0f}, 6.0f, 6.8f);
        bake = BakeLight(input);
    }

    int Column(float x) const { return static_cast<int>((x - input.min.x) / input.texel); }
    int Row(float z) const { return static_cast<int>((z - input.min.y) / input.texel); }
    std::size_t At(float x, float z) const {
        return static_cast<std::size_t>(Row(z)) * bake.width + Column(x);
    }
};

TEST(LightBake, TheCityLetsThroughSkySunAndLampLightWhereItShould) {
    const Street s;
    ASSERT_EQ(s.bake.width, 60);
    ASSERT_EQ(s.bake.height, 60);
    struct Case {
        const char* where;
        float x, z;
        BakeSurface kind;
        float skyMin, skyMax, sunMin, sunMax, lampsMin, lampsMax;
    };
    const Case cases[] = {
        {"open road far from everything", -27.5f, -25.5f, BakeSurface::Road, 0.95f, 1.0f, 0.99f,
         1.0f, 0.0f, 0.01f},
        {"foot of the block's west wall, in the sun", -0.5f, 0.5f, BakeSurface::Road, 0.4f, 0.8f,
         0.6f, 1.0f, 0.0f, 0.01f},
        {"east of the block, in its shadow", 12.5f, 0.5f, BakeSurface::Road, 0.4f, 0.9f, 0.0f,
         0.01f, 0.0f, 0.01f},
        {"roof of the block", 5.5f, 0.5f, BakeSurface::Roof, 0.95f, 1.0f, 0.99f, 1.0f, 0.0f, 0.01f},
        {"under the lamp", -19.5f, 0.5f, BakeSurface::Road, 0.9f, 1.0f, 0.99f, 1.0f, 0.9f, 1.1f},
        {"a pool's width from the lamp", -19.5f, 8.5f, BakeSurface::Road, 0.9f, 1.0f, 0.99f, 1.0f,
         0.02f, 0.2f},
        {"beyond the lamp's reach", -19.5f, 16.5f, BakeSurface::Road, 0.9f, 1.0f, 0.99f, 1.0f, 0.0f,
         0.0f},
        // The road under the deck is what the map lights, not the deck.
        {"road in the tunnel", 23.5f, 0.5f, BakeSurface::Covered, 0.2f, 0.4f, 0.0f, 0.0f, 0.0f,
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const std::size_t i = s.At(c.x, c.z);
        EXPECT_EQ(s.bake.kind[i], c.kind);
        EXPECT_GE(s.bake.sky[i], c.skyMin);
        EXPECT_LE(s.bake.sky[i], c.skyMax);
        EXPECT_GE(s.bake.sun[i], c.sunMin);
        EXPECT_LE(s.bake.sun[i], c.sunMax);
        EXPECT_GE(s.bake.lamps[i], c.lampsMin);
        EXPECT_LE(s.bake.lamps[i], c.lampsMax);
    }
}

TEST(LightBake, ALampBehindABlockLightsNothingOnItsFarSide) {
    Street s;
    s.input.lamps = {{-3.0f, 6.0f, 0.0f}};
    s.bake = BakeLight(s.input);
    EXPECT_GT(s.bake.lamps[s.At(-5.5f, 0.5f)], 0.5f);
    // Beyond the 20 m block, 13.5 m from the lamp and within its reach.
    EXPECT_EQ(s.bake.lamps[s.At(10.5f, 0.5f)], 0.0f);
}

TEST(LightBake, WheelsPackTheSnowInTwoRutsAndTheTunnelStaysBare) {
    const Street s(0.25f);
    const auto cover = MakeCover(s.bake, CoverKind::Snow);
    auto snowAt = [&](float x, float z) { return cover->GetPixel(s.Column(x), s.Row(z)).r; };
    // The lane's centre line is x = -10; the wheels run 0.9 m either side of it.
    const float rut = snowAt(-10.9f, 0.6f);
    const float between = snowAt(-10.1f, 0.6f);
    const float verge = snowAt(-14.6f, 0.6f);
    EXPECT_LT(rut, between * 0.6f);
    EXPECT_NEAR(between, verge, 0.1f);
    EXPECT_EQ(snowAt(23.5f, 0.5f), 0.0f);
    // The block's roof is white all over.
    EXPECT_GT(snowAt(5.5f, 0.5f), 0.8f);
}

TEST(LightBake, TheLightmapHoldsHalfTheLightAndTheSunThatGetsThrough) {
    const Street s;
    struct Case {
        const char* look;
        LightmapLook with;
        float x, z;
        Vector4 expected;
    };
    const Case cases[] = {
        {"day, open road",
         {Vector4(0.6f), 1.0f, Vector4(0.0f), 0.0f},
         -27.5f,
         -25.5f,
         {0.3f, 0.3f, 0.3f, 1.0f}},
        {"day, in the block's shadow",
         {Vector4(0.6f), 0.0f, Vector4(0.0f), 0.0f},
         12.5f,
         0.5f,
         {0.3f, 0.3f, 0.3f, 0.0f}},
        {"overcast, the shadow melts",
         {Vector4(0.6f), 0.0f, Vector4(0.0f), 1.0f},
         12.5f,
         0.5f,
         {0.3f, 0.3f, 0.3f, 1.0f}},
        // Lamp light on top of the sky's, and more than the sky alone can hold.
        {"night, under the lamp",
         {Vector4(0.2f), 1.0f, {1.6f, 1.2f, 0.6f, 1.0f}, 0.0f},
         -19.5f,
         0.5f,
         {0.9f, 0.7f, 0.4f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        const auto map = MakeLightmap(s.bake, c.with);
        EXPECT_EQ(map->wrapMode, WrapMode::Clamp);
        const Vector4 px = map->GetPixel(s.Column(c.x), s.Row(c.z));
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(px[k], c.expected[k], 0.04f) << "channel " << k;
        }
    }
}

TEST(LightBake, AnEmptyAreaStillGivesATexelAndTheScaleOffsetCoversTheArea) {
    LightBakeInput input;
    input.min = {10.0f, 20.0f};
    input.max = {10.0f, 20.0f};
    const LightBake bake = BakeLight(input);
    EXPECT_EQ(bake.width, 1);
    EXPECT_EQ(bake.height, 1);
    EXPECT_EQ(MakeLightmap(bake, {})->width(), 1);

    input.max = {110.0f, 70.0f};
    const Vector4 st = input.ScaleOffset();
    EXPECT_NEAR(10.0f * st.x + st.z, 0.0f, 1e-5f);
    EXPECT_NEAR(110.0f * st.x + st.z, 1.0f, 1e-5f);
    EXPECT_NEAR(20.0f * st.y + st.w, 0.0f, 1e-5f);
    EXPECT_NEAR(70.0f * st.y + st.w, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace kerbside
