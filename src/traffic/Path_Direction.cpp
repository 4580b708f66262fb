/*
 * Adds debug lines for direction markers and for traffic nodes. Both components draw late in the
 * frame, and only while the debug view is on and something draws the lines. A marker settles its
 * own state once, on waking, while the network's component stays enabled and tests the view each
 * frame.
 */
#include "traffic/Path_Direction.h"

#include "platform/debug/DebugLines.h"
#include "platform/object/GameObject.h"
#include "platform/physics/DebugView.h"
#include "platform/render/Mesh.h"
#include "traffic/Traffic_Node.h"

namespace kerbside {
namespace {

// Lines are only worth adding when the view is on and something draws (and clears) them.
bool Drawing() {
    return DebugView::enabled && DebugLines::drawn();
}

}  // namespace

bool Path_Direction::DrawsAsSpawn() const {
    return gameObject()->name().find("Spawn") != std::string::npos;
}

void Path_Direction::Awake() {
    SetEnabled(DebugView::enabled);
}

void Path_Direction::LateUpdate() {
    if (!Drawing() || !_mesh) {
        return;
    }
    const bool spawn = DrawsAsSpawn();
    const Vector4 colour =
        spawn ? Vector4(0.0f, 1.0f, 0.0f, 1.0f) : Vector4(1.0f, 0.0f, 0.0f, 1.0f);
    const Matrix4x4 pose = transform()->localToWorldMatrix();
    const std::vector<Vector3>& p = _mesh->positions;
    const std::vector<std::uint32_t>& t = _mesh->indices;
    auto at = [&](std::uint32_t i) { return Vector3(pose * Vector4(p[i], 1.0f)); };
    // Takes indices in threes, one triangle each; one or two left over at the end are ignored, as
    // the bound needs i + 2 to exist.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        DebugLines::Add(at(t[i]), at(t[i + 1]), colour);
        DebugLines::Add(at(t[i + 1]), at(t[i + 2]), colour);
        DebugLines::Add(at(t[i + 2]), at(t[i]), colour);
    }
    if (spawn) {
        DebugLines::AddSphere(transform()->position(), 2.0f, colour);
    }
}

void TrafficNetworkGizmos::LateUpdate() {
    if (!Drawing()) {
        return;
    }
    const std::optional<Vector3> eye = DebugLines::viewpoint();
    for (const Traffic_Node* node : Nodes) {
        // With no viewpoint to measure from, every node is drawn whatever its distance.
        if (!eye || Vec3::Distance(node->transform()->position(), *eye) < Reach) {
            node->OnDrawGizmos();
        }
    }
}

}  // namespace kerbside
