#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/object/Math.h"
#include "platform/ui/Text.h"

namespace kerbside {

class Button;
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Transform;

// The one look of the game's screens: colours, corner radius, type sizes and the button
// states. Every panel builder takes its colours and shapes from here.
namespace theme {

inline const Vector4 kInk{0.09f, 0.196f, 0.302f, 1.0f};      // text on light cards
inline const Vector4 kNight{0.055f, 0.122f, 0.2f, 0.92f};    // dark panels
inline const Vector4 kCard{0.985f, 0.985f, 0.99f, 1.0f};     // light cards
inline const Vector4 kPrimary{1.0f, 0.773f, 0.192f, 1.0f};   // bus yellow: the main action
inline const Vector4 kGo{0.247f, 0.749f, 0.353f, 1.0f};      // play, confirm
inline const Vector4 kInfo{0.184f, 0.541f, 0.878f, 1.0f};    // secondary actions
inline const Vector4 kDanger{0.898f, 0.282f, 0.302f, 1.0f};  // leave, close
inline const Vector4 kCoin{1.0f, 0.702f, 0.0f, 1.0f};
inline const Vector4 kMuted{0.541f, 0.627f, 0.71f, 1.0f};
inline const Vector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const Vector4 kShade{0.0f, 0.0f, 0.0f, 0.28f};      // drop shadows
inline const Vector4 kDim{0.02f, 0.05f, 0.09f, 0.6f};      // behind dialogs
inline const Vector4 kChosen{0.263f, 0.82f, 0.98f, 1.0f};  // the picked option's ring
inline const Vector4 kFocus{1.0f, 1.0f, 1.0f, 1.0f};       // keyboard focus ring

constexpr int kRadius = 28;
constexpr float kTitleSize = 120.0f;
constexpr float kHeadingSize = 72.0f;
constexpr float kButtonSize = 50.0f;
constexpr float kBodySize = 38.0f;
constexpr float kSmallSize = 30.0f;

// Tints a button's face takes per state (multiplied into its colour).
inline const Vector4 kNormalTint{1.0f, 1.0f, 1.0f, 1.0f};
inline const Vector4 kHoverTint{0.92f, 0.95f, 1.0f, 1.0f};
inline const Vector4 kPressedTint{0.78f, 0.8f, 0.84f, 1.0f};
inline const Vector4 kDisabledTint{0.62f, 0.64f, 0.68f, 0.6f};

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
    Vector4 color = theme::kPrimary;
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
