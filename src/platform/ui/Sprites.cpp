#include "platform/ui/Sprites.h"

namespace kerbside {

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

}  // namespace kerbside
