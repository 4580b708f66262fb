#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/object/Math.h"
#include "platform/render/Texture.h"

// Drawing sprites from signed distances: each shape gives the distance in pixels from a point
// to its edge, negative inside; shapes combine with Union and Cut and are painted with a
// smooth one-pixel edge.
namespace kerbside::SpriteShapes {

using Shape = std::function<float(Vector2)>;

float Circle(Vector2 p, Vector2 c, float r);
// A box around `c` with half-size `half` and rounded corners of `radius`.
float Box(Vector2 p, Vector2 c, Vector2 half, float radius);
float Segment(Vector2 p, Vector2 a, Vector2 b, float thickness);
float Polygon(Vector2 p, const std::vector<Vector2>& v);
// An arc of a ring around `c` from `from` to `to` degrees (clockwise from the top).
float Arc(Vector2 p, Vector2 c, float r, float thickness, float from, float to);
inline float Union(float a, float b) {
    return std::min(a, b);
}
// `a` with `b` taken away.
inline float Cut(float a, float b) {
    return std::max(a, -b);
}

// Paints `shape` in `color` over the texture.
void Paint(Texture& t, const Shape& shape, const Vector4& color);
// A transparent white texture of `w`×`h` pixels that clamps at its edges.
std::shared_ptr<Texture> Blank(int w, int h);

}  // namespace kerbside::SpriteShapes
