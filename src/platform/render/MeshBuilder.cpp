/*
 * Turns a polyline into frames with a sideways vector and a running distance, and lays flat strips
 * along them. PathFrames prepares the frames once; AddStrip then cuts out a stretch with
 * PathFrameAt and feeds its vertices to a MeshBuilder.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>

namespace kerbside {

std::vector<PathFrame> PathFrames(const std::vector<Vector3>& line) {
    std::vector<PathFrame> frames;
    float distance = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) {
        Vector3 prev = i > 0 ? line[i] - line[i - 1] : Vector3(0.0f);
        Vector3 next = i + 1 < line.size() ? line[i + 1] - line[i] : Vector3(0.0f);
        prev.y = 0.0f;
        next.y = 0.0f;
        // The mean of the two flattened directions points along the corner's bisector; an end
        // point has only one of them.
        Vector3 dir = Vec3::Normalized(Vec3::Normalized(prev) + Vec3::Normalized(next));
        if (dir == Vector3(0.0f)) {
            dir = Vec3::forward;
        }
        Vector3 right{dir.z, 0.0f, -dir.x};
        // Keep the strip's width at a corner.
        Vector3 seg = Vec3::Normalized(next != Vector3(0.0f) ? next : prev);
        Vector3 segRight{seg.z, 0.0f, -seg.x};
        // At a right-angled corner the dot product is 0.707, so the sideways vector grows to 1.41.
        // The floor of 0.35 limits it to about 2.86 at hairpins.
        float cosHalf = std::max(glm::dot(right, segRight), 0.35f);
        if (i > 0) {
            distance += Vec3::Distance(line[i], line[i - 1]);
        }
        frames.push_back({line[i], right / cosHalf, distance});
    }
    return frames;
}

PathFrame PathFrameAt(const std::vector<PathFrame>& frames, float distance) {
    for (std::size_t i = 1; i < frames.size(); ++i) {
        // Needs at least one frame. With frames at 0, 10 and 25, a distance of 15 blends a third
        // of the way from the second to the third; distances beyond either end give the end
        // frame's position.
        if (distance <= frames[i].distance || i + 1 == frames.size()) {
            const PathFrame& a = frames[i - 1];
            const PathFrame& b = frames[i];
            float span = std::max(b.distance - a.distance, 1e-6f);
            float t = Mathf::Clamp01((distance - a.distance) / span);
            return {glm::mix(a.position, b.position, t), glm::mix(a.right, b.right, t), distance};
        }
    }
    return frames.front();
}

void AddStrip(MeshBuilder& b, const std::vector<PathFrame>& frames, float from, float to,
              float start, float end, float lift, const Vector4& color, bool metricUv) {
    std::vector<PathFrame> part{PathFrameAt(frames, start)};
    for (const PathFrame& f : frames) {
        // Strict comparisons avoid doubling a frame that sits exactly on either end.
        if (f.distance > start && f.distance < end) {
            part.push_back(f);
        }
    }
    part.push_back(PathFrameAt(frames, end));
    std::uint32_t prevL = 0, prevR = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        const PathFrame& f = part[i];
        Vector3 up{0.0f, lift, 0.0f};
        // Without metric uvs, v grows by 1 per strip width: 6 metres along a strip 2 wide gives 3.
        float v = metricUv ? f.distance : f.distance / std::max(to - from, 1e-3f);
        std::uint32_t l = b.Vertex(f.position + f.right * from + up, Vec3::up,
                                   {metricUv ? from : 0.0f, v}, color);
        std::uint32_t r =
            b.Vertex(f.position + f.right * to + up, Vec3::up, {metricUv ? to : 1.0f, v}, color);
        if (i > 0) {
            b.Quad(prevL, l, r, prevR);
        }
        prevL = l;
        prevR = r;
    }
}

}  // namespace kerbside
