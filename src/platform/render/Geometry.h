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

struct RoadStripOptions {
    float width = 7.0f;
    int lanes = 2;
    float lineWidth = 0.15f;
    float dashLength = 3.0f;  // centre dashes; 0 gives a solid centre line
    float gapLength = 3.0f;
    bool edgeLines = true;
    float markingHeight = 0.01f;  // markings float this far above the asphalt
    Vector4 asphaltColor{0.28f, 0.29f, 0.31f, 1.0f};
    Vector4 markingColor{0.95f, 0.95f, 0.92f, 1.0f};
};
// A road along a polyline in the XZ plane (y taken from the points), asphalt plus lane
// markings as vertex-coloured strips.
std::shared_ptr<Mesh> RoadStrip(const std::vector<Vector3>& centreLine,
                                const RoadStripOptions& options = {});

// A kerb stone run along the polyline: `width` across, `height` up, on the right of the line.
std::shared_ptr<Mesh> Kerb(const std::vector<Vector3>& line, float width = 0.3f,
                           float height = 0.15f);

}  // namespace Geometry

namespace MeshFactory = Geometry;

}  // namespace kerbside
