/*
 * Builds lamp posts and trees in a bare engine and checks how they act on physics and how they
 * look by day and night. Props are made inside a World::BuildScope from a shared StreetPropLook.
 * Its SetNight then changes materials already in use, so the tests hold on to those materials and
 * read them again after each switch.
 */
#include <gtest/gtest.h>

#include "content/GameTextures.h"
#include "content/StreetProps.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

// Posts and trunks stop what drives into them; a crown stops only sight lines.
TEST(StreetProps, PostsAndTreesAreSolidAndCrownsOnlyBlockTheView) {
    Engine engine;
    StreetPropLook look;
    {
        World::BuildScope scope(engine.world());
        look = StreetPropLook::Make();
        BuildLampPost(nullptr, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, look);
        BuildStreetTree(nullptr, {0.0f, 0.0f, 10.0f}, look);
    }
    // The step lets the engine take up the new objects before rays are cast at them.
    engine.Step(0.02f);
    struct Ray {
        const char* what;
        Vector3 from;
        bool hits;
    };
    // Rays run 10 units along +x from x = -5, so they cover x up to 5 and pass over the props at x
    // = 0. The last one runs at z = 2, beside the post, and shows that the hits are not given for
    // free.
    const Ray rays[] = {
        {"the post at bumper height", {-5.0f, 0.5f, 0.0f}, true},
        {"the trunk", {-5.0f, 1.0f, 10.0f}, true},
        {"the crown", {-5.0f, 3.3f, 10.0f}, true},
        {"past the post", {-5.0f, 0.5f, 2.0f}, false},
    };
    for (const Ray& r : rays) {
        EXPECT_EQ(Physics::Raycast(r.from, {1.0f, 0.0f, 0.0f}, 10.0f), r.hits) << r.what;
    }
    // The crown answers the ray above although its layer ignores contact with every layer, itself
    // included.
    for (int layer = 0; layer < Physics::kLayerCount; ++layer) {
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kFoliageLayer, layer)) << layer;
    }
}

TEST(StreetProps, LampHeadsAndLitWindowsGlowOnlyAtNight) {
    Engine engine;
    StreetPropLook look;
    GameObject* post = nullptr;
    {
        World::BuildScope scope(engine.world());
        look = StreetPropLook::Make();
        post = BuildLampPost(nullptr, {3.0f, 0.15f, 0.0f}, {-1.0f, 0.0f, 0.0f}, look);
    }
    Transform* lamp = post->transform()->Find("Lamp");
    ASSERT_NE(lamp, nullptr);
    // The post stands at x = 3 and faces -x, so a head below x = 2 reaches out by more than 1.
    EXPECT_LT(lamp->position().x, 2.0f) << "the head is out over the road side";
    EXPECT_GT(lamp->position().y, 5.0f);
    auto* renderer = lamp->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // A reference, not a copy: the checks below must see what SetNight does to the material the
    // lamp is drawn with.
    const Material& glass = *renderer->materials.at(0);
    auto facade = Material::Create();
    facade->mainTexture =
        GameTextures::Windows(4, 4, Vector4(0.8f), {0.2f, 0.28f, 0.35f, 1.0f}, 1.0f, 7);
    // SetNight reaches facades through this list, so the facade has to be in it before the first
    // switch.
    look.litWindows.push_back(facade);
    look.SetNight(false);
    EXPECT_EQ(Vector3(glass.emissionColor), Vector3(0.0f));
    EXPECT_EQ(Vector3(facade->emissionColor), Vector3(0.0f));
    // By day a lit window is glass, a little warm, not a yellow light.
    const Vector4 pane = facade->mainTexture->GetPixel(8, 8);
    EXPECT_LT(pane.x, 0.45f);
    EXPECT_EQ(pane.w, 1.0f) << "still marked for the night";
    look.SetNight(true);
    EXPECT_GT(glass.emissionColor.x, 0.5f);
    EXPECT_GT(facade->emissionColor.x, 0.5f);
    EXPECT_TRUE(facade->emissionFromTextureAlpha);
}

}  // namespace
}  // namespace kerbside
