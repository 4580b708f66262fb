/*
 * Keeps one process-wide list of segments, stamped with the frame it belongs to. Adding or reading
 * first compares that stamp with the current frame and empties the list if they differ, so no
 * end-of-frame call is needed. Boxes and spheres are broken into segments that go through Add. The
 * drawer count and last viewpoint are kept apart from the list and outlive the frame.
 */
#include "platform/debug/DebugLines.h"

#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace kerbside {
namespace {
std::vector<DebugLines::Segment>& Store() {
    static std::vector<DebugLines::Segment> segments;
    return segments;
}

// Lines live for the frame they were added in, drawn or not (headless runs never draw).
int storedFrame = -1;
int drawers = 0;

int CurrentFrame() {
    // Without an engine the frame is always 0, so lines then pile up until Clear.
    return Engine::HasCurrent() ? Time::frameCount() : 0;
}

void DropOldFrames() {
    if (storedFrame != CurrentFrame()) {
        Store().clear();
        storedFrame = CurrentFrame();
    }
}
}  // namespace

bool DebugLines::enabled = true;

void DebugLines::Add(const Vector3& a, const Vector3& b, const Vector4& color) {
    if (enabled) {
        DropOldFrames();
        Store().push_back({a, b, color});
    }
}

void DebugLines::AddBox(const Vector3& center, const Vector3& h, const Quaternion& rotation,
                        const Vector4& color) {
    if (!enabled) {
        return;
    }
    Vector3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the corner number choose the sign of x, y and z: corner 5 is +x, -y,
        // +z.
        Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        corners[i] = center + rotation * local;
    }
    for (int i = 0; i < 8; ++i) {
        for (int bit : {1, 2, 4}) {
            // Corners one bit apart share an edge. Drawing only from the end whose bit is clear
            // gives each edge once: corner 0 starts three, corner 7 none.
            if (!(i & bit)) {
                Add(corners[i], corners[i | bit], color);
            }
        }
    }
}

void DebugLines::AddSphere(const Vector3& center, float radius, const Vector4& color) {
    // Three rings, one around each axis, of 16 segments each: 48 lines per sphere.
    const int steps = 16;
    for (int axis = 0; axis < 3; ++axis) {
        for (int i = 0; i < steps; ++i) {
            float a0 = 2.0f * Mathf::PI * i / steps, a1 = 2.0f * Mathf::PI * (i + 1) / steps;
            auto point = [&](float a) {
                Vector3 p(0.0f);
                p[(axis + 1) % 3] = std::cos(a) * radius;
                p[(axis + 2) % 3] = std::sin(a) * radius;
                return center + p;
            };
            Add(point(a0), point(a1), color);
        }
    }
}

// The reference is to the live list, so a later Add or Clear changes what the caller sees and can
// invalidate its iterators.
const std::vector<DebugLines::Segment>& DebugLines::segments() {
    DropOldFrames();
    return Store();
}

void DebugLines::Clear() {
    Store().clear();
}

void DebugLines::AddDrawer() {
    ++drawers;
}

void DebugLines::RemoveDrawer() {
    --drawers;
}

bool DebugLines::drawn() {
    return drawers > 0;
}

namespace {
std::optional<Vector3> lastViewpoint;
}  // namespace

void DebugLines::SetViewpoint(const Vector3& eye) {
    lastViewpoint = eye;
}

std::optional<Vector3> DebugLines::viewpoint() {
    // Without a drawer the stored eye is withheld, not erased.
    return drawers > 0 ? lastViewpoint : std::nullopt;
}

}  // namespace kerbside
