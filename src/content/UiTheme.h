#pragma once

#include <functional>
#include <memory>
#include <string>

#include "content/GameSprites.h"
#include "platform/object/Math.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"

namespace kerbside {

class Button;
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Transform;

// The one look of the game's screens, menu and level alike: colours, corners, type sizes and
// the button states. Every panel builder takes its colours and shapes from here.
namespace theme {

inline const Vector4 kInk{0.09f, 0.196f, 0.302f, 1.0f};      // text on light cards
inline const Vector4 kNight{0.055f, 0.122f, 0.2f, 0.92f};    // dark panels
inline const Vector4 kPaper{0.985f, 0.985f, 0.99f, 1.0f};    // light cards
inline const Vector4 kAccent{1.0f, 0.773f, 0.192f, 1.0f};    // bus yellow: highlights
inline const Vector4 kGo{0.247f, 0.749f, 0.353f, 1.0f};      // play, confirm
inline const Vector4 kInfo{0.184f, 0.541f, 0.878f, 1.0f};    // secondary actions
inline const Vector4 kDanger{0.898f, 0.282f, 0.302f, 1.0f};  // leave, close
inline const Vector4 kCoin{1.0f, 0.702f, 0.0f, 1.0f};
inline const Vector4 kMuted{0.541f, 0.627f, 0.71f, 1.0f};
inline const Vector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const Vector4 kDropShadow{0.0f, 0.0f, 0.0f, 0.28f};
inline const Vector4 kDim{0.02f, 0.05f, 0.09f, 0.6f};      // behind dialogs
inline const Vector4 kChosen{0.263f, 0.82f, 0.98f, 1.0f};  // the picked option's ring
inline const Vector4 kFocus{1.0f, 1.0f, 1.0f, 1.0f};       // keyboard focus ring

// The level's panels and HUD, in the same palette.
inline const Vector4 kShade{0.02f, 0.03f, 0.06f, 0.62f};  // behind a modal card
inline const Vector4 kCard{0.09f, 0.11f, 0.16f, 0.96f};   // dark panel cards
inline const Vector4 kCardEdge{1.0f, 1.0f, 1.0f, 0.10f};
// HUD read-outs and controls over the road: dark enough to hold white figures over a sunlit
// facade.
inline const Vector4 kHud{0.05f, 0.07f, 0.1f, 0.72f};
inline const Vector4 kHudHover{0.12f, 0.15f, 0.2f, 0.78f};
inline const Vector4 kHudPressed{0.02f, 0.03f, 0.05f, 0.86f};
inline const Vector4 kLamp{1.0f, 0.7f, 0.12f, 0.95f};  // a dashboard tell-tale that is on
inline const Vector4 kText{0.96f, 0.97f, 0.98f, 1.0f};
inline const Vector4 kPrimary = kGo;                         // go on: next, resume, revive
inline const Vector4 kSecondary{0.22f, 0.28f, 0.38f, 1.0f};  // restart, menu
inline const Vector4 kWarning = kDanger;                     // failed, crashes
inline const Vector4 kGold = kCoin;                          // coins, rewards

inline constexpr int kRadius = 32;
inline constexpr float kLogoSize = 120.0f;
inline constexpr float kTitleSize = 84.0f;
inline constexpr float kHeadingSize = 72.0f;
inline constexpr float kButtonSize = 50.0f;
inline constexpr float kButtonText = 44.0f;
inline constexpr float kBodySize = 40.0f;
inline constexpr float kSmallSize = 30.0f;

// Tints a button's face takes per state (multiplied into its colour).
inline const Vector4 kNormalTint{1.0f, 1.0f, 1.0f, 1.0f};
inline const Vector4 kHoverTint{0.92f, 0.95f, 1.0f, 1.0f};
inline const Vector4 kPressedTint{0.78f, 0.8f, 0.84f, 1.0f};
inline const Vector4 kDisabledTint{0.62f, 0.64f, 0.68f, 0.6f};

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

// Builders shared by the screens.
namespace ui {

RectTransform* Node(const std::string& name, Transform* parent, const Vector2& anchor,
                    const Vector2& size, const Vector2& position = Vector2(0.0f));
RectTransform* Stretched(const std::string& name, Transform* parent, float inset = 0.0f);
Image* AddImage(RectTransform* rt, std::shared_ptr<Sprite> sprite, const Vector4& color,
                bool sliced = false);
// A rounded card with a soft shadow under it.
Image* Card(RectTransform* rt, const Vector4& color, int radius = theme::kRadius);
Text* Label(Transform* parent, const std::string& text, float size,
            const Vector4& color = theme::kWhite, TextAnchor align = TextAnchor::MiddleCenter,
            bool bold = true);
// A full-screen veil that swallows touches (behind dialogs, and the menu's touch blocker).
GameObject* Veil(const std::string& name, Transform* parent, const Vector4& color);

struct ButtonLook {
    Vector4 color = theme::kAccent;
    std::shared_ptr<Sprite> icon;  // drawn left of the caption, or centred without one
    Vector4 textColor = theme::kWhite;
    float textSize = theme::kButtonSize;
    bool round = false;
};
// A big glossy button with a darker base under it, the theme's state tints and the press feel.
Button* MakeButton(const std::string& name, Transform* parent, const Vector2& anchor,
                   const Vector2& size, const Vector2& position, const std::string& caption,
                   const ButtonLook& look);
void OnClick(Button* button, std::function<void()> action);
// The caption text of a button made here (null without one).
Text* CaptionOf(Button* button);
// The "chosen" state: a bright ring round the button, for the option in use.
void SetChosen(Button* button, bool chosen);

}  // namespace ui

}  // namespace kerbside
