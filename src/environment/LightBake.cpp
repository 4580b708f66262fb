/*
 * Turns street triangles, lamps and lanes into a top-down grid of light values, and that grid into
 * textures. BakeLight rasterises ground and solids into two height layers, merges them into one
 * height map and works out sky, sun and lamps from it, with ruts coming from the lanes alone. The
 * order matters: sky and sun are worked out while a covered road stands as high as its cover,
 * lamps once the road's own height is back, and covered texels are overwritten last. The texture
 * makers only read the finished bake, so one bake serves several looks.
 */
#include "environment/LightBake.h"

#include <algorithm>
#include <cmath>

namespace kerbside {
namespace {

// The grid every field shares.
struct Grid {
    int width, height;
    Vector2 min;
    float texel;

    // Reads past the border repeat the edge texel, which lets the sky, sun and blur loops step off
    // the map without tests of their own.
    int Clamp(int i, int n) const { return std::clamp(i, 0, n - 1); }
    std::size_t At(int x, int z) const {
        return static_cast<std::size_t>(Clamp(z, height)) * width + Clamp(x, width);
    }
    // The texel holding a world point.
    std::size_t AtWorld(float wx, float wz) const {
        return At(static_cast<int>(std::floor((wx - min.x) / texel)),
                  static_cast<int>(std::floor((wz - min.y) / texel)));
    }
    // With 0.5 m texels the first centre lies 0.25 m in from `min`, not on it.
    Vector2 Centre(int x, int z) const {
        return {min.x + (x + 0.5f) * texel, min.y + (z + 0.5f) * texel};
    }
};

// The uppermost surface of each layer and what it is, and the lowest (the underside of a
// solid).
struct Layer {
    std::vector<float> height;
    std::vector<BakeSurface> kind;
    std::vector<float> low;
};

// Samples the triangle from above at texel centres, keeping the highest and lowest height met at
// each. Winding does not matter, because the weights are divided by the signed area and come out
// with the same signs either way.
void Rasterise(const Grid& g, const LightBakeInput::Triangle& t, Layer& out) {
    const Vector3 n = glm::cross(t.b - t.a, t.c - t.a);
    const float len = glm::length(n);
    // Drops slivers and faces steeper than about 72 degrees. Seen from above a wall has almost no
    // area, and the weights below divide by that area.
    if (len < 1e-8f || std::abs(n.y) < 0.3f * len) {
        return;
    }
    const float lo[2] = {std::min({t.a.x, t.b.x, t.c.x}), std::min({t.a.z, t.b.z, t.c.z})};
    const float hi[2] = {std::max({t.a.x, t.b.x, t.c.x}), std::max({t.a.z, t.b.z, t.c.z})};
    // The half texel converts an edge position to centre indices. Rounding outward may take in a
    // texel too many, which the weight test discards.
    const int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - g.min.x) / g.texel - 0.5f)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lo[1] - g.min.y) / g.texel - 0.5f)));
    const int x1 =
        std::min(g.width - 1, static_cast<int>(std::ceil((hi[0] - g.min.x) / g.texel - 0.5f)));
    const int z1 =
        std::min(g.height - 1, static_cast<int>(std::ceil((hi[1] - g.min.y) / g.texel - 0.5f)));
    const Vector2 a{t.a.x, t.a.z}, b{t.b.x, t.b.z}, c{t.c.x, t.c.z};
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const Vector2 p = g.Centre(x, z);
            const float wa = ((b.x - p.x) * (c.y - p.y) - (b.y - p.y) * (c.x - p.x)) / area;
            const float wb = ((c.x - p.x) * (a.y - p.y) - (c.y - p.y) * (a.x - p.x)) / area;
            const float wc = 1.0f - wa - wb;
            // The tolerance lets a centre on a shared edge count for both triangles, so rounding
            // opens no gap between neighbours.
            if (wa < -1e-4f || wb < -1e-4f || wc < -1e-4f) {
                continue;
            }
            const float h = wa * t.a.y + wb * t.b.y + wc * t.c.y;
            const std::size_t i = g.At(x, z);
            // Strictly higher, so of two surfaces at equal height the one added first keeps its
            // kind.
            if (h > out.height[i]) {
                out.height[i] = h;
                out.kind[i] = t.kind;
            }
            out.low[i] = std::min(out.low[i], h);
        }
    }
}

