/*
 * Paints textures pixel by pixel from a few colours. Windows varies its cells by hashing column,
 * row and seed, while Livery picks each pixel's colour from its height and, for one pattern, its
 * distance along the bus.
 */
#include "content/GameTextures.h"

namespace kerbside::GameTextures {

using Textures::Hash;

std::shared_ptr<Texture> Windows(int columns, int rows, const Vector4& wall, const Vector4& glass,
                                 float litShare, unsigned seed) {
    const int cellW = 16, cellH = 16;
    // The wall's own alpha is dropped for 0, so wall pixels never count as lit.
    auto t = Texture::Create(columns * cellW, rows * cellH, Vector4(Vector3(wall), 0.0f));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // By day a lit room only warms its glass a little; the alpha marks it for the
            // glow a facade's material adds after dark.
            bool lit = Hash(c, r, seed) < litShare;
            // seed + 1 gives the shade its own draw; with the same hash as the lit test, lit rooms
            // would all get the darker shades.
            float shade = 0.85f + Hash(c, r, seed + 1) * 0.3f;
            Vector3 pane = Vector3(glass) * shade;
            if (lit) {
                pane = glm::mix(pane, Vector3(1.0f, 0.86f, 0.55f), 0.12f);
            }
            const float mask = lit ? 1.0f : 0.0f;
            for (int y = 3; y < cellH - 3; ++y) {
                for (int x = 3; x < cellW - 3; ++x) {
                    // A lighter top pane reads as sky reflected in the glass.
                    Vector4 px(pane, mask);
                    // Rows 10 to 12 of a pane that spans 3 to 12.
                    if (y > cellH - 7) {
                        px = Vector4(glm::mix(pane, Vector3(1.0f), 0.25f), mask);
                    }
                    t->SetPixel(c * cellW + x, r * cellH + y, px);
                }
            }
        }
    }
    t->name = "Windows";
    return t;
}

std::shared_ptr<Texture> Livery(const Vector4& base, const Vector4& accent, int pattern) {
    const int w = 256, h = 128;
    auto t = Texture::Create(w, h, base);
    Vector4 skirt{Vector3(base) * 0.55f, 1.0f};
    for (int y = 0; y < h; ++y) {
        float v = (y + 0.5f) / h;
        for (int x = 0; x < w; ++x) {
            float u = (x + 0.5f) / w;
            Vector4 c = base;
            // Tested first, so the skirt wins over a stripe. The slanted stripe climbs from
            // 0.20-0.32 at u = 0 to 0.45-0.57 at u = 1.
            if (v < 0.12f) {
                c = skirt;
            } else if (pattern % 3 == 0 && v > 0.30f && v < 0.40f) {
                c = accent;
            } else if (pattern % 3 == 1 && v > 0.2f + 0.25f * u && v < 0.32f + 0.25f * u) {
                c = accent;
            } else if (pattern % 3 == 2 && v > 0.82f) {
                c = accent;
            }
            t->SetPixel(x, y, c);
        }
    }
    // Repeating would let the skirt and a top stripe bleed into each other at the edges.
    t->wrapMode = WrapMode::Clamp;
    t->name = "Livery";
    return t;
}

}  // namespace kerbside::GameTextures
