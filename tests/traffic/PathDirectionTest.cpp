/*
 * Checks the debug drawing of the traffic network by counting coloured line segments instead of
 * looking at pixels. A case sets up a node or marker, hands its draw call to LinesOf and compares
 * the number, colour and end points of the segments that come back. The segments collect in one
 * static list and the debug view is a static switch, so the fixture sets both up and puts them
 * back around a test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/debug/DebugLines.h"
#include "platform/object/GameObject.h"
#include "platform/physics/DebugView.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "traffic/Path_Direction.h"
#include "traffic/Traffic_Node.h"

namespace kerbside {
namespace {

const Vector4 kRed{1, 0, 0, 1};
const Vector4 kGreen{0, 1, 0, 1};
// Segments in one drawn sphere. A node's sphere comes first in its list, so this is also the index
// of its first link.
constexpr std::size_t kSphereLines = 48;

// A renderer that draws nothing (no window) takes the lines; each case reads what one marker
// adds in a frame.
class NetworkDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        engine.Module<Renderer>();
        DebugView::enabled = true;
    }
    // Both are static and outlive the fixture's engine; left as they are, they would leak into the
    // next test of the process.
    void TearDown() override {
        DebugView::enabled = false;
        DebugLines::Clear();
    }
    template <class Draw>
    std::vector<DebugLines::Segment> LinesOf(Draw draw) {
        // The step may add lines of its own, so the list is emptied after it and holds only what
        // `draw` adds. The result is a copy, which a later Clear cannot touch.
        engine.Step(0.02f);
        DebugLines::Clear();
        draw();
        return DebugLines::segments();
    }
    static std::size_t Count(const std::vector<DebugLines::Segment>& lines, const Vector4& c) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const DebugLines::Segment& s) { return s.color == c; });
    }
    Engine engine;
};

TEST_F(NetworkDrawing, ANodeDrawsItsSphereAndALinkToEachSuccessorSkippingEmptyOnes) {
    auto* node = GameObject::Create("Node")->AddComponent<Traffic_Node>();
    Transform* a = GameObject::Create("A")->transform();
    Transform* b = GameObject::Create("B")->transform();
    a->SetPosition({10.0f, 0.0f, 0.0f});
    node->NextNodes = {a, nullptr, b};
    std::vector<DebugLines::Segment> lines = LinesOf([&] { node->OnDrawGizmos(); });
    // Three entries with one null give two links: 48 + 2 = 50 segments.
    EXPECT_EQ(lines.size(), kSphereLines + 2);
    EXPECT_EQ(Count(lines, kRed), kSphereLines + 2);
    EXPECT_EQ(lines[kSphereLines].b, Vector3(10.0f, 0.0f, 0.0f));

    // The custom colour applies to the links alone, so the 50 red segments split into 48 red and 2
    // custom. This needs a default custom colour other than red.
    node->UseCustomColor = true;
    lines = LinesOf([&] { node->OnDrawGizmos(); });
    EXPECT_EQ(Count(lines, kRed), kSphereLines) << "the sphere stays red";
    EXPECT_EQ(Count(lines, node->CustomGizmosColor), 2u);
}

TEST_F(NetworkDrawing, AMarkerNamedWithSpawnDrawsGreenWithASphereAndOtherwiseRed) {
    auto triangle = Mesh::Create();
    triangle->positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    triangle->indices = {0, 1, 2};
    // The match is case-sensitive and may fall anywhere in the name: "CarSpawner2" counts, "SPAWN"
    // does not.
    const struct {
        const char* name;
        bool spawn;
    } cases[] = {{"Spawn", true},        {"TrafficSpawn", true}, {"CarSpawner2", true},
                 {"spawn point", false}, {"SPAWN", false},       {"Gate", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* marker = GameObject::Create(c.name)->AddComponent<Path_Direction>();
        marker->transform()->SetPosition({5.0f, 0.0f, 0.0f});
        marker->_mesh = triangle;
        // Markers from earlier rounds still live in the engine; LinesOf drops whatever they draw
        // during its step.
        const std::vector<DebugLines::Segment> lines = LinesOf([&] { marker->LateUpdate(); });
        // The triangle gives 3 edges, so a spawn marker adds 3 + 48 = 51 segments and another
        // marker 3.
        EXPECT_EQ(lines.size(), 3 + (c.spawn ? kSphereLines : 0));
        EXPECT_EQ(Count(lines, c.spawn ? kGreen : kRed), lines.size());
        EXPECT_EQ(lines[0].a, Vector3(5.0f, 0.0f, 0.0f)) << "drawn at the marker's pose";
    }
}

TEST_F(NetworkDrawing, NothingIsDrawnOutsideTheDebugView) {
    DebugView::enabled = false;
    auto* marker = GameObject::Create("Spawn")->AddComponent<Path_Direction>();
    EXPECT_FALSE(marker->enabled()) << "out of the frame";
    marker->_mesh = Mesh::Create();
    auto* network = GameObject::Create("Network")->AddComponent<TrafficNetworkGizmos>();
    network->Nodes = {GameObject::Create("Node")->AddComponent<Traffic_Node>()};
    // Calling LateUpdate directly goes past the enabled flag, so the methods themselves must hold
    // back their lines.
    EXPECT_TRUE(LinesOf([&] {
                    marker->LateUpdate();
                    network->LateUpdate();
                }).empty());
}

}  // namespace
}  // namespace kerbside