// Horizon occlusion: in eight directions, the steepest rise seen within a street's width.
void Sky(const Grid& g, const std::vector<float>& surface, std::vector<float>& sky) {
    // The reaches double, so six samples span 24 m; something narrow between two of them goes
    // unseen.
    static constexpr float kReach[] = {0.75f, 1.5f, 3.0f, 6.0f, 12.0f, 24.0f};
    static constexpr int kDirections = 8;
    int offsets[kDirections][std::size(kReach)][2];
    for (int d = 0; d < kDirections; ++d) {
        const float a = 2.0f * Mathf::PI * d / kDirections;
        for (std::size_t k = 0; k < std::size(kReach); ++k) {
            // Worked out once for the whole map, in whole texels. A reach under half a texel
            // rounds to the texel itself, whose rise is 0 and changes nothing.
            offsets[d][k][0] = static_cast<int>(std::lround(std::cos(a) * kReach[k] / g.texel));
            offsets[d][k][1] = static_cast<int>(std::lround(std::sin(a) * kReach[k] / g.texel));
        }
    }
    for (int z = 0; z < g.height; ++z) {
        for (int x = 0; x < g.width; ++x) {
            const float h = surface[g.At(x, z)];
            float seen = 0.0f;
            for (int d = 0; d < kDirections; ++d) {
                // Starting from 0 keeps lower surroundings from counting as more than open sky.
                float steepest = 0.0f;
                for (std::size_t k = 0; k < std::size(kReach); ++k) {
                    const float rise =
                        surface[g.At(x + offsets[d][k][0], z + offsets[d][k][1])] - h;
                    // A roof 6 m higher first met at 6 m has slope 1 and halves that direction's
                    // share; with the other seven open the texel gets 7.5 / 8, about 0.94.
                    steepest = std::max(steepest, rise / kReach[k]);
                }
                // Cosine-weighted sky above a horizon of slope s: 1 - sin² = 1 / (1 + s²).
                seen += 1.0f / (1.0f + steepest * steepest);
            }
            sky[g.At(x, z)] = seen / kDirections;
        }
    }
}

// The sky changes slowly across the ground, so finer maps than a metre a texel take it from
// a grid of half their resolution (the lower of four heights, so walls do not creep out).
void Sky(const Grid& g, LightBake& out) {
    if (g.texel >= 0.99f) {
        Sky(g, out.surface, out.sky);
        return;
    }
    // Rounded up so an odd size keeps its last column: 101 texels give 51, and the last of these
    // reads columns 100 and 101, the latter clamped to 100.
    const Grid c{(g.width + 1) / 2, (g.height + 1) / 2, g.min, g.texel * 2.0f};
    std::vector<float> low(static_cast<std::size_t>(c.width) * c.height);
    for (int z = 0; z < c.height; ++z) {
        for (int x = 0; x < c.width; ++x) {
            low[c.At(x, z)] = std::min(
                {out.surface[g.At(2 * x, 2 * z)], out.surface[g.At(2 * x + 1, 2 * z)],
                 out.surface[g.At(2 * x, 2 * z + 1)], out.surface[g.At(2 * x + 1, 2 * z + 1)]});
        }
    }
    std::vector<float> sky(low.size());
    Sky(c, low, sky);
    for (int z = 0; z < g.height; ++z) {
        // The fine centre in coarse texels, counted from coarse centres. Row 0 gives -0.25, so z0
        // is -1 and tz 0.75; the clamp turns -1 into row 0 and the border stays flat.
        const float fz = (z + 0.5f) * 0.5f - 0.5f;
        const int z0 = static_cast<int>(std::floor(fz));
        const float tz = fz - z0;
        for (int x = 0; x < g.width; ++x) {
            const float fx = (x + 0.5f) * 0.5f - 0.5f;
            const int x0 = static_cast<int>(std::floor(fx));
            const float tx = fx - x0;
            const float a = sky[c.At(x0, z0)] + (sky[c.At(x0 + 1, z0)] - sky[c.At(x0, z0)]) * tx;
            const float b =
                sky[c.At(x0, z0 + 1)] + (sky[c.At(x0 + 1, z0 + 1)] - sky[c.At(x0, z0 + 1)]) * tx;
            out.sky[g.At(x, z)] = a + (b - a) * tz;
        }
    }
}

