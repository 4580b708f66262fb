/*
 * Builds road and kerb meshes along short paths and checks their shape, first with the shared mesh
 * checks and then by reading bounds, vertex heights and colours directly. The paths include bends
 * as well as a straight.
 */
#include <gtest/gtest.h>

#include <utility>

#include "content/RoadPieces.h"
#include "support/MeshChecks.h"

namespace kerbside {
namespace {

TEST(RoadPieces, RoadAndKerbAreWellFormedAndFaceOutwards) {
    const std::pair<const char*, std::shared_ptr<Mesh>> pieces[] = {
        {"road", RoadPieces::RoadStrip({{0, 0, 0}, {0, 0, 30}, {20, 0, 50}})},
        {"kerb", RoadPieces::Kerb({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}})},
    };
    for (const auto& [name, mesh] : pieces) {
        SCOPED_TRACE(name);
        testing::ExpectWellFormed(*mesh, false);
    }
}

TEST(RoadPieces, RoadMatchesItsWidthAndLengthWithRaisedMarkings) {
    // The path runs straight along z, so the x extent of the bounds is the width and max.z is the
    // length.
    RoadPieces::RoadStripOptions o;
    o.width = 8.0f;
    auto road = RoadPieces::RoadStrip({{0, 0, 0}, {0, 0, 100}}, o);
    EXPECT_NEAR(road->bounds().max.x - road->bounds().min.x, 8.0f, 1e-3f);
    EXPECT_NEAR(road->bounds().max.z, 100.0f, 1e-3f);
    // Markings are raised and in the marking colour.
    int marked = 0;
    for (std::size_t i = 0; i < road->positions.size(); ++i) {
        if (road->positions[i].y > 0.0f) {
            EXPECT_EQ(road->colors[i], o.markingColor);
            ++marked;
        }
    }
    // Without this count the loop would also pass on a road that has no raised vertices.
    EXPECT_GT(marked, 0);
}

}  // namespace
}  // namespace kerbside
