#pragma once

#include <memory>
#include <vector>

#include "platform/render/Mesh.h"

// The game's road pieces, generated along polylines; sizes in metres, uvs in metres so
// textures tile.
namespace kerbside::RoadPieces {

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

}  // namespace kerbside::RoadPieces
