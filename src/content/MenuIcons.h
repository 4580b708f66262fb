#pragma once

#include <memory>

namespace kerbside {

class Sprite;

// The menu's own pictograms, white on transparent so an image's colour tints them.
enum class MenuIcon {
    PickDrop,   // a passenger beside a stop sign
    Parking,    // a "P" sign
    Racing,     // a chequered flag
    FreeDrive,  // a road running into the distance
    Garage,     // a garage door
    Share,      // three linked dots
    Shield,     // privacy
    Cart,       // the store page
    Power,      // leave the game
    Sun,
    Rain,  // a moon behind a rain cloud
    Snow,
    Video,  // a rewarded advert
    Palette,
};

std::shared_ptr<Sprite> MenuIconSprite(MenuIcon icon);

}  // namespace kerbside
