#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/object/Math.h"
#include "platform/render/Texture.h"

namespace kerbside {

// A picture for UI images: a texture, the part of it used, and for sliced drawing the border
// (left, bottom, right, top, in texture pixels) that keeps its size when stretched.
class Sprite {
public:
    std::shared_ptr<Texture> texture;
    Vector4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height
    Vector4 border{0.0f};
    // Canvas units per texture pixel at which the border is drawn.
    float borderScale = 1.0f;
    Vector2 size() const;  // in pixels

    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture,
                                               const Vector4& border = Vector4(0.0f));
};

// Procedural UI sprites, drawn once with smooth edges, cached and packed on shared atlas pages
// (so a screen of them draws in few calls). White shapes on transparent,
// so an image's colour tints them.
namespace Sprites {
// The sprite made by `make` for `key`, made once and packed on the atlas; the game draws its
// own pictures (see platform/ui/SpriteShapes.h) under keys of its own.
std::shared_ptr<Sprite> Cached(const std::string& key,
                               const std::function<std::shared_ptr<Sprite>()>& make);
std::shared_ptr<Sprite> White();
// A rounded rectangle that stretches without bending its corners (sliced).
std::shared_ptr<Sprite> RoundedPanel(int radius = 32);
// A rounded panel outline of `thickness` pixels.
std::shared_ptr<Sprite> RoundedFrame(int radius = 32, int thickness = 6);
std::shared_ptr<Sprite> Circle();
std::shared_ptr<Sprite> Ring(float thicknessShare = 0.12f);
// A soft top-to-bottom shade (white to grey), for glossy buttons and backgrounds.
std::shared_ptr<Sprite> VerticalGradient();
}  // namespace Sprites

}  // namespace kerbside
