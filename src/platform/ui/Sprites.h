#pragma once

#include <memory>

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

enum class IconKind {
    AccelPedal,
    BrakePedal,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    ArrowDown,
    IndicatorLeft,
    IndicatorRight,
    Headlight,
    Horn,
    Camera,
    Pause,
    Play,
    SoundOn,
    SoundOff,
    Coin,
    Lock,
    Door,
    Fuel,
    Home,
    Restart,
    Close,
    Star,
    Check,
};

// Procedural UI sprites, drawn once with smooth edges, cached and packed on shared atlas pages
// (so a screen of them draws in few calls). White shapes on transparent,
// so an image's colour tints them.
namespace Sprites {
std::shared_ptr<Sprite> White();
// A rounded rectangle that stretches without bending its corners (sliced).
std::shared_ptr<Sprite> RoundedPanel(int radius = 32);
// A rounded panel outline of `thickness` pixels.
std::shared_ptr<Sprite> RoundedFrame(int radius = 32, int thickness = 6);
std::shared_ptr<Sprite> Circle();
std::shared_ptr<Sprite> Ring(float thicknessShare = 0.12f);
// A soft top-to-bottom shade (white to grey), for glossy buttons and backgrounds.
std::shared_ptr<Sprite> VerticalGradient();
std::shared_ptr<Sprite> Icon(IconKind kind);
std::shared_ptr<Sprite> SteeringWheel();
// A side view of a city bus for loading screens: the body (white, to be tinted with the
// paint colour) and, drawn over it in the same rectangle, the windows, lamps and wheels.
std::shared_ptr<Sprite> BusSilhouette();
std::shared_ptr<Sprite> BusDetails();
}  // namespace Sprites

}  // namespace kerbside
