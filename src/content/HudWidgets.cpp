/*
 * Assembles the driving controls from small object trees. HudButton takes a placed root from
 * HudElement, gives it a tinted background and fills it with an icon or a HudLabel caption, and
 * MakeHudPedals arranges such buttons. No click handlers are attached here; callers work through
 * the returned pointers, which the scene objects own.
 */
#include "content/HudWidgets.h"

#include "content/UiTheme.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace kerbside {

GameObject* HudElement(const std::string& name, Transform* parent, const Vector2& anchor,
                       const Vector2& size, const Vector2& position) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place(anchor, size, position);
    return o;
}

Text* HudLabel(Transform* parent, const std::string& text, float size, TextAnchor align) {
    GameObject* o = GameObject::Create("Label", parent);
    o->AddComponent<RectTransform>()->Stretch();
    auto* label = o->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->alignment = align;
    label->fontStyle = FontStyle::Bold;
    label->effect = TextEffect::Outline;
    return label;
}

Button* HudButton(const std::string& name, Transform* parent, const Vector2& anchor,
                  const Vector2& size, const Vector2& position, IconKind icon,
                  const std::string& caption, bool round) {
    GameObject* o = HudElement(name, parent, anchor, size, position);
    auto* back = o->AddComponent<Image>();
    back->sprite = round ? Sprites::Circle() : Sprites::RoundedPanel(28);
    // Slicing keeps the corners unstretched on uneven faces such as the 190 by 300 pedal. The
    // circle is scaled whole, so a round button needs equal sides to stay round.
    back->type = round ? ImageType::Simple : ImageType::Sliced;
    // The state tints are the whole colour, so a lit or chosen button can be bright.
    back->color = Vector4(1.0f);
    auto* button = o->AddComponent<Button>();
    button->targetGraphic = back;
    button->normalColor = theme::kHud;
    button->highlightedColor = theme::kHudHover;
    button->pressedColor = theme::kHudPressed;
    button->disabledColor = Vector4(Vector3(theme::kHud), 0.35f);
    // A caption replaces the icon: the direction faces pass arrows but show only "D" and "R".
    if (caption.empty()) {
        GameObject* glyph = GameObject::Create("Icon", o->transform());
        // The inset follows the width alone, so a pedal 190 wide gets 38.
        glyph->AddComponent<RectTransform>()->Stretch(size.x * 0.2f);
        auto* image = glyph->AddComponent<Image>();
        image->sprite = GameSprites::Icon(icon);
        image->preserveAspect = true;
        image->color = kHudIcon;
        // Lets touches pass through to the background, which is the button's target graphic.
        image->raycastTarget = false;
    } else {
        HudLabel(o->transform(), caption, size.y * 0.36f, TextAnchor::MiddleCenter);
    }
    return button;
}

HudPedals MakeHudPedals(Transform* hud) {
    HudPedals p;
    // Anchored to the bottom right corner, so negative x moves inwards.
    p.accelerate = HudButton("Accelerate", hud, {1.0f, 0.0f}, {190.0f, 300.0f}, {-60.0f, 60.0f},
                             IconKind::AccelPedal, {}, false);
    p.brake = HudButton("Brake", hud, {1.0f, 0.0f}, {230.0f, 190.0f}, {-290.0f, 60.0f},
                        IconKind::BrakePedal, {}, false);
    p.direction = HudElement("Direction", hud, {1.0f, 0.0f}, {130.0f, 130.0f}, {-340.0f, 290.0f});
    p.forward = HudButton("Forward_button", p.direction->transform(), {0.5f, 0.5f},
                          {130.0f, 130.0f}, Vector2(0.0f), IconKind::ArrowUp, "D");
    p.backward = HudButton("Backward_button", p.direction->transform(), {0.5f, 0.5f},
                           {130.0f, 130.0f}, Vector2(0.0f), IconKind::ArrowDown, "R");
    // Both faces fill the same spot, so a change of direction has to hide one and show the other.
    p.backward->gameObject()->SetActive(false);
    return p;
}

}  // namespace kerbside
