#pragma once

#include <memory>

#include "platform/ui/Sprites.h"

namespace kerbside {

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
    Settings,
};

// The game's own pictures, drawn like the runtime's sprites and packed on the same atlas.
namespace GameSprites {
std::shared_ptr<Sprite> Icon(IconKind kind);
std::shared_ptr<Sprite> SteeringWheel();
// A side view of a city bus for loading screens: the body (white, to be tinted with the
// paint colour) and, drawn over it in the same rectangle, the windows, lamps and wheels.
std::shared_ptr<Sprite> BusSilhouette();
std::shared_ptr<Sprite> BusDetails();
// One wheel of the bus picture, with spokes so it shows turning; centred, 84 pixels across.
std::shared_ptr<Sprite> BusWheel();
}  // namespace GameSprites

}  // namespace kerbside
