/*
 * Turns a polyline into road and kerb meshes by sweeping a cross-section along it. Both functions
 * ask PathFrames for a position, a right-hand direction and a running distance at the points, then
 * add geometry to a MeshBuilder. A line of fewer than two points has no direction and gives an
 * empty mesh.
 */
#include "content/RoadPieces.h"

#include <algorithm>

#include "platform/render/MeshBuilder.h"

namespace kerbside::RoadPieces {

std::shared_ptr<Mesh> RoadStrip(const std::vector<Vector3>& centreLine, const RoadStripOptions& o) {
    MeshBuilder b;
    if (centreLine.size() < 2) {
        return b.Finish();
    }
    std::vector<PathFrame> frames = PathFrames(centreLine);
    float length = frames.back().distance;
    float half = o.width * 0.5f;
    AddStrip(b, frames, -half, half, 0.0f, length, 0.0f, o.asphaltColor, true);
    // Half the painted width, since the strips below are given by their left and right edges.
    float lw = o.lineWidth * 0.5f;
    if (o.edgeLines) {
        // The edge line's middle lies 0.25 inside the asphalt's edge: a road 7 wide has it at 3.25
        // on both sides.
        float edge = half - 0.25f;
        AddStrip(b, frames, -edge - lw, -edge + lw, 0.0f, length, o.markingHeight, o.markingColor,
                 true);
        AddStrip(b, frames, edge - lw, edge + lw, 0.0f, length, o.markingHeight, o.markingColor,
                 true);
    }
    int lanes = std::max(o.lanes, 1);
    float laneWidth = o.width / lanes;
    for (int k = 1; k < lanes; ++k) {
        float offset = -half + laneWidth * k;
        // With an even lane count, the middle divider separates the two directions. It is solid
        // from four lanes up; a two-lane road keeps it dashed unless dashLength is 0.
        bool centre = lanes % 2 == 0 && k == lanes / 2;
        if (o.dashLength <= 0.0f || (centre && lanes >= 4)) {
            AddStrip(b, frames, offset - lw, offset + lw, 0.0f, length, o.markingHeight,
                     o.markingColor, true);
            continue;
        }
        float period = o.dashLength + o.gapLength;
        // Starting half a gap in leaves space at the joint with another piece. With the defaults
        // the dashes cover 1.5 to 4.5, 7.5 to 10.5 and so on, and the last is cut at the road's
        // end.
        for (float s = o.gapLength * 0.5f; s < length; s += period) {
            AddStrip(b, frames, offset - lw, offset + lw, s, std::min(s + o.dashLength, length),
                     o.markingHeight, o.markingColor, true);
        }
    }
    return b.Finish();
}

std::shared_ptr<Mesh> Kerb(const std::vector<Vector3>& line, float width, float height) {
    MeshBuilder b;
    if (line.size() < 2) {
        return b.Finish();
    }
    std::vector<PathFrame> frames = PathFrames(line);
    Vector3 up{0.0f, height, 0.0f};
    // Vertex indices of the previous frame, which the quads join to the current one.
    std::uint32_t pTopIn = 0, pTopOut = 0, pInTop = 0, pInLow = 0, pOutTop = 0, pOutLow = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const PathFrame& f = frames[i];
        Vector3 side = Vec3::Normalized(f.right);
        Vector3 in = f.position;
        Vector3 out = f.position + f.right * width;
        float v = f.distance;
        // Top and side vertices share positions but not normals, so the kerb's edges are shaded
        // sharp instead of rounded.
        std::uint32_t topIn = b.Vertex(in + up, Vec3::up, {0.0f, v});
        std::uint32_t topOut = b.Vertex(out + up, Vec3::up, {width, v});
        std::uint32_t inTop = b.Vertex(in + up, -side, {height, v});
        std::uint32_t inLow = b.Vertex(in, -side, {0.0f, v});
        std::uint32_t outTop = b.Vertex(out + up, side, {height, v});
        std::uint32_t outLow = b.Vertex(out, side, {0.0f, v});
        if (i > 0) {
            b.Quad(pTopIn, topIn, topOut, pTopOut);
            b.Quad(pInLow, inLow, inTop, pInTop);
            b.Quad(pOutLow, outLow, outTop, pOutTop);
        }
        // The first and last frames also get an end face, turned away from the stone: backwards at
        // the start, forwards at the end.
        if (i == 0 || i + 1 == frames.size()) {
            Vector3 along = Vec3::Normalized(i == 0 ? line[1] - line[0] : line[i] - line[i - 1]);
            along.y = 0.0f;
            Vector3 n = i == 0 ? -along : along;
            b.Face((in + out) * 0.5f + up * 0.5f, n, (out - in) * 0.5f, up * 0.5f, {width, height});
        }
        pTopIn = topIn;
        pTopOut = topOut;
        pInTop = inTop;
        pInLow = inLow;
        pOutTop = outTop;
        pOutLow = outLow;
    }
    return b.Finish();
}

}  // namespace kerbside::RoadPieces
