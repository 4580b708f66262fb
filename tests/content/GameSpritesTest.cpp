#include <gtest/gtest.h>

#include <vector>

#include "content/GameSprites.h"

namespace kerbside {
namespace {

// The game's pictures land on the runtime's atlas page with its own shapes, so a screen of
// them draws in one call, and none covers another.
TEST(GameSprites, ShareTheAtlasWithoutOverlapping) {
    const std::vector<std::shared_ptr<Sprite>> sprites = {
        GameSprites::Icon(IconKind::Pause), GameSprites::Icon(IconKind::Coin),
        Sprites::RoundedPanel(24),          Sprites::Circle(),
        GameSprites::SteeringWheel(),       GameSprites::BusSilhouette(),
        GameSprites::BusDetails()};
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& a = *sprites[i];
        EXPECT_EQ(a.texture, sprites[0]->texture) << "one page, one draw call";
        EXPECT_LE(a.uvRect.x + a.uvRect.z, 1.0f);
        EXPECT_LE(a.uvRect.y + a.uvRect.w, 1.0f);
        for (std::size_t j = i + 1; j < sprites.size(); ++j) {
            const Sprite& b = *sprites[j];
            bool apart =
                a.uvRect.x + a.uvRect.z <= b.uvRect.x || b.uvRect.x + b.uvRect.z <= a.uvRect.x ||
                a.uvRect.y + a.uvRect.w <= b.uvRect.y || b.uvRect.y + b.uvRect.w <= a.uvRect.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    EXPECT_EQ(GameSprites::Icon(IconKind::Pause), sprites[0]) << "made once";
    EXPECT_NE(GameSprites::Icon(IconKind::Play), sprites[0]);
}

}  // namespace
}  // namespace kerbside
