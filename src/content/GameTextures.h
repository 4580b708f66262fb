#pragma once

#include <memory>

#include "platform/render/Texture.h"

// The game's own textures, made at start-up; each call returns a fresh texture.
namespace kerbside::GameTextures {

// A facade: rows of windows on a wall; the alpha channel marks the windows lit after dark.
std::shared_ptr<Texture> Windows(int columns, int rows, const Vector4& wall, const Vector4& glass,
                                 float litShare, unsigned seed);
// Bus paint: a base colour with a stripe and a darker skirt; `accent` colours the stripe.
std::shared_ptr<Texture> Livery(const Vector4& base, const Vector4& accent, int pattern = 0);

}  // namespace kerbside::GameTextures