// Sweeps the map from the sun's side, one row or column at a time, carrying the height of
// the shadow each texel lies under: the higher of its own surface and the shadow of the
// texel toward the sun, lowered by the sun's climb over the distance between them.
void Sun(const Grid& g, const Vector3& direction, LightBake& out) {
    // `direction` is the way the light travels, so it is negated to point at the sun.
    const Vector3 toSun = -Vec3::Normalized(direction);
    const float across = std::sqrt(toSun.x * toSun.x + toSun.z * toSun.z);
    if (toSun.y <= 0.0f) {
        std::fill(out.sun.begin(), out.sun.end(), 0.0f);
        return;
    }
    // With the sun overhead nothing casts a shadow sideways, and the divisions below would be by
    // nearly zero.
    if (across < 1e-4f) {
        std::fill(out.sun.begin(), out.sun.end(), 1.0f);
        return;
    }
    // Walk along whichever axis the sun's bearing follows more, so each step moves one texel
    // on it and a fraction of one on the other.
    const bool alongX = std::abs(toSun.x) >= std::abs(toSun.z);
    const float major = alongX ? toSun.x : toSun.z;
    // The sideways shift for one step along the main axis, from -1 to 1 texel.
    const float minor = (alongX ? toSun.z : toSun.x) / std::abs(major);
    // `across` cancels out, leaving the height the ray gains over one texel of the main axis. For
    // toSun (0.6, 0.8, 0) and 1 m texels that is 0.8 / 0.6, about 1.33 m.
    const float climb = toSun.y / across * g.texel * (across / std::abs(major));
    const int lines = alongX ? g.width : g.height;
    const int length = alongX ? g.height : g.width;
    const int sunward = major > 0.0f ? 1 : -1;
    auto at = [&](int line, int i) { return alongX ? g.At(line, i) : g.At(i, line); };
    std::vector<float> shade(out.surface.size());
    for (int k = 0; k < lines; ++k) {
        // The line nearest the sun goes first, because each line reads the shadow heights finished
        // for the one before it. With the sun toward +x the walk starts at the last column.
        const int line = sunward > 0 ? lines - 1 - k : k;
        for (int i = 0; i < length; ++i) {
            const std::size_t here = at(line, i);
            const float h = out.surface[here];
            // Nothing on the map stands between this line and the sun, so it is lit and passes on
            // its own height.
            if (k == 0) {
                shade[here] = h;
                out.sun[here] = 1.0f;
                continue;
            }
            // The ray crosses the sunward line between two texels, so their shadow heights are
            // blended; past either end the edge texel is repeated.
            const float f = static_cast<float>(i) + minor;
            const int i0 = static_cast<int>(std::floor(f));
            const float t = f - static_cast<float>(i0);
            const int up = line + sunward;
            const float a = shade[at(up, i0)];
            const float b = shade[at(up, i0 + 1)];
            const float over = a + (b - a) * t - climb;
            // The 5 cm margin keeps rounding from making level ground shade itself. With a climb
            // of 1.33 m and the sun along the axis, a 4 m wall leaves shadow heights of 2.67, 1.33
            // and 0 behind it: two texels dark, the third lit.
            out.sun[here] = h + 0.05f >= over ? 1.0f : 0.0f;
            shade[here] = std::max(h, over);
        }
    }
    // A 3×3 blur takes the stair steps out of the shadow edges.
    std::vector<float> hard = out.sun;
    // Reading the unblurred copy keeps finished texels out of their neighbours' sums. A straight
    // edge turns from 1 and 0 into 2/3 and 1/3.
    for (int z = 0; z < g.height; ++z) {
        for (int x = 0; x < g.width; ++x) {
            float sum = 0.0f;
            for (int dz = -1; dz <= 1; ++dz) {
                for (int dx = -1; dx <= 1; ++dx) {
                    sum += hard[g.At(x + dx, z + dz)];
                }
            }
            out.sun[g.At(x, z)] = sum / 9.0f;
        }
    }
}

