#pragma once

#include <optional>
#include <vector>

#include "platform/object/Math.h"

namespace kerbside {

// Line segments drawn over the scene in the frame they are added in, then dropped. Producers
// (the physics debug view, markers) add them; a drawer (the renderer) reads them, so neither
// needs to know the other.
class DebugLines {
public:
    struct Segment {
        Vector3 a;
        Vector3 b;
        Vector4 color;
    };
    static void Add(const Vector3& a, const Vector3& b, const Vector4& color = Vector4(0, 1, 0, 1));
    // The 12 edges of a box given by its centre, half extents and rotation.
    static void AddBox(const Vector3& center, const Vector3& halfExtents,
                       const Quaternion& rotation, const Vector4& color = Vector4(0, 1, 0, 1));
    static void AddSphere(const Vector3& center, float radius,
                          const Vector4& color = Vector4(0, 1, 0, 1));
    static const std::vector<Segment>& segments();
    static void Clear();
    // Drawers say they exist, so producers of costly lines can skip them when nobody draws.
    static void AddDrawer();
    static void RemoveDrawer();
    static bool drawn();
    // Where the drawer last looked from, so producers can leave out what surrounds the eye
    // (its lines would cross the whole view).
    static void SetViewpoint(const Vector3& eye);
    static std::optional<Vector3> viewpoint();
    static bool enabled;  // off: Add does nothing
};

}  // namespace kerbside
