/*
 * Draws a small physics scene off one camera and counts yellow pixels to see whether the collider
 * lines appear only when DebugView is on. The scene has colliders but no meshes, so the yellow has
 * to come from the lines. Each count advances the engine, draws a frame and reads it back, and the
 * switch is static, so it is cleared after the test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/DebugView.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"
#include "support/DrawingTest.h"

namespace kerbside {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// A ground, a trigger and a four-wheeled box, seen from above and behind.
class DebugViewTest : public DrawingTest {
protected:
    void SetUp() override {
        if (!OpenWindow(kWidth, kHeight)) {
            return;
        }
        GameObject* cam = GameObject::Create("Camera");
        cam->AddComponent<Camera>()->fieldOfView = 60.0f;
        cam->transform()->SetPosition({0.0f, 8.0f, -12.0f});
        cam->transform()->LookAt({0.0f, 0.0f, 2.0f});

        GameObject* ground = GameObject::Create("Ground");
        // One unit thick and centred at -0.5, so its top lies at height 0.
        ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<BoxCollider>()->SetSize(Vector3(20.0f, 1.0f, 20.0f));
        GameObject* gate = GameObject::Create("Gate");
        gate->transform()->SetPosition({-4.0f, 1.5f, 4.0f});
        auto* trigger = gate->AddComponent<BoxCollider>();
        trigger->SetSize(Vector3(3.0f));
        trigger->SetTrigger(true);
        GameObject* car = GameObject::Create("Car");
        car->transform()->SetPosition({2.0f, 0.0f, 0.0f});
        auto* shell = car->AddComponent<BoxCollider>();
        shell->SetCenter(Vector3(0.0f, 1.2f, 0.0f));
        shell->SetSize(Vector3(1.8f, 1.0f, 4.0f));
        car->AddComponent<Rigidbody>()->SetMass(1000.0f);
        // Positions are local to the car, so the wheels stand at world x 1.2 and 2.8. With radius
        // 0.35 at height 0.5 they start 0.15 above the ground.
        for (float x : {-0.8f, 0.8f}) {
            for (float z : {-1.4f, 1.4f}) {
                GameObject* w = GameObject::Create("Wheel", car->transform());
                w->transform()->SetLocalPosition({x, 0.5f, z});
                w->AddComponent<WheelCollider>()->radius = 0.35f;
            }
        }
    }
    void TearDown() override {
        DebugView::enabled = false;
        DrawingTest::TearDown();
    }

    // Pixels close to the trigger's yellow.
    int YellowPixels() {
        // Time moves on by a sixtieth of a second per call, so two counts do not see quite the
        // same scene.
        engine.Step(1.0f / 60.0f);
        engine.Module<PhysicsWorld>().PollEvents();
        renderer->DrawFrame(kWidth, kHeight);
        int w = 0, h = 0;
        std::vector<std::uint8_t> pixels = renderer->ReadPixels(w, h);
        int count = 0;
        // Adding to i rather than subtracting from the unsigned size keeps the loop from running
        // on an empty image.
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
            // Strong red and green with little blue: (255, 220, 40) counts, while white fails on
            // blue.
            count += pixels[i] > 200 && pixels[i + 1] > 150 && pixels[i + 2] < 80;
        }
        return count;
    }
};

TEST_F(DebugViewTest, DrawsColliderLinesOnlyWhenSwitchedOn) {
    // The zero shows that nothing else in the picture passes for yellow.
    EXPECT_EQ(YellowPixels(), 0);
    DebugView::enabled = true;
    EXPECT_GT(YellowPixels(), 20);
}

}  // namespace
}  // namespace kerbside
