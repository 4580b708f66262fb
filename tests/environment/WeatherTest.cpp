/*
 * Runs the weather parts in small scenes built on a real Engine and checks what they leave behind.
 * A weather number stored in the prefs goes in before Boot, the scene function builds the objects,
 * and one Step lets the components start and act. The results are read from the components and
 * from the static RenderSettings and LightmapSettings, which outlive an Engine and so are cleared
 * around each test. The last test loads a second scene to see which of two environment objects
 * stays.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "audio/AudioManager.h"
#include "core/PrefKeys.h"
#include "environment/EnvironmentSpawner.h"
#include "environment/LightMapSwitcher.h"
#include "environment/MeshReplacer.h"
#include "environment/UpdateLightmaps.h"
#include "environment/WeatherAmbience.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/object/GameObject.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"

namespace kerbside {
namespace {

// One frame at sixty a second. The tests step by it once or twice, so what they check has to
// happen within the first frames.
constexpr float kDt = 1.0f / 60.0f;

// Switches the object off straight after creating it, so an effect that is found on later must
// have been switched on by the code under test.
GameObject* Inactive(const char* name) {
    GameObject* object = GameObject::Create(name);
    object->SetActive(false);
    return object;
}

// The gameplay scene's weather parts as the scene holds them before the level starts.
struct WeatherScene {
    LightMapSwitcher* switcher = nullptr;
    Light* sun = nullptr;
    GameObject* Env1 = nullptr;
    GameObject* Env2 = nullptr;
    GameObject* rain = nullptr;
    GameObject* snow = nullptr;

    // Meant to be called from a scene's build function, as the first test does. The pointers are
    // kept so the test can look at the objects after the engine has stepped, and they are good
    // only while that scene's objects live.
    void Build() {
        sun = GameObject::Create("Sun")->AddComponent<Light>();
        Env1 = Inactive("Env1");
        Env2 = Inactive("Env2");
        rain = Inactive("rain");
        snow = Inactive("snow");
        switcher = GameObject::Create("LightMapSwitcher")->AddComponent<LightMapSwitcher>();
        LightMapSwitcher& w = *switcher;
        w.DirectionalLight = sun;
        w.Env1 = Env1;
        w.Env2 = Env2;
        w.rain = rain;
        w.snow = snow;
        // Each variant gets a colour of its own, pure red, green or blue, so taking the wrong one
        // cannot pass by chance.
        w.SkyboxLightColor01 = {1.0f, 0.0f, 0.0f, 1.0f};
        w.SkyboxLightColor02 = {0.0f, 1.0f, 0.0f, 1.0f};
        w.SkyboxLightColor03 = {0.0f, 0.0f, 1.0f, 1.0f};
        // Three separate materials with the same contents. The test tells them apart by address,
        // so sharing one between variants would hide a wrong choice.
        w.Skybox01 = Material::Create(ShaderKind::Sky);
        w.Skybox02 = Material::Create(ShaderKind::Sky);
        w.Skybox03 = Material::Create(ShaderKind::Sky);
        // Two textures make the expected lightmap count differ from the empty set of the other two
        // variants.
        w.Lightmap02_Color = {Texture::Create(2, 2), Texture::Create(4, 4)};
    }
};

class WeatherTest : public ::testing::Test {
protected:
    // The render settings are static, so a sky or ambient colour set by an earlier test would
    // still be there without this.
    void SetUp() override { RenderSettings::Reset(); }
    // The lightmap list is static too. Emptying it lets go of the textures a test installed and
    // keeps them from the next test.
    void TearDown() override { LightmapSettings::lightmaps.clear(); }
};

// Runs one whole level start for each stored value and checks the variant, the four switched
// objects, the sky, the light and the lightmaps together. The values 3 and -1 lie on either side
// of the valid range 0 to 2.
TEST_F(WeatherTest, TheStoredWeatherChoosesTheVariantAndItsEffects) {
    struct Case {
        std::optional<int> stored;
        Weather variant;
        bool env1, env2, rain, snow;
    };
    const Case cases[] = {
        {std::nullopt, Weather::Day, true, false, false, false},
        {0, Weather::Day, true, false, false, false},
        {1, Weather::NightRain, true, false, true, false},
        {2, Weather::Snow, false, true, false, true},
        // A damaged value shows snow rather than nothing.
        {3, Weather::Snow, false, true, false, true},
        {-1, Weather::Snow, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        Engine engine;
        // The absent case must leave the key unwritten. Writing 0 instead would only repeat the
        // second case and never try the default.
        if (c.stored) {
            engine.prefs().SetInt(keys::Weather, *c.stored);
        }
        WeatherScene scene;
        // Env1 starts on, as the level set-up switches it on before the level starts.
        engine.scenes().AddScene({"gameplay", [&] {
                                      scene.Build();
                                      // For snow this makes the test check that Env1 is switched
                                      // off, not merely left off.
                                      scene.Env1->SetActive(true);
                                  }});
        engine.Boot(0);
        engine.Step(kDt);
        // Stops here if the scene was never built, since the lines below follow this pointer.
        ASSERT_NE(scene.switcher, nullptr);
        EXPECT_EQ(scene.switcher->applied(), c.variant);
        EXPECT_EQ(scene.Env1->activeSelf(), c.env1);
        EXPECT_EQ(scene.Env2->activeSelf(), c.env2);
        EXPECT_EQ(scene.rain->activeSelf(), c.rain);
        EXPECT_EQ(scene.snow->activeSelf(), c.snow);

        const LightMapSwitcher& w = *scene.switcher;
        // The variant's number picks the entry in both arrays below, so the order 01, 02, 03 has
        // to match the enum. NightRain gives 1 and so expects SkyboxLightColor02 and Skybox02.
        const int k = static_cast<int>(c.variant);
        const Vector4 colors[] = {w.SkyboxLightColor01, w.SkyboxLightColor02, w.SkyboxLightColor03};
        const Material* skies[] = {w.Skybox01.get(), w.Skybox02.get(), w.Skybox03.get()};
        EXPECT_EQ(RenderSettings::skybox.get(), skies[k]);
        EXPECT_EQ(RenderSettings::ambientLight, colors[k]);
        EXPECT_EQ(scene.sun->color, colors[k]);
        // Only the night variant has lightmaps here; the others install an empty set.
        ASSERT_EQ(LightmapSettings::lightmaps.size(), c.variant == Weather::NightRain ? 2u : 0u);
        // The size was asserted just above, so i stays within the two entries of Lightmap02_Color,
        // and the loop does nothing for the other variants.
        for (std::size_t i = 0; i < LightmapSettings::lightmaps.size(); ++i) {
            EXPECT_EQ(LightmapSettings::lightmaps[i].lightmapColor, w.Lightmap02_Color[i]);
        }
    }
}

// Mode 0 gives the day material whatever the weather, and modes 1 to 3 follow the weather, with 7
// counted as snow. Modes 5 and -1 leave the renderer with the material it was built with.
TEST_F(WeatherTest, ReplaceableMeshesFollowTheWeatherInLevelsAndStayDayInFreeDrive) {
    struct Case {
        int mode;
        int weather;
        const char* expected;
    };
    const Case cases[] = {
        {0, 1, "day"},  {0, 2, "day"},   {1, 0, "day"},   {1, 1, "night"},  {2, 2, "snow"},
        {3, 7, "snow"}, {3, 1, "night"}, {5, 1, "built"}, {-1, 0, "built"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", weather " + std::to_string(c.weather));
        Engine engine;
        engine.prefs().SetInt(keys::Mode, c.mode);
        engine.prefs().SetInt(keys::Weather, c.weather);
        MeshRenderer* renderer = nullptr;
        engine.scenes().AddScene({"gameplay", [&] {
                                      GameObject* mesh = GameObject::Create("Shelter");
                                      renderer = mesh->AddComponent<MeshRenderer>();
                                      auto built = Material::Create();
                                      built->name = "built";
                                      // A named starting material lets the test tell "left alone"
                                      // from "set to day".
                                      renderer->SetMaterial(built);
                                      auto* replacer = mesh->AddComponent<MeshReplacer>();
                                      // Walks over pointers to the replacer's three material slots
                                      // and fills each with a material named after its weather, so
                                      // the check at the end can compare names.
                                      for (auto [slot, name] :
                                           {std::pair{&replacer->DayMaterial, "day"},
                                            std::pair{&replacer->NightMaterial, "night"},
                                            std::pair{&replacer->SnowMaterial, "snow"}}) {
                                          *slot = Material::Create();
                                          (*slot)->name = name;
                                      }
                                  }});
        engine.Boot(0);
        engine.Step(kDt);
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->material()->name, c.expected);
    }
}

TEST_F(WeatherTest, ALightmapHolderPutsItsPlacementBackEachTimeItIsEnabled) {
    Engine engine;
    MeshRenderer* renderer = nullptr;
    UpdateLightmaps* holder = nullptr;
    engine.scenes().AddScene({"gameplay", [&] {
                                  GameObject* mesh = GameObject::Create("Kiosk");
                                  renderer = mesh->AddComponent<MeshRenderer>();
                                  // These values must be set before GetData below, which records
                                  // what the renderer holds at that moment.
                                  renderer->lightmapIndex = 3;
                                  renderer->lightmapScaleOffset = {0.25f, 0.5f, 0.1f, 0.2f};
                                  holder = mesh->AddComponent<UpdateLightmaps>();
                                  holder->GetData();
                              }});
    engine.Boot(0);
    engine.Step(kDt);
    ASSERT_NE(holder, nullptr);
    // Overwrites the placement with other values, so the checks below pass only if the holder
    // writes its record back.
    renderer->lightmapIndex = 0;
    renderer->lightmapScaleOffset = {1.0f, 1.0f, 0.0f, 0.0f};
    // Going off and on again is what enables the holder a second time. Setting an object active
    // that is already active would not do it.
    holder->gameObject()->SetActive(false);
    holder->gameObject()->SetActive(true);
    EXPECT_EQ(renderer->lightmapIndex, 3);
    EXPECT_EQ(renderer->lightmapScaleOffset, Vector4(0.25f, 0.5f, 0.1f, 0.2f));

    // The tiling value is the one the renderer ends with.
    holder->TilingOffset = {2.0f, 2.0f, 0.5f, 0.5f};
    holder->ApplyData();
    EXPECT_EQ(renderer->lightmapScaleOffset, Vector4(2.0f, 2.0f, 0.5f, 0.5f));
}

// Covers a clip that changes under a playing source, as with stored 0, where rain gives way to
// city, and one that is already right, as with stored 1. A stored 7 takes the snow sounds.
TEST_F(WeatherTest, TheAmbienceSourcesTakeTheWeathersSoundAndAPlayingOneGoesOnPlaying) {
    auto clip = [](const char* name) {
        return std::make_shared<AudioClip>(name, 8000, std::vector<float>(800, 0.0f));
    };
    const std::array outside{clip("city"), clip("rain"), clip("wind")};
    const std::array inside{clip("cab"), clip("roof"), clip("gusts")};
    for (int stored : {0, 1, 2, 7}) {
        SCOPED_TRACE("weather " + std::to_string(stored));
        Engine engine;
        engine.prefs().SetInt(keys::Weather, stored);
        AudioManager* audio = nullptr;
        engine.scenes().AddScene(
            {"gameplay", [&] {
                 GameObject* o = GameObject::Create("AudioManager");
                 audio = o->AddComponent<AudioManager>();
                 for (AudioSource** s : {&audio->Ambient, &audio->InternalAmbient}) {
                     *s = GameObject::Create("Source", o->transform())->AddComponent<AudioSource>();
                     (*s)->loop = true;
                 }
                 // Left on the rain clip by the level before.
                 audio->Ambient->clip = outside[1];
                 audio->InternalAmbient->clip = inside[0];
                 // Only the outside source is started. The inside one stays silent, so the test
                 // also sees that changing a clip does not start a source.
                 audio->Ambient->Play();
                 GameObject* w = GameObject::Create("LightMapSwitcher");
                 auto* switcher = w->AddComponent<LightMapSwitcher>();
                 auto* ambience = w->AddComponent<WeatherAmbience>();
                 // The ambience is handed the switcher it takes the weather from, and both sit on
                 // the same object.
                 ambience->weather = switcher;
                 ambience->outside = outside;
                 ambience->inside = inside;
             }});
        engine.Boot(0);
        engine.Step(kDt);
        // Values above 2 use the last clip, so 7 gives 2. There is no lower bound here because the
        // list of stored values has no negative one.
        const std::size_t k = std::min(stored, 2);
        EXPECT_EQ(audio->Ambient->clip, outside[k]);
        EXPECT_EQ(audio->InternalAmbient->clip, inside[k]);
        EXPECT_TRUE(audio->Ambient->isPlaying());
        EXPECT_FALSE(audio->InternalAmbient->isPlaying());
    }
}

// Both scenes build an object with the same name and component, as happens when a scene holding
// its own copy is loaded after another.
TEST_F(WeatherTest, ASecondEnvironmentObjectRemovesItselfAndTheFirstSurvives) {
    Engine engine;
    GameObject* first = nullptr;
    GameObject* second = nullptr;
    engine.scenes().AddScene({"first", [&] {
                                  first = GameObject::Create("Environment");
                                  first->AddComponent<EnvironmentSpawner>();
                              }});
    engine.scenes().AddScene({"second", [&] {
                                  second = GameObject::Create("Environment");
                                  second->AddComponent<EnvironmentSpawner>();
                              }});
    engine.Boot(0);
    engine.Step(kDt);
    EnvironmentSpawner* kept = EnvironmentSpawner::Instance;
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->gameObject(), first);

    // The load is asked for here and carried out during the next step, so second is still null
    // until then.
    SceneManager::LoadScene(1);
    engine.Step(kDt);
    ASSERT_NE(second, nullptr) << "the second scene was built";
    // The id is taken while the second object can still be read. After the next step the object is
    // gone and its pointer must not be followed, but the id can still be looked up.
    const ObjectId secondId = second->GetInstanceID();
    engine.Step(kDt);
    EXPECT_EQ(EnvironmentSpawner::Instance, kept);
    EXPECT_EQ(GameObject::Find("Environment"), first);
    EXPECT_EQ(Object::Find(secondId), nullptr);
}

}  // namespace
}  // namespace kerbside
