/*
 * Tests two components inside an engine stepped by hand: one lets two physics layers pass through
 * each other, the other adds the outline of a box to the debug lines. The collision test judges by
 * how far a box falls in two successive scenes, and the gizmo tests read the shared DebugLines
 * list. That list and DebugView::enabled are static, so the fixture resets both after each of its
 * cases.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/Draw_Gizmos.h"
#include "effects/IgnoreCollision.h"
#include "platform/debug/DebugLines.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/DebugView.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

// A ground on layer 12 with a box on layer 8 resting on it at the start.
GameObject* BuildGroundAndBox() {
    // A centre at y -1 and a height of 2 put the ground's top at y 0, just where the box centred
    // at 0.5 rests.
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition(Vector3(0.0f, -1.0f, 0.0f));
    ground->AddComponent<BoxCollider>()->SetSize(Vector3(50.0f, 2.0f, 50.0f));
    ground->SetLayer(12);
    GameObject* box = GameObject::Create("Box");
    box->transform()->SetPosition(Vector3(0.0f, 0.5f, 0.0f));
    box->AddComponent<BoxCollider>();
    box->AddComponent<Rigidbody>();
    box->SetLayer(8);
    return box;
}

TEST(IgnoreCollisionTest, LayersEightAndTwelvePassThroughAlsoAfterASceneSwitch) {
    Engine engine;
    GameObject* box = nullptr;
    engine.scenes().AddScene({"first", [&] {
                                  GameObject::Create("Rules")->AddComponent<IgnoreCollision>();
                                  box = BuildGroundAndBox();
                              }});
    // This scene has no IgnoreCollision, so its box can fall through only if the rule set in the
    // first scene outlives the switch.
    engine.scenes().AddScene({"second", [&] { box = BuildGroundAndBox(); }});
    engine.Boot(0);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 12));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 11));
    for (int i = 0; i < 50; ++i) {
        engine.Step(0.02f);
    }
    // A box held by the ground would stay near 0.5. The 50 steps make one second, enough for a
    // free fall to end well below -1.
    EXPECT_LT(box->transform()->position().y, -1.0f);

    SceneManager::LoadScene(1);
    // By the end of this step the second scene's builder has pointed box at its new object, whose
    // fall is measured next.
    engine.Step(0.02f);
    ASSERT_EQ(SceneManager::GetActiveSceneBuildIndex(), 1);
    for (int i = 0; i < 50; ++i) {
        engine.Step(0.02f);
    }
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(12, 8));
    EXPECT_LT(box->transform()->position().y, -1.0f);
}

// The renderer is there but draws nothing (no window); each case looks at what one gizmo adds
// in its late update.
class DrawGizmosTest : public ::testing::Test {
protected:
    void SetUp() override { engine.Module<Renderer>(); }
    void TearDown() override {
        DebugView::enabled = false;
        DebugLines::Clear();
    }
    std::vector<DebugLines::Segment> LinesOf(Draw_Gizmos* gizmo) {
        // The step runs the new object's own updates first; clearing afterwards and calling
        // LateUpdate directly leaves the lines of exactly one pass.
        engine.Step(0.02f);
        DebugLines::Clear();
        gizmo->LateUpdate();
        return DebugLines::segments();
    }
    Engine engine;
};

TEST_F(DrawGizmosTest, DrawsNothingOutsideTheDebugView) {
    EXPECT_TRUE(LinesOf(GameObject::Create("Zone")->AddComponent<Draw_Gizmos>()).empty());
}

TEST_F(DrawGizmosTest, DrawsAHalfOpaqueRedBoxAroundTheOffsetCentre) {
    DebugView::enabled = true;
    GameObject* go = GameObject::Create("Zone");
    go->transform()->SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    go->transform()->SetRotation(Quat::Euler(0.0f, 45.0f, 0.0f));  // the box keeps world axes
    auto* gizmo = go->AddComponent<Draw_Gizmos>();
    gizmo->length = Vector3(4.0f, 2.0f, 6.0f);
    gizmo->PositionOffset = Vector3(0.0f, 1.0f, 0.0f);
    std::vector<DebugLines::Segment> lines = LinesOf(gizmo);
    ASSERT_EQ(lines.size(), 12u);
    // The start values lie outside the box, so the first line replaces them. Centre (10, 1, 0) and
    // half size (2, 1, 3) give corners (8, 0, -3) and (12, 2, 3); had the 45° turn been applied, x
    // would reach about 3.5 either side instead of 2.
    Vector3 lo(1e9f), hi(-1e9f);
    for (const auto& line : lines) {
        EXPECT_EQ(line.color, Vector4(1.0f, 0.0f, 0.0f, 0.5f));
        lo = glm::min(lo, glm::min(line.a, line.b));
        hi = glm::max(hi, glm::max(line.a, line.b));
    }
    EXPECT_NEAR(glm::distance(lo, Vector3(8.0f, 0.0f, -3.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(hi, Vector3(12.0f, 2.0f, 3.0f)), 0.0f, 1e-4f);
}

TEST_F(DrawGizmosTest, AddsNothingWithoutARenderer) {
    Engine bare;  // current for the rest of the case, and it has no renderer
    DebugView::enabled = true;
    GameObject::Create("Zone")->AddComponent<Draw_Gizmos>();
    DebugLines::Clear();
    bare.Step(0.02f);
    EXPECT_TRUE(DebugLines::segments().empty());
}

}  // namespace
}  // namespace kerbside
