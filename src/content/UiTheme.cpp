/*
 * Makes the menus' shared widgets in two sets. The ui functions go from bare nodes up to cards,
 * veils and a layered button with base, face, gloss and ring; the theme functions make flatter
 * boxes, modal cards and action buttons. Later children draw over earlier ones, so layers are
 * created from back to front. CaptionOf and SetChosen find a button's parts by child name, so they
 * depend on the names given when it was built.
 */
#include "content/UiTheme.h"

#include "menu/ButtonFeel.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"

namespace kerbside::ui {

namespace {
// Alpha is left alone, so the darker shade is no more see-through than the colour it came from.
Vector4 Darker(const Vector4& c, float f) {
    return Vector4(c.r * f, c.g * f, c.b * f, c.a);
}
}  // namespace

RectTransform* Node(const std::string& name, Transform* parent, const Vector2& anchor,
                    const Vector2& size, const Vector2& position) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->Place(anchor, size, position);
    return rt;
}

// A negative inset makes the node larger than its parent: -6 adds 6 units on each side.
RectTransform* Stretched(const std::string& name, Transform* parent, float inset) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->Stretch(inset);
    return rt;
}

Image* AddImage(RectTransform* rt, std::shared_ptr<Sprite> sprite, const Vector4& color,
                bool sliced) {
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->sprite = std::move(sprite);
    image->color = color;
    image->type = sliced ? ImageType::Sliced : ImageType::Simple;
    // The test reads image->sprite because the sprite parameter has been moved from by now. Sliced
    // images are meant to stretch, so they never keep their aspect.
    image->preserveAspect = !sliced && image->sprite != nullptr;
    // Touches are off unless a caller turns them on, as Card and MakeButton do for their faces.
    // Decoration therefore never takes a press meant for a button.
    image->raycastTarget = false;
    return image;
}

Image* Card(RectTransform* rt, const Vector4& color, int radius) {
    // Shadow, then face, as the card's first two children: both draw under what the card holds.
    RectTransform* shadow = Stretched("Shadow", rt->transform(), -6.0f);
    shadow->SetAnchoredPosition({0.0f, -10.0f});
    // The corner radius grows by the same 6 units as the shadow's box, so its rounding runs
    // parallel to the face's.
    AddImage(shadow, Sprites::RoundedPanel(radius + 6), theme::kDropShadow, true);
    Image* face =
        AddImage(Stretched("Face", rt->transform()), Sprites::RoundedPanel(radius), color, true);
    face->raycastTarget = true;  // a touch on a card never reaches the garage view behind it
    return face;
}

Text* Label(Transform* parent, const std::string& text, float size, const Vector4& color,
            TextAnchor align, bool bold) {
    RectTransform* rt = Stretched("Label", parent);
    auto* label = rt->gameObject()->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = align;
    label->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    // Only exact white gets the drop shadow. A near-white, or white with another alpha, is drawn
    // flat.
    if (color == theme::kWhite) {
        label->effect = TextEffect::Shadow;
        label->effectColor = Vector4(0.0f, 0.0f, 0.0f, 0.35f);
        label->effectDistance = Vector2(0.0f, -3.0f);
    }
    return label;
}

// A veil has no sprite, just a flat colour over the whole parent, and it stops touches from
// reaching what lies behind.
GameObject* Veil(const std::string& name, Transform* parent, const Vector4& color) {
    RectTransform* rt = Stretched(name, parent);
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->color = color;
    image->raycastTarget = true;
    return rt->gameObject();
}

