/*
 * Keeps RGBA8 pictures in memory, draws into them pixel by pixel and makes simple patterns.
 * Colours come in as 0..1 floats, are stored through ToByte and are read back divided by 255, so a
 * value can return slightly rounded. The pattern makers create a texture, write it with SetPixel
 * and hand it over. Writing pixels does not change the version, so after changing a texture that
 * is already uploaded the caller must call Apply.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace kerbside {
namespace {

// Atomic, so textures made on different threads still get different ids.
std::atomic<std::uint64_t> nextTextureId{1};

std::uint8_t ToByte(float v) {
    // Clamping first keeps a colour above 1 at 255 instead of wrapping round; 0.5 gives 127.5 and
    // rounds to 128.
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}

}  // namespace

Vector4 ColorFromHex(std::uint32_t rgb, float alpha) {
    return Vector4(((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f,
                   (rgb & 0xff) / 255.0f, alpha);
}

Texture::Texture(int width, int height, const Vector4& fill)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4),
      id_(nextTextureId++) {
    Fill(fill);
}

void Texture::SetPixel(int x, int y, const Vector4& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Vector4 Texture::GetPixel(int x, int y) const {
    // Reads outside the picture take the nearest edge pixel, while SetPixel drops writes there.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return Vector4(p[0], p[1], p[2], p[3]) / 255.0f;
}

Vector4 Texture::GetPixelBilinear(float u, float v) const {
    // Pixel centres lie at half steps, hence the 0.5. At width 4, u = 0 gives fx = -0.5, so x0 =
    // -1 and tx = 0.5: Repeat mixes columns 3 and 0 equally, Clamp reads column 0 twice.
    float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    auto at = [&](int x, int y) {
        if (wrapMode == WrapMode::Repeat) {
            // The remainder of a negative number is negative, so the width is added and the
            // remainder taken again: -1 becomes 3 at width 4.
            x = ((x % width_) + width_) % width_;
            y = ((y % height_) + height_) % height_;
        }
        return GetPixel(x, y);
    };
    return glm::mix(glm::mix(at(x0, y0), at(x0 + 1, y0), tx),
                    glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
}

void Texture::Fill(const Vector4& c) {
    std::uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        std::copy(px, px + 4, &pixels_[i]);
    }
}

void Texture::BlendPixel(int x, int y, const Vector4& c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    float a = Mathf::Clamp01(c.a * coverage);
    Vector4 dst = GetPixel(x, y);
    // Alpha is not premultiplied, so the colour sum is divided by the new alpha. With both alphas
    // 0.5, outA is 0.75 and the new colour weighs two thirds; a zero outA skips the division.
    float outA = a + dst.a * (1.0f - a);
    Vector3 rgb =
        outA > 0.0f ? (Vector3(c) * a + Vector3(dst) * dst.a * (1.0f - a)) / outA : Vector3(c);
    SetPixel(x, y, Vector4(rgb, outA));
}

namespace Textures {

float Hash(unsigned x, unsigned y, unsigned seed) {
    unsigned h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

std::shared_ptr<Texture> White() {
    // Made once and shared, so drawing into it would change it for every holder.
    static std::shared_ptr<Texture> white = [] {
        auto t = Texture::Create(1, 1);
        t->name = "White";
        return t;
    }();
    return white;
}

std::shared_ptr<Texture> Checker(int size, int cells, const Vector4& a, const Vector4& b) {
    auto t = Texture::Create(size, size);
    // Whole pixels per cell: size 10 with 4 cells gives cells of 2 pixels, so 5 across.
    int cell = std::max(size / std::max(cells, 1), 1);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            t->SetPixel(x, y, ((x / cell + y / cell) % 2) ? a : b);
        }
    }
    t->name = "Checker";
    return t;
}

std::shared_ptr<Texture> Gradient(int height, const Vector4& bottom, const Vector4& top) {
    auto t = Texture::Create(4, height);
    for (int y = 0; y < height; ++y) {
        // Sampled at row centres, so a height of 4 runs from 0.125 to 0.875 and never quite
        // reaches either end colour.
        Vector4 c = glm::mix(bottom, top, (y + 0.5f) / height);
        for (int x = 0; x < 4; ++x) {
            t->SetPixel(x, y, c);
        }
    }
    t->wrapMode = WrapMode::Clamp;
    t->name = "Gradient";
    return t;
}

std::shared_ptr<Texture> Noise(int size, const Vector4& color, float amount, unsigned seed) {
    auto t = Texture::Create(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float fine = Hash(x, y, seed) - 0.5f;
            // One value per 8×8 block adds patches to the fine grain; together they shift
            // brightness by at most half of `amount`.
            float coarse = Hash(x / 8, y / 8, seed + 3) - 0.5f;
            float n = (fine * 0.6f + coarse * 0.4f) * amount;
            t->SetPixel(x, y, Vector4(Vector3(color) * (1.0f + n), color.a));
        }
    }
    t->name = "Noise";
    return t;
}

}  // namespace Textures
}  // namespace kerbside
