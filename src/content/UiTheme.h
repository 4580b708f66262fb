#pragma once

#include <functional>
#include <string>

#include "content/GameSprites.h"
#include "platform/object/Math.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"

namespace kerbside {

class Button;
class GameObject;
class Image;
class Transform;

// The look every panel of the game shares: colours, corners, type sizes and button styles.
namespace theme {

inline const Vector4 kShade{0.02f, 0.03f, 0.06f, 0.62f};  // behind a modal card
inline const Vector4 kCard{0.09f, 0.11f, 0.16f, 0.96f};   // panel cards
inline const Vector4 kCardEdge{1.0f, 1.0f, 1.0f, 0.10f};
inline const Vector4 kHud{0.08f, 0.1f, 0.13f, 0.55f};  // HUD read-outs over the road
inline const Vector4 kText{0.96f, 0.97f, 0.98f, 1.0f};
inline const Vector4 kMuted{0.72f, 0.77f, 0.84f, 1.0f};
inline const Vector4 kPrimary{0.15f, 0.68f, 0.38f, 1.0f};    // go on: next, resume, revive
inline const Vector4 kSecondary{0.22f, 0.28f, 0.38f, 1.0f};  // restart, menu
inline const Vector4 kWarning{0.93f, 0.26f, 0.21f, 1.0f};    // failed, crashes
inline const Vector4 kGold{1.0f, 0.76f, 0.18f, 1.0f};        // coins, rewards
inline const Vector4 kInfo{0.16f, 0.56f, 0.92f, 1.0f};

inline constexpr int kRadius = 36;
inline constexpr float kTitleSize = 84.0f;
inline constexpr float kBodySize = 44.0f;
inline constexpr float kButtonText = 44.0f;

enum class ButtonStyle { Primary, Secondary, Reward, Warning };

// A full-screen shade that takes every touch, holding a centred card of `size`; returns the
// card. The shade object (the card's parent) is the panel switched on and off.
GameObject* ModalCard(const std::string& name, Transform* parent, const Vector2& size,
                      const Vector4& accent);
// A rounded rectangle placed on `parent`.
Image* Box(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& size,
           const Vector2& position, const Vector4& colour);
Text* Label(const std::string& name, Transform* parent, const std::string& text, float size,
            const Vector2& anchor, const Vector2& boxSize, const Vector2& position,
            TextAnchor align = TextAnchor::MiddleCenter, const Vector4& colour = kText);
// A wide rounded button with an icon and a caption.
Button* ActionButton(const std::string& name, Transform* parent, const std::string& caption,
                     IconKind icon, ButtonStyle style, const Vector2& anchor, const Vector2& size,
                     const Vector2& position, std::function<void()> onClick);
Image* Icon(Transform* parent, IconKind icon, const Vector2& anchor, const Vector2& size,
            const Vector2& position, const Vector4& colour);

}  // namespace theme
}  // namespace kerbside