Button* MakeButton(const std::string& name, Transform* parent, const Vector2& anchor,
                   const Vector2& size, const Vector2& position, const std::string& caption,
                   const ButtonLook& look) {
    RectTransform* rt = Node(name, parent, anchor, size, position);
    GameObject* o = rt->gameObject();
    // The base is as large as the face but shifted down by this much, so a darker lip shows under
    // the face and gives the button its thickness.
    const float depth = look.round ? 8.0f : 10.0f;
    auto shape = look.round ? Sprites::Circle() : Sprites::RoundedPanel(theme::kRadius);

    RectTransform* base = Stretched("Base", rt->transform());
    base->SetAnchoredPosition({0.0f, -depth});
    AddImage(base, shape, Darker(look.color, 0.68f), !look.round);

    // The face is a child after the base, so it draws over it; it also takes the touches.
    Image* face = AddImage(Stretched("Face", rt->transform()), shape, look.color, !look.round);
    // AddImage keeps the aspect of the unsliced circle. The face drops that so it fills the
    // button's whole box, which is also its touch area.
    face->preserveAspect = false;
    face->raycastTarget = true;

    RectTransform* gloss = Node("Gloss", rt->transform(), {0.5f, 1.0f},
                                {size.x - 24.0f, size.y * 0.42f}, {0.0f, -10.0f});
    // The anchors now span the parent's top edge, so sizeDelta.x counts relative to the parent:
    // -24 keeps the gloss 24 narrower than the button even if its width changes. The height stays
    // absolute, because both vertical anchors are equal.
    gloss->anchorMin = {0.0f, 1.0f};
    gloss->anchorMax = {1.0f, 1.0f};
    gloss->sizeDelta = {-24.0f, size.y * 0.42f};
    // A round button keeps the gloss node but gets no image on it, as the rounded strip would not
    // fit a circle.
    if (!look.round) {
        AddImage(gloss, Sprites::RoundedPanel(theme::kRadius - 8), Vector4(1, 1, 1, 0.16f), true);
    }

    auto* button = o->AddComponent<Button>();
    // The state tints act on the face alone, so the base keeps its colour while the button is
    // pressed.
    button->targetGraphic = face;
    button->normalColor = theme::kNormalTint;
    button->highlightedColor = theme::kHoverTint;
    button->pressedColor = theme::kPressedTint;
    button->disabledColor = theme::kDisabledTint;

    // The icon is limited by the height, and on round buttons by the width too. A 300 by 100
    // button gets 62; a round one of 100 by 100 gets min(62, 58) = 58.
    const float iconSize = std::min(size.y * 0.62f, look.round ? size.x * 0.58f : size.y);
    if (look.icon) {
        // Without a caption the icon sits in the middle; with one it moves to the left end.
        const bool alone = caption.empty();
        RectTransform* icon =
            Node("Icon", rt->transform(), {alone ? 0.5f : 0.0f, 0.5f}, Vector2(iconSize),
                 {alone ? 0.0f : size.y * 0.2f + iconSize * 0.5f, 0.0f});
        AddImage(icon, look.icon, look.textColor);
    }
    if (!caption.empty()) {
        RectTransform* text = Stretched("Caption", rt->transform());
        if (look.icon) {
            // The caption centres in the room right of the icon, so a long one never runs
            // under it.
            const float inset = size.y * 0.2f + iconSize;
            text->anchorMin = {0.0f, 0.0f};
            // Narrowing by the inset and shifting right by half of it moves only the left edge. At
            // height 100 the inset is 20 + 62 = 82, so the caption shifts by 41 and its right edge
            // stays put.
            text->SetAnchoredPosition({inset * 0.5f, 0.0f});
            text->sizeDelta = {-inset, 0.0f};
        }
        Text* label = Label(text->transform(), caption, look.textSize, look.textColor);
        // The caption stays on one line, however long it is.
        label->wrap = false;
    }

    auto* feel = o->AddComponent<ButtonFeel>();
    feel->control = button;
    feel->group = o->AddComponent<CanvasGroup>();

    // The ring stands 12 units outside the button, and its corner radius grows by 12 to match. It
    // is added last to draw on top, and stays hidden until SetChosen shows it.
    RectTransform* ring = Stretched("ChosenRing", rt->transform(), -12.0f);
    AddImage(ring, look.round ? Sprites::Ring(0.1f) : Sprites::RoundedFrame(theme::kRadius + 12, 8),
             theme::kChosen, !look.round);
    ring->gameObject()->SetActive(false);
    return button;
}

void OnClick(Button* button, std::function<void()> action) {
    button->onClick.AddListener(std::move(action));
}

// MakeButton puts the text on a Label below the Caption node, so the search goes into the
// children. A button made without a caption has no such node and gives null.
Text* CaptionOf(Button* button) {
    Transform* caption = button->transform()->Find("Caption");
    return caption ? caption->gameObject()->GetComponentInChildren<Text>() : nullptr;
}

// Does nothing on a button that has no ring, such as one from theme::ActionButton.
void SetChosen(Button* button, bool chosen) {
    if (Transform* ring = button->transform()->Find("ChosenRing")) {
        ring->gameObject()->SetActive(chosen);
    }
}

}  // namespace kerbside::ui

namespace kerbside::theme {
namespace {

// Secondary has no case of its own; it and any style added later get the secondary colour.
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

// Boxes ignore touches by default, and ActionButton turns them on for its own. On a modal card the
// touch falls through to the shade, which stops it.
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

// Returns the card so that callers can fill it. To show or hide the whole thing, use the card's
// parent, which is the shade and bears the given name.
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
    // The outline uses the same radius as the card, so it follows the card's corners.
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
    // Weight follows from size alone: text from 70% of the title size upwards is bold.
    // ActionButton overrides this for its caption.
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
    // The reward style is gold, so it takes dark ink; the other styles use the normal text colour.
    const Vector4 ink = style == ButtonStyle::Reward ? Vector4(0.16f, 0.12f, 0.02f, 1.0f) : kText;
    // A 260 by 110 button gets a 55 icon, which leaves the caption a box 260 - 55 - 40 = 165 wide,
    // moved 22 to the right to make room for the icon.
    const float iconSize = size.y * 0.5f;
    Icon(o->transform(), icon, {0.0f, 0.5f}, Vector2(iconSize), {size.y * 0.35f, 0.0f}, ink);
    Text* text = Label("Caption", o->transform(), caption, kButtonText, {0.5f, 0.5f},
                       {size.x - iconSize - 40.0f, size.y}, {iconSize * 0.4f, 0.0f},
                       TextAnchor::MiddleCenter, ink);
    text->fontStyle = FontStyle::Bold;
    // The shadow Label adds is meant for light text, so it is removed under the dark ink.
    if (style == ButtonStyle::Reward) {
        text->effect = TextEffect::None;
    }
    // An empty std::function throws when called, so it is never added. Callers such as the test
    // drive's panels pass none and have the press wired later.
    if (onClick) {
        button->onClick.AddListener(std::move(onClick));
    }
    return button;
}

}  // namespace kerbside::theme
