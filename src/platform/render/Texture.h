#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/Math.h"

namespace kerbside {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

// An RGBA8 picture on the CPU, uploaded by the renderer on first use and after `Apply`.
class Texture {
public:
    Texture(int width, int height, const Vector4& fill = Vector4(1.0f));
    static std::shared_ptr<Texture> Create(int width, int height,
                                           const Vector4& fill = Vector4(1.0f)) {
        return std::make_shared<Texture>(width, height, fill);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    std::string name;
    FilterMode filterMode = FilterMode::Trilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    void SetPixel(int x, int y, const Vector4& color);
    Vector4 GetPixel(int x, int y) const;
    // Bilinear read at uv (0..1, wrapping by the wrap mode).
    Vector4 GetPixelBilinear(float u, float v) const;
    void Fill(const Vector4& color);
    // Blends `color` over the pixel with its alpha times `coverage`.
    void BlendPixel(int x, int y, const Vector4& color, float coverage);
    void Apply() { ++version_; }

    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    std::uint64_t id() const { return id_; }
    unsigned version() const { return version_; }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t id_;
    unsigned version_ = 0;
};

// Textures made at start-up; each call returns a fresh texture.
namespace Textures {
// A small deterministic hash of a cell and a seed, 0..1, for grain and patterns.
float Hash(unsigned x, unsigned y, unsigned seed);
std::shared_ptr<Texture> White();  // shared 1×1
std::shared_ptr<Texture> Checker(int size, int cells, const Vector4& a, const Vector4& b);
// Vertical gradient from `bottom` to `top`.
std::shared_ptr<Texture> Gradient(int height, const Vector4& bottom, const Vector4& top);
// Soft grain around `color`, for grass, pavement, concrete.
std::shared_ptr<Texture> Noise(int size, const Vector4& color, float amount, unsigned seed);
}  // namespace Textures

// Colour helpers: hex "#RRGGBB" or 0xRRGGBB to linear-free 0..1 RGBA.
Vector4 ColorFromHex(std::uint32_t rgb, float alpha = 1.0f);

}  // namespace kerbside
