/*
 * Runs the wipers under each weather setting and checks the arm's angle and the drops map. The
 * weather preference is written before the engine boots, and Cab builds its objects inside the
 * scene callback, so its wipers pointer can be used only after Boot.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bus/Wipers.h"
#include "core/PrefKeys.h"
#include "environment/LightMapSwitcher.h"
#include "platform/object/GameObject.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

constexpr float kDt = 0.05f;

// A 2 m × 1 m windscreen with one arm pivoting at its bottom middle, over a drops map of
// 10 cm texels.
struct Cab {
    Wipers* wipers = nullptr;

    void Build(bool withWeather) {
        if (withWeather) {
            GameObject::Create("LightMapSwitcher")->AddComponent<LightMapSwitcher>();
        }
        GameObject* o = GameObject::Create("Wipers");
        wipers = o->AddComponent<Wipers>();
        wipers->arms[0] = GameObject::Create("Arm", o->transform())->transform();
        wipers->glassSize = {2.0f, 1.0f};
        wipers->pivots = {Vector2(1.0f, 0.0f), Vector2(1.0f, 0.0f)};
        wipers->armLength = 0.9f;
        // The map starts with zero alpha everywhere, so a wet texel found later was added during
        // the run.
        wipers->drops = Texture::Create(20, 10, Vector4(0.0f));
    }

    int Wet() const {
        int n = 0;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 20; ++x) {
                n += wipers->drops->GetPixel(x, y).a > 0.0f ? 1 : 0;
            }
        }
        return n;
    }
};

TEST(Wipers, SweepInRainAndSnowAndStayParkedByDayOrWithoutAWeather) {
    struct Case {
        std::optional<int> weather;  // none: no switcher in the scene (the garage)
        bool sweeps, drops;
    };
    const Case cases[] = {
        {0, false, false}, {1, true, true}, {2, true, false}, {std::nullopt, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weather ? std::to_string(*c.weather) : "no weather");
        Engine engine;
        engine.prefs().SetInt(keys::Weather, c.weather.value_or(0));
        Cab cab;
        engine.scenes().AddScene({"gameplay", [&] { cab.Build(c.weather.has_value()); }});
        engine.Boot(0);
        // Two seconds are sampled and the smallest angle is kept, since the arm moves from its
        // parked angle down to its swept one.
        float lowest = 180.0f;
        for (int i = 0; i < 40; ++i) {
            engine.Step(kDt);
            lowest = std::min(lowest, cab.wipers->angle());
        }
        const Wipers& w = *cab.wipers;
        if (c.sweeps) {
            // Samples are 0.05 s apart and can miss the exact turning point, hence the two degrees
            // of slack.
            EXPECT_NEAR(lowest, w.sweptAngle, 2.0f);
        } else {
            EXPECT_EQ(lowest, w.parkedAngle);
        }
        // Euler angles are compared in the range 0 to 360, so an arm at -30 degrees is expected to
        // read 330.
        EXPECT_NEAR(w.arms[0]->localEulerAngles().z, std::fmod(w.angle() + 360.0f, 360.0f), 0.01f);
        EXPECT_EQ(cab.Wet() > 0, c.drops);
    }
}

TEST(Wipers, AnArmClearsTheFanItPassesAndLeavesTheRest) {
    Engine engine;
    engine.prefs().SetInt(keys::Weather, 1);
    Cab cab;
    engine.scenes().AddScene({"gameplay", [&] { cab.Build(true); }});
    engine.Boot(0);
    engine.Step(kDt);
    Wipers& w = *cab.wipers;
    // Half a sweep: from parked (lying left) to upright, so the left half is wiped.
    w.drops->Fill({1.0f, 1.0f, 1.0f, 1.0f});
    w.parkedAngle = 90.0f;
    w.sweptAngle = 0.0f;
    // One step of 0.05 s is then half of the 0.1 s sweep.
    w.sweepSeconds = 2.0f * kDt;
    engine.Step(kDt);
    const Texture& d = *w.drops;
    // Texel (5, 2) has its centre at (0.55, 0.25) m, about 0.51 m from the pivot at (1, 0) and so
    // within the 0.9 m arm. Texel (0, 9) lies about 1.34 m away, out of reach.
    EXPECT_EQ(d.GetPixel(5, 2).a, 0.0f) << "left of the pivot, within reach";
    EXPECT_GT(d.GetPixel(15, 2).a, 0.0f) << "right of the pivot: not passed";
    EXPECT_GT(d.GetPixel(0, 9).a, 0.0f) << "top left corner: beyond the arm";
}

}  // namespace
}  // namespace kerbside
