#pragma once

#include <memory>
#include <vector>

#include "platform/render/Mesh.h"

namespace kerbside {

// Generated shapes, centred on the origin unless stated; sizes in metres. Every shape has
// normals and uvs; uvs of the long shapes run in metres so textures tile.
namespace Geometry {

std::shared_ptr<Mesh> Box(const Vector3& size = Vec3::one);
// A box with rounded edges and corners of `radius` (clamped to half the smallest side).
std::shared_ptr<Mesh> RoundedBox(const Vector3& size, float radius, int segments = 3);
// Axis along Y.
std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 16);
std::shared_ptr<Mesh> Sphere(float radius, int segments = 16, int rings = 12);
// Axis along Y; `height` includes both caps.
std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 12);
// Base on y = 0, tip at y = height.
std::shared_ptr<Mesh> Cone(float radius, float height, int segments = 16);
// Flat on y = 0, facing up; `width` along X, `depth` along Z, uvs 0..1 times `uvScale`.
std::shared_ptr<Mesh> Plane(float width, float depth, int subdivisions = 1,
                            const Vector2& uvScale = Vector2(1.0f));

}  // namespace Geometry

}  // namespace kerbside
