/*
 * Picks at random the node a driver heads for next, and draws a node's links for debugging.
 */
#include "traffic/Traffic_Node.h"

#include "core/Random.h"
#include "platform/debug/DebugLines.h"
#include "platform/object/GameObject.h"

namespace kerbside {

Transform* Traffic_Node::RandomNext() {
    // Returning its own transform keeps the driver's CurrentNode set, so the driver asks again
    // while within 1 m.
    if (NextNodes.empty()) {
        return transform();
    }
    return NextNodes[Random::Range(0, static_cast<int>(NextNodes.size()))];
}

void Traffic_Node::OnDrawGizmos() const {
    const Vector4 red{1.0f, 0.0f, 0.0f, 1.0f};
    const Vector3 at = transform()->position();
    DebugLines::AddSphere(at, 1.0f, red);
    for (const Transform* next : NextNodes) {
        if (next) {
            DebugLines::Add(at, next->position(), UseCustomColor ? CustomGizmosColor : red);
        }
    }
}

}  // namespace kerbside
