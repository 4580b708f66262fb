/*
 * Computes signed distances to simple shapes and turns them into pixels. The shape functions keep
 * no state; Paint evaluates a shape at each pixel centre and blends the colour by the coverage
 * that the distance gives.
 */
#include "platform/ui/SpriteShapes.h"

#include <algorithm>
#include <cmath>

namespace kerbside::SpriteShapes {

float Circle(Vector2 p, Vector2 c, float r) {
    return glm::length(p - c) - r;
}

// Outside a corner the length term counts, deep inside the min term does. With half-size 10 and
// radius 2, the centre has q = -8 on both axes, so the result is 0 - 8 - 2 = -10.
float Box(Vector2 p, Vector2 c, Vector2 half, float radius) {
    Vector2 q = glm::abs(p - c) - half + Vector2(radius);
    return glm::length(glm::max(q, Vector2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(Vector2 p, Vector2 a, Vector2 b, float thickness) {
    Vector2 pa = p - a, ba = b - a;
    float h = Mathf::Clamp01(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f));
    return glm::length(pa - ba * h) - thickness * 0.5f;
}

// Tracks the smallest squared distance to an edge and flips the sign at each edge crossed, so
// either winding works. The list must not be empty, since v[0] is read first.
float Polygon(Vector2 p, const std::vector<Vector2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vector2 e = v[j] - v[i];
        Vector2 w = p - v[i];
        Vector2 b = w - e * Mathf::Clamp01(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-6f));
        d = std::min(d, glm::dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            s = -s;
        }
    }
    return s * std::sqrt(d);
}

float Arc(Vector2 p, Vector2 c, float r, float thickness, float from, float to) {
    Vector2 d = p - c;
    float a = std::atan2(d.x, d.y) * Mathf::Rad2Deg;
    if (a < 0.0f) {
        a += 360.0f;
    }
    float ring = std::abs(glm::length(d) - r) - thickness * 0.5f;
    // The angle lies in 0 to 360, so a span such as 350 to 10 matches nothing here. Outside the
    // span the distance is to the nearer end, which rounds the tips.
    if (a >= from && a <= to) {
        return ring;
    }
    auto end = [&](float deg) {
        float rad = deg * Mathf::Deg2Rad;
        return c + Vector2(std::sin(rad), std::cos(rad)) * r;
    };
    return std::min(glm::length(p - end(from)), glm::length(p - end(to))) - thickness * 0.5f;
}

void Paint(Texture& t, const Shape& shape, const Vector4& color) {
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) {
            float d = shape(Vector2(x + 0.5f, y + 0.5f));
            float coverage = Mathf::Clamp01(0.5f - d);
            if (coverage > 0.0f) {
                t.BlendPixel(x, y, color, coverage);
            }
        }
    }
}

std::shared_ptr<Texture> Blank(int w, int h) {
    auto t = Texture::Create(w, h, Vector4(1.0f, 1.0f, 1.0f, 0.0f));
    t->wrapMode = WrapMode::Clamp;
    return t;
}

}  // namespace kerbside::SpriteShapes