// Each lamp lights the ground below it as a point light does (cos³ of the angle from
// straight down), unless a solid stands between.
void Lamps(const Grid& g, const LightBakeInput& input, LightBake& out) {
    const float range = input.lampRange;
    for (const Vector3& lamp : input.lamps) {
        // A square around the lamp, cut to the map by the loops and to a circle by the distance
        // test, so a lamp standing off the map still lights what it reaches.
        const int x0 = static_cast<int>((lamp.x - range - g.min.x) / g.texel);
        const int x1 = static_cast<int>((lamp.x + range - g.min.x) / g.texel);
        const int z0 = static_cast<int>((lamp.z - range - g.min.y) / g.texel);
        const int z1 = static_cast<int>((lamp.z + range - g.min.y) / g.texel);
        for (int z = std::max(z0, 0); z <= std::min(z1, g.height - 1); ++z) {
            for (int x = std::max(x0, 0); x <= std::min(x1, g.width - 1); ++x) {
                const std::size_t i = g.At(x, z);
                const float drop = lamp.y - out.surface[i];
                const Vector2 p = g.Centre(x, z);
                const float d2 = (p.x - lamp.x) * (p.x - lamp.x) + (p.y - lamp.z) * (p.y - lamp.z);
                // Surfaces above the lamp or less than 0.3 m under it get nothing, which also
                // keeps the division for c2 away from zero.
                if (drop < 0.3f || d2 > range * range) {
                    continue;
                }
                bool blocked = false;
                // Four points on the line from the ground to the lamp are checked against the
                // height map. With a drop of 8 m, the point at 0.6 is 4.8 m up, so a surface more
                // than 4.9 m above the lit texel blocks it there.
                for (float s : {0.2f, 0.4f, 0.6f, 0.8f}) {
                    const Vector2 q = p + (Vector2(lamp.x, lamp.z) - p) * s;
                    if (out.surface[g.AtWorld(q.x, q.y)] > out.surface[i] + drop * s + 0.1f) {
                        blocked = true;
                        break;
                    }
                }
                if (blocked) {
                    continue;
                }
                // c2 is cos², so c2 times its root is cos³, and `edge` fades to 0 at the range so
                // the pool of light has no rim. For a drop of 8 m, 6 m aside and range 20: 0.512 *
                // 0.91² adds about 0.42.
                const float c2 = drop * drop / (d2 + drop * drop);
                const float edge = 1.0f - d2 / (range * range);
                // Overlapping lamps add up and may pass 1; the value is limited only when a
                // texture is written.
                out.lamps[i] += c2 * std::sqrt(c2) * edge * edge;
            }
        }
    }
}

// Two ruts a wheel track apart along every lane.
void Ruts(const Grid& g, const LightBakeInput& input, LightBake& out) {
    constexpr float kHalfTrack = 0.9f;
    constexpr float kRutWidth = 0.35f;
    for (const auto& [a, b] : input.lanes) {
        const Vector2 along = b - a;
        const float length = glm::length(along);
        // A lane without length has no direction to divide out.
        if (length < 1e-3f) {
            continue;
        }
        const Vector2 dir = along / length;
        const float reach = kHalfTrack + kRutWidth * 2.0f;
        const Vector2 lo = glm::min(a, b) - Vector2(reach), hi = glm::max(a, b) + Vector2(reach);
        const int x0 = std::max(0, static_cast<int>((lo.x - g.min.x) / g.texel));
        const int x1 = std::min(g.width - 1, static_cast<int>((hi.x - g.min.x) / g.texel));
        const int z0 = std::max(0, static_cast<int>((lo.y - g.min.y) / g.texel));
        const int z1 = std::min(g.height - 1, static_cast<int>((hi.y - g.min.y) / g.texel));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                const Vector2 p = g.Centre(x, z) - a;
                const float t = glm::dot(p, dir);
                if (t < 0.0f || t > length) {
                    continue;
                }
                // The cross product gives the distance from the lane's centre line, and its
                // difference from 0.9 m the distance from the nearer rut's middle. At 0.9 m the
                // rut is 1, at 1.075 m it is 0.5.
                const float side = std::abs(std::abs(p.x * dir.y - p.y * dir.x) - kHalfTrack);
                const float rut = std::clamp(1.0f - side / kRutWidth, 0.0f, 1.0f);
                float& r = out.ruts[g.At(x, z)];
                // The stronger mark wins where lanes overlap, so ruts stay within 0..1.
                r = std::max(r, rut);
            }
        }
    }
}

// Smooth value noise on a grid of `cell` metres, 0..1.
float Patches(const Vector2& p, float cell, unsigned seed) {
    const Vector2 q = p / cell;
    const float fx = std::floor(q.x), fz = std::floor(q.y);
    const Vector2 f{q.x - fx, q.y - fz};
    // Smoothstep weights, flat at both ends, so neighbouring cells meet without a crease: 0.25
    // becomes about 0.16.
    const Vector2 s = f * f * (3.0f - 2.0f * f);
    const auto corner = [&](int dx, int dz) {
        // The shift keeps cell numbers from going negative before the cast to unsigned, down to
        // cell -100000.
        return Textures::Hash(static_cast<unsigned>(static_cast<int>(fx) + dx + 100000),
                              static_cast<unsigned>(static_cast<int>(fz) + dz + 100000), seed);
    };
    const float top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * s.x;
    const float bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * s.x;
    return top + (bottom - top) * s.y;
}

