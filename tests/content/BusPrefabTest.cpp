/*
 * Builds the buses from their design data and checks the finished objects against it: handling
 * values, colliders, wheels, lamps, cameras, passenger paths, paint and the layout of the body.
 * Designs and prefabs share one order, so an index means the same bus in both lists. In the loops
 * over all buses, each bus is built in an Engine of its own and is gone before the next one is
 * made. Parts are looked up by object path, such as "Model/RearRoute", so renaming one in the
 * prefab breaks the tests that search for it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "bus/BusLivery.h"
#include "bus/HoodCam.h"
#include "bus/SimpleCarController.h"
#include "content/BusData.h"
#include "content/BusPrefabs.h"
#include "core/PrefKeys.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Animator.h"

namespace kerbside {
namespace {

TEST(BusPrefabs, EveryBusCarriesItsFittingsTagsAndHandling) {
    const auto& buses = BusCatalog();
    // Both sizes are asserted before the loop, which indexes the two lists up to kBusCount.
    ASSERT_EQ(buses.size(), static_cast<std::size_t>(kBusCount));
    const auto prefabs = MakeBusPrefabs(buses);
    ASSERT_EQ(prefabs.size(), buses.size());
    std::set<float> lengths;
    for (int i = 0; i < kBusCount; ++i) {
        SCOPED_TRACE(buses[i].name);
        Engine engine;
        GameObject* root = prefabs[i].Instantiate();
        auto* bus = root->GetComponent<SimpleCarController>();
        ASSERT_NE(bus, nullptr);
        EXPECT_EQ(root->tag(), "Player");
        EXPECT_FLOAT_EQ(root->GetComponent<Rigidbody>()->mass(), buses[i].mass);
        EXPECT_EQ(bus->MaxSpeed, buses[i].MaxSpeed);
        EXPECT_EQ(bus->SpeedForGears, buses[i].SpeedForGears);
        EXPECT_FLOAT_EQ(bus->MotorForce, buses[i].MotorForce);
        EXPECT_EQ(bus->COM->localPosition(), buses[i].centerOfMass);

        // The bus needs two kinds of collider: a solid one tagged PlayerFollow and at least one
        // trigger. They may sit on different children, so the flags are gathered over the whole
        // tree.
        bool follow = false;
        bool trigger = false;
        for (auto* c : root->GetComponentsInChildren<BoxCollider>(true)) {
            follow = follow || (c->gameObject()->CompareTag("PlayerFollow") && !c->isTrigger());
            trigger = trigger || c->isTrigger();
        }
        EXPECT_TRUE(follow);
        EXPECT_TRUE(trigger);

        for (auto* wheel :
             {bus->WheelColl_FL, bus->WheelColl_FR, bus->WheelColl_BL, bus->WheelColl_BR}) {
            // A missing wheel ends the test here, before its radius is read.
            ASSERT_NE(wheel, nullptr);
            EXPECT_FLOAT_EQ(wheel->radius, buses[i].wheel.radius);
        }
        // Front wheels ahead of the rear ones, left ones on the left.
        EXPECT_GT(bus->WheelColl_FL->transform()->localPosition().z,
                  bus->WheelColl_BL->transform()->localPosition().z);
        EXPECT_LT(bus->WheelColl_FL->transform()->localPosition().x, 0.0f);
        for (Transform* mesh : {bus->Wheel_FL, bus->Wheel_FR, bus->Wheel_BL, bus->Wheel_BR}) {
            EXPECT_NE(mesh, nullptr);
        }

        // Door state names count from 1, so the bus at index 0 needs "opendoor1" and "closedoor1".
        const std::string n = std::to_string(i + 1);
        ASSERT_NE(bus->doorAnimator, nullptr);
        EXPECT_TRUE(bus->doorAnimator->HasState("opendoor" + n));
        EXPECT_TRUE(bus->doorAnimator->HasState("closedoor" + n));

        for (GameObject* lamp : {bus->LeftLights, bus->RightLights, bus->HeadLights,
                                 bus->BrakeLights, bus->ReverseLights}) {
            ASSERT_NE(lamp, nullptr);
            EXPECT_FALSE(lamp->activeSelf());
            // The lamp groups start switched off, so the search has to be told to include inactive
            // objects.
            EXPECT_FALSE(lamp->GetComponentsInChildren<MeshRenderer>(true).empty());
        }
        // The headlights light the road.
        bool spot = false;
        for (auto* light : bus->HeadLights->GetComponentsInChildren<Light>(true)) {
            spot = spot || light->type == LightType::Spot;
        }
        EXPECT_TRUE(spot);

        EXPECT_GE(bus->PickCams.size(), 1u);
        for (Transform* cam : bus->PickCams) {
            EXPECT_NE(cam->gameObject()->GetComponent<Camera>(), nullptr);
            EXPECT_FALSE(cam->gameObject()->activeSelf());
        }
        ASSERT_NE(bus->HoodCam, nullptr);
        EXPECT_NE(bus->HoodCam->gameObject()->GetComponent<HoodCam>(), nullptr);
        EXPECT_FALSE(bus->HoodCam->gameObject()->activeSelf());
        EXPECT_NE(root->transform()->Find("Model/Dashboard"), nullptr);

        // One passenger path for each door in the design.
        ASSERT_EQ(bus->WaypointsForPassengers.size(), static_cast<std::size_t>(buses[i].doors));
        for (Transform* path : bus->WaypointsForPassengers) {
            // With a width of 2.5, the first point must have x above 1.25, and the last must lie
            // between -1.25 and 1.25. The first check keeps its sign because the doors are on the
            // right; the second takes either side, since a seat can be on both.
            ASSERT_GE(path->childCount(), 3);
            // From outside the door on the right to a seat inside.
            EXPECT_GT(path->GetChild(0)->localPosition().x, buses[i].width * 0.5f);
            EXPECT_LT(std::abs(path->GetChild(path->childCount() - 1)->localPosition().x),
                      buses[i].width * 0.5f);
        }

        auto* livery = root->GetComponent<BusLivery>();
        ASSERT_NE(livery, nullptr);
        EXPECT_EQ(livery->textures.size(), 5u);
        // A set keeps equal lengths once, so its final size is the number of different lengths.
        lengths.insert(buses[i].length);
    }
    EXPECT_GE(lengths.size(), 5u);  // distinct bodies
}

TEST(BusPrefabs, TheSavedPaintIsAppliedAndABadOneFallsBackToTheFirst) {
    Engine engine;
    const auto& buses = BusCatalog();
    // The key takes the same zero-based index that is passed to MakeBusPrefab below.
    PlayerPrefs::SetInt(keys::BusColor(2), 3);
    // The paints are numbered 0 to 4, so 9 points past the last one and the bus must fall back to
    // 0.
    PlayerPrefs::SetInt(keys::BusColor(4), 9);
    auto* three = MakeBusPrefab(buses[2], 2).Instantiate()->GetComponent<BusLivery>();
    EXPECT_EQ(three->applied(), 3);
    // The index alone could be right while the body still shows another picture, so the material's
    // texture is compared too.
    EXPECT_EQ(three->bodyMaterial->mainTexture, three->textures[3]);
    auto* fallback = MakeBusPrefab(buses[4], 4).Instantiate()->GetComponent<BusLivery>();
    EXPECT_EQ(fallback->applied(), 0);
    EXPECT_EQ(fallback->bodyMaterial->mainTexture, fallback->textures[0]);
}

// Builds every bus with all its lamps showing and hands each to `check`.
template <class Check>
void ForEachBusLit(Check check) {
    // The engine lives for one turn of the loop, so a check may use the root it is given but must
    // not keep it.
    const auto& buses = BusCatalog();
    const auto prefabs = MakeBusPrefabs(buses);
    for (int i = 0; i < kBusCount; ++i) {
        SCOPED_TRACE(buses[i].name);
        Engine engine;
        GameObject* root = prefabs[i].Instantiate();
        for (auto* group :
             {"LeftLights", "RightLights", "HeadLights", "BrakeLights", "ReverseLights"}) {
            // The lamps are off in a new bus. Showing them all lets a search that skips inactive
            // objects find their renderers as well.
            root->transform()->Find(group)->gameObject()->SetActive(true);
        }
        check(buses[i], root);
    }
}

// Two opaque faces of different looks in one plane, facing the same way and overlapping,
// flicker as the bus moves: no two parts may share such a face. Parts hidden inside others are
// left out, as are turned parts (wheels, the steering wheel).
TEST(BusPrefabs, NoTwoBodyPartsShareAVisibleFace) {
    // Collects the box of each opaque, unturned part, then compares the parts in pairs. A pair
    // fails when two faces on the same side of an axis lie in one plane and their areas overlap.
    ForEachBusLit([](const BusDesign&, GameObject* root) {
        struct Part {
            std::string name;
            Bounds box;
            const Material* material;
        };
        std::vector<Part> parts;
        for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>()) {
            // The parts as laid out; their merged copies are drawn instead.
            if (r->gameObject()->name() == "Merged") {
                continue;
            }
            const Material* m = r->materials.empty() ? nullptr : r->materials[0].get();
            // For a rotation, w is the cosine of half the angle, so an unturned part has w at 1 or
            // -1. A part turned by 10 degrees has about 0.996 and is skipped, because its
            // axis-aligned bounds no longer match its real faces.
            const Quaternion q = r->transform()->rotation();
            if (!m || m->shader == ShaderKind::Transparent ||
                std::abs(std::abs(q.w) - 1.0f) > 1e-4f) {
                continue;
            }
            parts.push_back({r->gameObject()->name(), r->bounds(), m});
        }
        // The small margin counts a part as inside even when its face lies level with the outer
        // one, give or take rounding.
        auto inside = [](const Bounds& a, const Bounds& b) {  // a within b
            return glm::all(glm::greaterThanEqual(a.min, b.min - 1e-4f)) &&
                   glm::all(glm::lessThanEqual(a.max, b.max + 1e-4f));
        };
        for (std::size_t a = 0; a < parts.size(); ++a) {
            // Starting at a + 1 visits each pair once and never compares a part with itself.
            for (std::size_t b = a + 1; b < parts.size(); ++b) {
                const Bounds& p = parts[a].box;
                const Bounds& q = parts[b].box;
                // Faces of one material merge whatever wins; only two looks flicker.
                if (parts[a].material == parts[b].material || inside(p, q) || inside(q, p)) {
                    continue;
                }
                for (int axis = 0; axis < 3; ++axis) {
                    // Low faces are compared with low ones and high with high, as those look the
                    // same way. Where one part's high face rests on another's low face, the two
                    // look in opposite directions and are no conflict.
                    for (bool high : {false, true}) {
                        const float fp = high ? p.max[axis] : p.min[axis];
                        const float fq = high ? q.max[axis] : q.min[axis];
                        if (std::abs(fp - fq) > 1e-4f) {
                            continue;
                        }
                        // The shared area is the product of the overlaps along the two other axes:
                        // 0.5 by 0.2 gives 0.1, which fails. A gap is clamped to zero, since two
                        // negative gaps would otherwise multiply into a positive area.
                        float overlap = 1.0f;
                        for (int k = 0; k < 3; ++k) {
                            if (k != axis) {
                                overlap *= std::max(0.0f, std::min(p.max[k], q.max[k]) -
                                                              std::max(p.min[k], q.min[k]));
                            }
                        }
                        EXPECT_LT(overlap, 1e-4f) << parts[a].name << " and " << parts[b].name
                                                  << " share a face on axis " << axis;
                    }
                }
            }
        }
    });
}

// The high brake lamp sits clear of the rear route sign, so braking never turns the sign red.
TEST(BusPrefabs, TheHighBrakeLampKeepsOffTheRouteSign) {
    ForEachBusLit([](const BusDesign& design, GameObject* root) {
        // The path is starting at the bus root, and the result is the renderer's box, so the lamp
        // and the sign can be compared directly by height.
        auto bounds = [&](const char* path) {
            Transform* t = root->transform()->Find(path);
            EXPECT_NE(t, nullptr) << path;
            return t->gameObject()->GetComponent<MeshRenderer>()->bounds();
        };
        const Bounds lamp = bounds("BrakeLights/HighBrake");
        const Bounds sign = bounds("Model/RearRoute");
        // The lamp must be wholly above or wholly below the sign, and touching edges are allowed.
        // A lamp at 2.9 to 3.0 passes over a sign at 2.6 to 2.8, but fails if the sign reaches
        // 2.95.
        EXPECT_TRUE(lamp.min.y >= sign.max.y || lamp.max.y <= sign.min.y)
            << "lamp " << lamp.min.y << ".." << lamp.max.y << ", sign " << sign.min.y << ".."
            << sign.max.y;
        // Moving the lamp up to clear the sign must not push it above the roof line; the 0.01 is
        // slack.
        EXPECT_LE(lamp.max.y, design.height + 0.01f);
    });
}

}  // namespace
}  // namespace kerbside
