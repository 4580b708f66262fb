#include "content/DrivingHud.h"

#include <string>

#include "bus/DriveInput.h"
#include "content/GameSprites.h"
#include "content/UiTheme.h"
#include "level/GamePlay.h"
#include "level/HudFeedback.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/ui/Text.h"

namespace kerbside {
namespace {

const Vector4 kIcon{0.96f, 0.97f, 0.98f, 0.95f};

GameObject* Element(const std::string& name, Transform* parent, const Vector2& anchor,
                    const Vector2& size, const Vector2& position) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place(anchor, size, position);
    return o;
}

Text* Label(Transform* parent, const std::string& text, float size, TextAnchor align) {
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

// A round or rounded button with an icon (or a short caption).
Button* MakeButton(const std::string& name, Transform* parent, const Vector2& anchor,
                   const Vector2& size, const Vector2& position, IconKind icon,
                   const std::string& caption = {}, bool round = true) {
    GameObject* o = Element(name, parent, anchor, size, position);
    auto* back = o->AddComponent<Image>();
    back->sprite = round ? Sprites::Circle() : Sprites::RoundedPanel(28);
    back->type = round ? ImageType::Simple : ImageType::Sliced;
    // The state tints are the whole colour, so a lit or chosen button can be bright.
    back->color = Vector4(1.0f);
    auto* button = o->AddComponent<Button>();
    button->targetGraphic = back;
    button->normalColor = theme::kHud;
    button->highlightedColor = theme::kHudHover;
    button->pressedColor = theme::kHudPressed;
    button->disabledColor = Vector4(Vector3(theme::kHud), 0.35f);
    if (caption.empty()) {
        GameObject* glyph = GameObject::Create("Icon", o->transform());
        glyph->AddComponent<RectTransform>()->Stretch(size.x * 0.2f);
        auto* image = glyph->AddComponent<Image>();
        image->sprite = GameSprites::Icon(icon);
        image->preserveAspect = true;
        image->color = kIcon;
        image->raycastTarget = false;
    } else {
        Label(o->transform(), caption, size.y * 0.36f, TextAnchor::MiddleCenter);
    }
    return button;
}

void Held(Button* button, GamePlay* g, void (GamePlay::*toggle)(bool)) {
    button->onPress.AddListener([g, toggle] { (g->*toggle)(true); });
    button->onRelease.AddListener([g, toggle] { (g->*toggle)(false); });
}

void Click(Button* button, GamePlay* g, void (GamePlay::*action)()) {
    button->onClick.AddListener([g, action] {
        g->ButtonSoundClick();
        (g->*action)();
    });
}

}  // namespace

void BuildDrivingHud(GamePlay* g) {
    GameObject* canvasObject = GameObject::Create("GamePlayCanvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    Transform* hud = canvasObject->transform();

    // Pedals, bottom right.
    Button* accelerate = MakeButton("Accelerate", hud, {1.0f, 0.0f}, {190.0f, 300.0f},
                                    {-60.0f, 60.0f}, IconKind::AccelPedal, {}, false);
    Held(accelerate, g, &GamePlay::ToogleAccelerate);
    Button* brake = MakeButton("Brake", hud, {1.0f, 0.0f}, {230.0f, 190.0f}, {-290.0f, 60.0f},
                               IconKind::BrakePedal, {}, false);
    Held(brake, g, &GamePlay::ToogleBrake);

    // Direction: one face per direction, the matching one shown.
    GameObject* direction =
        Element("Direction", hud, {1.0f, 0.0f}, {130.0f, 130.0f}, {-340.0f, 290.0f});
    Button* forward = MakeButton("Forward_button", direction->transform(), {0.5f, 0.5f},
                                 {130.0f, 130.0f}, Vector2(0.0f), IconKind::ArrowUp, "D");
    Button* backward = MakeButton("Backward_button", direction->transform(), {0.5f, 0.5f},
                                  {130.0f, 130.0f}, Vector2(0.0f), IconKind::ArrowDown, "R");
    g->GamePlayCanvas = canvasObject;
    // Hidden while paused or at a stop: the pedals first, then the direction switch.
    g->PauseOn = {accelerate->gameObject(), brake->gameObject(), direction};
    Click(forward, g, &GamePlay::ChangeDirection);
    Click(backward, g, &GamePlay::ChangeDirection);
    backward->gameObject()->SetActive(false);
    g->Forward_button = forward->gameObject();
    g->Backward_button = backward->gameObject();

    // The three steering sets, bottom left.
    GameObject* paddle =
        Element("PaddleControls", hud, {0.0f, 0.0f}, {560.0f, 260.0f}, {60.0f, 60.0f});
    Button* left = MakeButton("Left", paddle->transform(), {0.0f, 0.5f}, {230.0f, 230.0f},
                              {0.0f, 0.0f}, IconKind::ArrowLeft);
    Button* right = MakeButton("Right", paddle->transform(), {1.0f, 0.5f}, {230.0f, 230.0f},
                               {0.0f, 0.0f}, IconKind::ArrowRight);
    Held(left, g, &GamePlay::Toogleft);
    Held(right, g, &GamePlay::ToogleRight);

    GameObject* steering =
        Element("SteeringControls", hud, {0.0f, 0.0f}, {400.0f, 400.0f}, {260.0f, 260.0f});
    // The wheel turns about its centre.
    steering->GetComponent<RectTransform>()->pivot = Vector2(0.5f);
    auto* wheelImage = steering->AddComponent<Image>();
    wheelImage->sprite = GameSprites::SteeringWheel();
    wheelImage->color = {0.95f, 0.95f, 0.97f, 0.85f};
    auto* wheel = steering->AddComponent<SteeringWheel>();
    wheel->targetGraphic = wheelImage;
    DriveInput::SetSteeringWheel(wheel);

    GameObject* tilt =
        Element("TiltControls", hud, {0.0f, 0.0f}, {360.0f, 120.0f}, {60.0f, 100.0f});
    auto* tiltBack = tilt->AddComponent<Image>();
    tiltBack->sprite = Sprites::RoundedPanel(28);
    tiltBack->type = ImageType::Sliced;
    tiltBack->color = theme::kHud;
    tiltBack->raycastTarget = false;
    Label(tilt->transform(), "TILT TO STEER", 40.0f, TextAnchor::MiddleCenter);
    g->ControlUI = {paddle, steering, tilt};

    // Scheme choice, top left under the speed.
    const char* schemes[] = {"Buttons", "Wheel", "Tilt"};
    kerbside::Button* choice[3];
    for (int i = 0; i < 3; ++i) {
        choice[i] =
            MakeButton(std::string("Choice_") + schemes[i], hud, {0.0f, 1.0f}, {170.0f, 70.0f},
                       {40.0f + i * 185.0f, -210.0f}, IconKind::Check, schemes[i], false);
        // The chosen scheme cannot be pressed again, and shows it by its colour.
        choice[i]->disabledColor = theme::kInfo;
        choice[i]->onClick.AddListener([g, i] {
            g->ButtonSoundClick();
            g->ChangeControls(i);
        });
    }
    g->Paddle_button = choice[0];
    g->Steer_button = choice[1];
    g->Tilt_button = choice[2];

    // Speed read-out, top left.
    GameObject* speedPanel = Element("Speed", hud, {0.0f, 1.0f}, {360.0f, 150.0f}, {40.0f, -40.0f});
    auto* speedBack = speedPanel->AddComponent<Image>();
    speedBack->sprite = Sprites::RoundedPanel(32);
    speedBack->type = ImageType::Sliced;
    speedBack->color = theme::kHud;
    speedBack->raycastTarget = false;
    GameObject* number = Element("Speed_txt", speedPanel->transform(), {0.0f, 0.5f},
                                 {220.0f, 130.0f}, {20.0f, 0.0f});
    auto* speedText = number->AddComponent<Text>();
    speedText->text = "0";
    speedText->fontSize = 96.0f;
    speedText->fontStyle = FontStyle::Bold;
    speedText->alignment = TextAnchor::MiddleRight;
    speedText->effect = TextEffect::Outline;
    GameObject* unit =
        Element("Unit", speedPanel->transform(), {1.0f, 0.5f}, {110.0f, 60.0f}, {-15.0f, -22.0f});
    auto* unitText = unit->AddComponent<Text>();
    unitText->text = "SPEED";
    unitText->fontSize = 28.0f;
    unitText->color = {0.8f, 0.85f, 0.9f, 1.0f};
    g->Speed_txt = speedText;

    // Fittings, top right; indicators top centre.
    struct Tool {
        const char* name;
        IconKind icon;
        void (GamePlay::*action)();
    };
    const Tool tools[] = {
        {"Camera", IconKind::Camera, &GamePlay::ChangeCamera},
        {"HeadLights", IconKind::Headlight, &GamePlay::ToggleHeadLights},
        {"Doors", IconKind::Door, &GamePlay::OpenDoors},
    };
    float x = -40.0f;
    for (const Tool& tool : tools) {
        Click(MakeButton(tool.name, hud, {1.0f, 1.0f}, {120.0f, 120.0f}, {x, -40.0f}, tool.icon), g,
              tool.action);
        x -= 140.0f;
    }
    Button* horn =
        MakeButton("Horn", hud, {1.0f, 1.0f}, {120.0f, 120.0f}, {x, -40.0f}, IconKind::Horn);
    Held(horn, g, &GamePlay::ToggleHorn);

    auto* feedback = canvasObject->AddComponent<HudFeedback>();
    feedback->offColor = theme::kHud;
    feedback->litColor = theme::kLamp;
    feedback->Wheel = wheel;
    feedback->LeftIndicator = MakeButton("LeftIndicator", hud, {0.5f, 1.0f}, {120.0f, 100.0f},
                                         {-150.0f, -40.0f}, IconKind::IndicatorLeft, {}, false);
    Click(feedback->LeftIndicator, g, &GamePlay::ToggleLeftIndicator);
    feedback->Hazard = MakeButton("Hazard", hud, {0.5f, 1.0f}, {120.0f, 100.0f}, {0.0f, -40.0f},
                                  IconKind::Star, "!!", false);
    Click(feedback->Hazard, g, &GamePlay::ToggleDoubleIndicator);
    feedback->RightIndicator = MakeButton("RightIndicator", hud, {0.5f, 1.0f}, {120.0f, 100.0f},
                                          {150.0f, -40.0f}, IconKind::IndicatorRight, {}, false);
    Click(feedback->RightIndicator, g, &GamePlay::ToggleRightIndicator);
}

}  // namespace kerbside