// The added half makes the cast round to nearest: 0.5 gives 128.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::shared_ptr<Texture> Blank(const LightBake& bake) {
    // At least one texel each way, so even an empty bake has a texture.
    auto texture = Texture::Create(std::max(bake.width, 1), std::max(bake.height, 1));
    texture->filterMode = FilterMode::Bilinear;
    texture->wrapMode = WrapMode::Clamp;
    return texture;
}

}  // namespace

void LightBakeInput::AddSurface(BakeSurface kind, const std::vector<Vector3>& positions,
                                const std::vector<std::uint32_t>& indices) {
    // Takes indices in threes and ignores one or two left over. Each index has to be below
    // positions.size().
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        triangles.push_back({positions[indices[i]], positions[indices[i + 1]],
                             positions[indices[i + 2]], kind, false});
    }
}

void LightBakeInput::AddSolid(const std::vector<Vector3>& positions,
                              const std::vector<int>& indices) {
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        // The last flag sends these triangles to the solid layer in BakeLight; all of them count
        // as Roof.
        triangles.push_back({positions[indices[i]], positions[indices[i + 1]],
                             positions[indices[i + 2]], BakeSurface::Roof, true});
    }
}

Vector4 LightBakeInput::ScaleOffset() const {
    // Scale and offset take world x and z to 0..1 over the input's rectangle. From -50 to 150 the
    // scale is 0.005 and the offset 0.25, so -50 maps to 0. The lower limit avoids dividing by an
    // empty side.
    const Vector2 size = glm::max(max - min, Vector2(1e-3f));
    return {1.0f / size.x, 1.0f / size.y, -min.x / size.x, -min.y / size.y};
}

LightBake BakeLight(const LightBakeInput& input) {
    const Vector2 size = glm::max(input.max - input.min, Vector2(0.0f));
    // Zero or a tiny texel becomes 5 cm, since the grid's size and many later steps divide by it.
    const float texel = std::max(input.texel, 0.05f);
    const Grid g{std::max(1, static_cast<int>(std::ceil(size.x / texel))),
                 std::max(1, static_cast<int>(std::ceil(size.y / texel))), input.min, texel};
    LightBake out;
    out.width = g.width;
    out.height = g.height;
    out.texel = texel;
    const std::size_t n = static_cast<std::size_t>(g.width) * g.height;
    out.surface.assign(n, 0.0f);
    out.kind.assign(n, BakeSurface::Open);
    out.sky.assign(n, 1.0f);
    out.sun.assign(n, 1.0f);
    out.lamps.assign(n, 0.0f);
    out.ruts.assign(n, 0.0f);
    // Open ground lies at 0; a layer's first surface at a texel wins even at or below it.
    constexpr float kNone = -1e9f;
    // `low` starts at the opposite extreme, so the first surface always lowers it.
    Layer ground{std::vector<float>(n, kNone), out.kind, std::vector<float>(n, -kNone)};
    Layer solid{std::vector<float>(n, kNone), out.kind, std::vector<float>(n, -kNone)};
    for (const auto& t : input.triangles) {
        Rasterise(g, t, t.solid ? solid : ground);
    }
    // Only ground has its gaps set to 0. A texel without a solid stays at -1e9, which the
    // comparisons below take as nothing there.
    for (float& h : ground.height) {
        h = h == kNone ? 0.0f : h;
    }
    std::vector<bool> covered(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        // Headroom under a solid: a tunnel's deck, not a building standing on the ground.
        covered[i] = ground.kind[i] == BakeSurface::Road && solid.height[i] > ground.height[i] &&
                     solid.low[i] > ground.height[i] + 2.5f;
        // Over a road at 0, a deck from 5 to 6 m has its underside above 2.5 m, so the road is
        // covered and stays the surface. A solid reaching down to 0 is on top instead, and its
        // roof becomes the surface.
        const bool onTop = solid.height[i] > ground.height[i] && !covered[i];
        out.surface[i] = onTop ? solid.height[i] : ground.height[i];
        out.kind[i] = onTop ? solid.kind[i] : ground.kind[i];
    }
    // What covers a road occludes around it as a solid does.
    std::vector<float> shape = out.surface;
    for (std::size_t i = 0; i < n; ++i) {
        if (covered[i]) {
            out.surface[i] = solid.height[i];
        }
    }
    Sky(g, out);
    Sun(g, input.sunDirection, out);
    // The road's own height has to be back before the lamps run, because they measure their drop
    // and their blockers from this map.
    out.surface = std::move(shape);
    Lamps(g, input, out);
    Ruts(g, input, out);
    // Under a cover the road sees a little sky at its mouths and no sun, lamps or snow.
    for (std::size_t i = 0; i < n; ++i) {
        // Sky and sun were worked out for the top of the cover, so they are replaced outright.
        if (covered[i]) {
            out.sky[i] = 0.3f;
            out.sun[i] = 0.0f;
            out.lamps[i] = 0.0f;
            out.kind[i] = BakeSurface::Covered;
        }
    }
    return out;
}

