#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/object/Math.h"
#include "platform/render/Texture.h"

namespace kerbside {

// What lies uppermost at a spot of the map, for the snow and wet covers.
// Covered is a road under a solid, out of the weather.
enum class BakeSurface : std::uint8_t { Open, Road, Pavement, Grass, Roof, Covered };

// The static city seen from above: every surface that faces up or down (roads, pavements,
// lawns, the tops of solids) and the street lamps. Vertical faces are skipped; walls show in
// the map as the roofs on top of them. Where a solid spans a road (a tunnel), the road under
// it is what the map lights.
struct LightBakeInput {
    Vector2 min{0.0f};  // world x, z covered
    Vector2 max{0.0f};
    float texel = 1.0f;                       // metres per texel
    Vector3 sunDirection{0.0f, -1.0f, 0.0f};  // the way sunlight travels
    std::vector<Vector3> lamps;               // lamp heads
    float lampRange = 14.0f;
    // Lane centres, along which wheels pack the snow into two ruts.
    std::vector<std::pair<Vector2, Vector2>> lanes;

    void AddSurface(BakeSurface kind, const std::vector<Vector3>& positions,
                    const std::vector<std::uint32_t>& indices);
    void AddSolid(const std::vector<Vector3>& positions, const std::vector<int>& indices);
    // The lightmap scale-offset that maps world x, z onto this area's uv.
    Vector4 ScaleOffset() const;

    struct Triangle {
        Vector3 a, b, c;
        BakeSurface kind;
        bool solid;
        bool operator==(const Triangle&) const = default;
    };
    std::vector<Triangle> triangles;

    bool operator==(const LightBakeInput&) const = default;
};

// Per texel of the area, row by row (z), what the static city lets through.
struct LightBake {
    int width = 0;
    int height = 0;
    float texel = 1.0f;
    std::vector<float> surface;     // height of the uppermost surface, metres
    std::vector<BakeSurface> kind;  // what that surface is
    std::vector<float> sky;         // share of the sky seen, 1 in the open
    std::vector<float> sun;         // 1 lit by the sun, 0 in a building's shadow
    std::vector<float> lamps;       // street light, 1 under a lamp head
    std::vector<float> ruts;        // 1 in a wheel track
};

LightBake BakeLight(const LightBakeInput& input);

// How one weather turns the bake into its lightmap.
struct LightmapLook {
    Vector4 sky{1.0f};         // ambient light on open ground
    float occlusion = 1.0f;    // how much of it the occlusion takes away
    Vector4 lamp{0.0f};        // street-light colour and strength, black for lamps off
    float sunSoftness = 0.0f;  // 0 hard building shadows, 1 none (overcast)

    bool operator==(const LightmapLook&) const = default;
};

// The colour lightmap the lit shader reads: rgb is half the baked light (so pools may be
// twice as bright as open sky), alpha how much of the sun reaches the spot.
std::shared_ptr<Texture> MakeLightmap(const LightBake& bake, const LightmapLook& look);

// The surface cover of a weather: red is snow lying, green wetness.
enum class CoverKind { Snow, Wet };
std::shared_ptr<Texture> MakeCover(const LightBake& bake, CoverKind cover);

}  // namespace kerbside
