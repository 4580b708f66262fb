#include "content/UiTheme.h"

#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace kerbside::theme {
namespace {

Vector4 StyleColour(ButtonStyle style) {
    switch (style) {
        case ButtonStyle::Primary:
            return kPrimary;
        case ButtonStyle::Reward:
            return kGold;
        case ButtonStyle::Warning:
            return kWarning;
        default:
            return kSecondary;
    }
}

}  // namespace

Image* Box(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& size,
           const Vector2& position, const Vector4& colour) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place(anchor, size, position);
    auto* image = o->AddComponent<Image>();
    image->sprite = Sprites::RoundedPanel(kRadius);
    image->type = ImageType::Sliced;
    image->color = colour;
    image->raycastTarget = false;
    return image;
}

GameObject* ModalCard(const std::string& name, Transform* parent, const Vector2& size,
                      const Vector4& accent) {
    GameObject* shade = GameObject::Create(name, parent);
    shade->AddComponent<RectTransform>()->Stretch();
    auto* back = shade->AddComponent<Image>();
    back->color = kShade;
    back->raycastTarget = true;  // nothing behind a panel reacts to touches
    Image* card = Box("Card", shade->transform(), {0.5f, 0.5f}, size, Vector2(0.0f), kCard);
    Transform* c = card->transform();
    GameObject* edge = GameObject::Create("Edge", c);
    edge->AddComponent<RectTransform>()->Stretch();
    auto* frame = edge->AddComponent<Image>();
    frame->sprite = Sprites::RoundedFrame(kRadius, 4);
    frame->type = ImageType::Sliced;
    frame->color = kCardEdge;
    frame->raycastTarget = false;
    // A coloured band across the top says what kind of news the card brings.
    Box("Band", c, {0.5f, 1.0f}, {size.x - 80.0f, 12.0f}, {0.0f, -26.0f}, accent);
    return card->gameObject();
}

Text* Label(const std::string& name, Transform* parent, const std::string& text, float size,
            const Vector2& anchor, const Vector2& boxSize, const Vector2& position,
            TextAnchor align, const Vector4& colour) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place(anchor, boxSize, position);
    auto* label = o->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->alignment = align;
    label->color = colour;
    label->fontStyle = size >= kTitleSize * 0.7f ? FontStyle::Bold : FontStyle::Normal;
    label->effect = TextEffect::Shadow;
    return label;
}

Image* Icon(Transform* parent, IconKind icon, const Vector2& anchor, const Vector2& size,
            const Vector2& position, const Vector4& colour) {
    GameObject* o = GameObject::Create("Icon", parent);
    o->AddComponent<RectTransform>()->Place(anchor, size, position);
    auto* image = o->AddComponent<Image>();
    image->sprite = GameSprites::Icon(icon);
    image->preserveAspect = true;
    image->color = colour;
    image->raycastTarget = false;
    return image;
}

Button* ActionButton(const std::string& name, Transform* parent, const std::string& caption,
                     IconKind icon, ButtonStyle style, const Vector2& anchor, const Vector2& size,
                     const Vector2& position, std::function<void()> onClick) {
    Image* back = Box(name, parent, anchor, size, position, StyleColour(style));
    back->raycastTarget = true;
    GameObject* o = back->gameObject();
    auto* button = o->AddComponent<Button>();
    button->targetGraphic = back;
    const Vector4 ink = style == ButtonStyle::Reward ? Vector4(0.16f, 0.12f, 0.02f, 1.0f) : kText;
    const float iconSize = size.y * 0.5f;
    Icon(o->transform(), icon, {0.0f, 0.5f}, Vector2(iconSize), {size.y * 0.35f, 0.0f}, ink);
    Text* text = Label("Caption", o->transform(), caption, kButtonText, {0.5f, 0.5f},
                       {size.x - iconSize - 40.0f, size.y}, {iconSize * 0.4f, 0.0f},
                       TextAnchor::MiddleCenter, ink);
    text->fontStyle = FontStyle::Bold;
    if (style == ButtonStyle::Reward) {
        text->effect = TextEffect::None;
    }
    if (onClick) {
        button->onClick.AddListener(std::move(onClick));
    }
    return button;
}

}  // namespace kerbside::theme