std::shared_ptr<Texture> MakeLightmap(const LightBake& bake, const LightmapLook& look) {
    auto texture = Blank(bake);
    std::uint8_t* px = texture->pixels().data();
    for (std::size_t i = 0; i < bake.sky.size(); ++i) {
        // `occlusion` sets how much the baked sky counts: at 0.5 a texel seeing 0.6 of the sky
        // keeps 0.8 of the sky light.
        const float open = 1.0f - look.occlusion * (1.0f - bake.sky[i]);
        const Vector3 light = Vector3(look.sky) * open + Vector3(look.lamp) * bake.lamps[i];
        // Stored at half scale to leave room for light up to 2: a value of 1 is written as 128,
        // and anything over 2 is cut off.
        px[i * 4 + 0] = Byte(light.r * 0.5f);
        px[i * 4 + 1] = Byte(light.g * 0.5f);
        px[i * 4 + 2] = Byte(light.b * 0.5f);
        // Softness lifts the shadow alone: at 0.2 full shade becomes 0.2, while full sun stays 1.
        px[i * 4 + 3] = Byte(bake.sun[i] + (1.0f - bake.sun[i]) * look.sunSoftness);
    }
    return texture;
}

std::shared_ptr<Texture> MakeCover(const LightBake& bake, CoverKind cover) {
    auto texture = Blank(bake);
    std::uint8_t* px = texture->pixels().data();
    for (int z = 0; z < bake.height; ++z) {
        for (int x = 0; x < bake.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(z) * bake.width + x;
            // Measured in metres, so patches keep their size when the map's resolution changes.
            const Vector2 p = Vector2(static_cast<float>(x), static_cast<float>(z)) * bake.texel;
            const BakeSurface kind = bake.kind[i];
            float snow = 0.0f, wet = 0.0f;
            // A covered road gets no snow, and only a trace of damp in the wet cover.
            if (kind == BakeSurface::Covered) {
                wet = cover == CoverKind::Wet ? 0.15f : 0.0f;
            } else if (cover == CoverKind::Snow) {
                // Traffic turns the road to slush and clears the ruts; sheltered corners and
                // untrodden lawns keep the most.
                const float lying = kind == BakeSurface::Road       ? 0.55f
                                    : kind == BakeSurface::Pavement ? 0.8f
                                                                    : 1.0f;
                // A full rut removes 80 percent and the noise at most 15 more: on a road 0.55 *
                // 0.2 leaves 0.11 before the noise.
                snow =
                    lying * (1.0f - 0.8f * bake.ruts[i]) * (0.85f + 0.15f * Patches(p, 5.0f, 31u));
            } else {
                const float soaked = kind == BakeSurface::Road       ? 0.65f
                                     : kind == BakeSurface::Pavement ? 0.55f
                                     : kind == BakeSurface::Roof     ? 0.45f
                                                                     : 0.2f;
                // Puddles gather in dips of the road and pavement.
                const bool paved = kind == BakeSurface::Road || kind == BakeSurface::Pavement;
                // Noise up to 0.62 makes no puddle, and about 0.79 makes a full one. At 0.7 the
                // dip is 0.48, which a road's 0.65 outweighs in the max below.
                const float dip =
                    paved ? std::clamp((Patches(p, 4.0f, 57u) - 0.62f) * 6.0f, 0.0f, 1.0f) : 0.0f;
                wet = std::max(soaked, dip);
            }
            // Red carries snow and green wetness; the one this cover is not about stays 0.
            px[i * 4 + 0] = Byte(snow);
            px[i * 4 + 1] = Byte(wet);
            px[i * 4 + 2] = 0;
            px[i * 4 + 3] = 255;
        }
    }
    return texture;
}

}  // namespace kerbside
