/*
 * Draws white UI sprites from distance shapes, once for each key. Cached runs the maker on the
 * first request and hands the result to the atlas, which copies the pixels to a shared page and
 * redirects the sprite to it. Later requests return the same Sprite object, so a change made
 * through one holder shows for all of them.
 */
#include "platform/ui/Sprites.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/ui/SpriteShapes.h"

namespace kerbside {
namespace {

using namespace SpriteShapes;

// The generated sprites share atlas pages, so a screen of icons and panels draws in a few
// calls. Each sprite keeps a margin of its own edge pixels against bleeding when filtered.
class Atlas {
public:
    static constexpr int kSize = 2048;
    static constexpr int kPad = 4;

    // Fills a page in rows from left to right, each row as high as its tallest entry. When a page
    // is full a new one replaces page_, while the sprites on the old one keep it alive through
    // their shared pointers.
    void Pack(Sprite& sprite) {
        const Texture& src = *sprite.texture;
        int w = src.width() + 2 * kPad, h = src.height() + 2 * kPad;
        // A sprite over 1024 pixels a side with its margins keeps its own texture and its uvRect.
        if (w > kSize / 2 || h > kSize / 2) {
            return;
        }
        // The row check must come before the page check: it moves y_ down, and the page check then
        // tests the new row's height against what is left.
        if (!page_ || x_ + w > kSize) {
            x_ = 0;
            y_ += shelf_;
            shelf_ = 0;
        }
        if (!page_ || y_ + h > kSize) {
            page_ = Texture::Create(kSize, kSize, Vector4(1.0f, 1.0f, 1.0f, 0.0f));
            page_->wrapMode = WrapMode::Clamp;
            page_->name = "Sprite atlas";
            x_ = y_ = shelf_ = 0;
        }
        // The loops run kPad pixels past the source on each side to fill the margin, so source
        // pixel (0, 0) lands at x_ + 4, y_ + 4.
        for (int y = -kPad; y < src.height() + kPad; ++y) {
            for (int x = -kPad; x < src.width() + kPad; ++x) {
                page_->SetPixel(x_ + kPad + x, y_ + kPad + y, src.GetPixel(x, y));
            }
        }
        page_->Apply();
        // The rectangle leaves the margin out and replaces whatever uvRect the sprite had. A
        // 128-pixel sprite placed first on a page gets x = 4 / 2048 and width 128 / 2048 = 0.0625.
        sprite.uvRect = Vector4(
            static_cast<float>(x_ + kPad) / kSize, static_cast<float>(y_ + kPad) / kSize,
            static_cast<float>(src.width()) / kSize, static_cast<float>(src.height()) / kSize);
        sprite.texture = page_;
        x_ += w;
        shelf_ = std::max(shelf_, h);
    }

private:
    std::shared_ptr<Texture> page_;
    int x_ = 0, y_ = 0, shelf_ = 0;
};

const Vector4 kWhite{1.0f};

}  // namespace

// Scaling by uvRect keeps the size the same after packing: 2048 * 0.0625 is 128 again. Without a
// texture the size is 1 by 1.
Vector2 Sprite::size() const {
    if (!texture) {
        return Vector2(1.0f);
    }
    return Vector2(texture->width() * uvRect.z, texture->height() * uvRect.w);
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture,
                                            const Vector4& border) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::move(texture);
    sprite->border = border;
    return sprite;
}

namespace Sprites {

// The key must cover every parameter that changes the picture, because `make` is ignored once the
// slot is filled. It must return a sprite, since the result is dereferenced at once.
std::shared_ptr<Sprite> Cached(const std::string& key,
                               const std::function<std::shared_ptr<Sprite>()>& make) {
    static std::map<std::string, std::shared_ptr<Sprite>> cache;
    static Atlas atlas;
    auto& slot = cache[key];
    if (!slot) {
        slot = make();
        atlas.Pack(*slot);
    }
    return slot;
}

std::shared_ptr<Sprite> White() {
    return Cached("white", [] { return Sprite::FromTexture(Texture::Create(4, 4)); });
}

std::shared_ptr<Sprite> RoundedPanel(int radius) {
    // Clamping before the key is built lets radius 0 and radius 2 share one entry.
    radius = std::clamp(radius, 2, 128);
    return Cached("panel" + std::to_string(radius), [radius] {
        // For radius 32 the texture is 68 pixels wide and the box half-size is 33, which leaves
        // one clear pixel around it for the soft edge. The border of 33 on each side leaves 2
        // pixels in the middle to stretch.
        int size = radius * 2 + 4;
        auto t = Blank(size, size);
        float half = size * 0.5f;
        Paint(
            *t, [&](Vector2 p) { return Box(p, Vector2(half), Vector2(half - 1.0f), radius); },
            kWhite);
        float b = radius + 1.0f;
        return Sprite::FromTexture(t, Vector4(b));
    });
}

std::shared_ptr<Sprite> RoundedFrame(int radius, int thickness) {
    radius = std::clamp(radius, 2, 128);
    return Cached("frame" + std::to_string(radius) + "_" + std::to_string(thickness),
                  [radius, thickness] {
                      int size = radius * 2 + 4;
                      auto t = Blank(size, size);
                      float half = size * 0.5f;
                      Paint(
                          *t,
                          [&](Vector2 p) {
                              float d = Box(p, Vector2(half), Vector2(half - 1.0f), radius);
                              // Cuts the same box, shrunk by the thickness, out of itself. With
                              // thickness 6, a point 3 pixels inside gives max(-3, -3) = -3 and is
                              // filled; one 10 pixels inside gives max(-10, 4) = 4 and stays
                              // empty.
                              return std::max(d, -(d + thickness));
                          },
                          kWhite);
                      return Sprite::FromTexture(t, Vector4(radius + 1.0f));
                  });
}

std::shared_ptr<Sprite> Circle() {
    return Cached("circle", [] {
        auto t = Blank(128, 128);
        Paint(
            *t,
            [](Vector2 p) {
                return SpriteShapes::Circle(p, {64, 64}, 63);
            },
            kWhite);
        return Sprite::FromTexture(t);
    });
}

std::shared_ptr<Sprite> Ring(float thicknessShare) {
    // The key holds whole thousandths, so shares that differ by less may get the ring that was
    // drawn first.
    return Cached(
        "ring" + std::to_string(static_cast<int>(thicknessShare * 1000)), [thicknessShare] {
            auto t = Blank(128, 128);
            float th = 63.0f * thicknessShare;
            Paint(
                *t,
                [th](Vector2 p) {
                    // The centre line moves in by half the thickness, so the outer edge stays at
                    // radius 63 for any share.
                    return std::abs(SpriteShapes::Circle(p, {64, 64}, 63 - th * 0.5f)) - th * 0.5f;
                },
                kWhite);
            return Sprite::FromTexture(t);
        });
}

std::shared_ptr<Sprite> VerticalGradient() {
    return Cached("gradient", [] {
        auto t = Textures::Gradient(64, Vector4(0.82f, 0.82f, 0.82f, 1.0f), Vector4(1.0f));
        return Sprite::FromTexture(t);
    });
}

}  // namespace Sprites
}  // namespace kerbside
