/*
 * Creates the gameplay canvas and places every driving control on it by corner anchor, size and
 * offset. Input flows from a button's event through a small lambda to a GamePlay method; the
 * steering wheel goes to DriveInput instead. In the other direction, GamePlay and HudFeedback
 * receive pointers to the elements they work with, such as the speed text and the indicator
 * buttons. The lambdas keep the raw GamePlay pointer, so it must be non-null and outlive the
 * buttons.
 */
#include "content/DrivingHud.h"

#include <string>

#include "bus/DriveInput.h"
#include "content/HudWidgets.h"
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

// Passes true on press and false on release, so the method receives the state of the button and
// must not be treated as a flip. Used where the effect lasts as long as the finger stays down.
void Held(Button* button, GamePlay* g, void (GamePlay::*toggle)(bool)) {
    button->onPress.AddListener([g, toggle] { (g->*toggle)(true); });
    button->onRelease.AddListener([g, toggle] { (g->*toggle)(false); });
}

// The click sound comes first, then the action. Actions bound here take no argument; one that
// needs a value has to add its own listener, as the scheme choice does.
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

    // Pedals, bottom right; the direction switch above them.
    const HudPedals pedals = MakeHudPedals(hud);
    Button* accelerate = pedals.accelerate;
    Held(accelerate, g, &GamePlay::ToogleAccelerate);
    Button* brake = pedals.brake;
    Held(brake, g, &GamePlay::ToogleBrake);
    Button* forward = pedals.forward;
    Button* backward = pedals.backward;
    g->GamePlayCanvas = canvasObject;
    // Hidden while paused or at a stop: the pedals first, then the direction switch.
    g->PauseOn = {accelerate->gameObject(), brake->gameObject(), pedals.direction};
    // Both halves of the switch run the same action without saying which was pressed, so the
    // current direction is known to GamePlay and not to the buttons.
    Click(forward, g, &GamePlay::ChangeDirection);
    Click(backward, g, &GamePlay::ChangeDirection);
    g->Forward_button = forward->gameObject();
    g->Backward_button = backward->gameObject();

    // The three steering sets, bottom left.
    GameObject* paddle =
        HudElement("PaddleControls", hud, {0.0f, 0.0f}, {560.0f, 260.0f}, {60.0f, 60.0f});
    Button* left = HudButton("Left", paddle->transform(), {0.0f, 0.5f}, {230.0f, 230.0f},
                             {0.0f, 0.0f}, IconKind::ArrowLeft);
    Button* right = HudButton("Right", paddle->transform(), {1.0f, 0.5f}, {230.0f, 230.0f},
                              {0.0f, 0.0f}, IconKind::ArrowRight);
    Held(left, g, &GamePlay::Toogleft);
    Held(right, g, &GamePlay::ToogleRight);

    GameObject* steering =
        HudElement("SteeringControls", hud, {0.0f, 0.0f}, {400.0f, 400.0f}, {260.0f, 260.0f});
    // The wheel turns about its centre.
    steering->GetComponent<RectTransform>()->pivot = Vector2(0.5f);
    auto* wheelImage = steering->AddComponent<Image>();
    wheelImage->sprite = GameSprites::SteeringWheel();
    wheelImage->color = {0.95f, 0.95f, 0.97f, 0.85f};
    auto* wheel = steering->AddComponent<SteeringWheel>();
    wheel->targetGraphic = wheelImage;
    // The wheel is shared: DriveInput gets it here, and HudFeedback gets the same pointer further
    // down.
    DriveInput::SetSteeringWheel(wheel);

    GameObject* tilt =
        HudElement("TiltControls", hud, {0.0f, 0.0f}, {360.0f, 120.0f}, {60.0f, 100.0f});
    auto* tiltBack = tilt->AddComponent<Image>();
    tiltBack->sprite = Sprites::RoundedPanel(28);
    tiltBack->type = ImageType::Sliced;
    tiltBack->color = theme::kHud;
    // A backing panel is only for show, so it stays out of touch hit tests and does not swallow
    // presses.
    tiltBack->raycastTarget = false;
    HudLabel(tilt->transform(), "TILT TO STEER", 40.0f, TextAnchor::MiddleCenter);
    // The order is the scheme number: paddles 0, wheel 1, tilt 2. It has to match `schemes` below,
    // whose index is what ChangeControls receives.
    g->ControlUI = {paddle, steering, tilt};

    // Scheme choice, top left under the speed.
    const char* schemes[] = {"Buttons", "Wheel", "Tilt"};
    kerbside::Button* choice[3];
    for (int i = 0; i < 3; ++i) {
        // Offsets run 40, 225, 410: a width of 170 and a step of 185 leave 15 units between
        // buttons. The row starts at -210, which is 20 below the speed panel (40 down, 150 tall).
        choice[i] =
            HudButton(std::string("Choice_") + schemes[i], hud, {0.0f, 1.0f}, {170.0f, 70.0f},
                      {40.0f + i * 185.0f, -210.0f}, IconKind::Check, schemes[i], false);
        // The chosen scheme cannot be pressed again, and shows it by its colour.
        choice[i]->disabledColor = theme::kInfo;
        // `i` is captured by value, since the listener runs long after the loop has ended.
        choice[i]->onClick.AddListener([g, i] {
            g->ButtonSoundClick();
            g->ChangeControls(i);
        });
    }
    g->Paddle_button = choice[0];
    g->Steer_button = choice[1];
    g->Tilt_button = choice[2];

    // Speed read-out, top left.
    GameObject* speedPanel =
        HudElement("Speed", hud, {0.0f, 1.0f}, {360.0f, 150.0f}, {40.0f, -40.0f});
    auto* speedBack = speedPanel->AddComponent<Image>();
    speedBack->sprite = Sprites::RoundedPanel(32);
    speedBack->type = ImageType::Sliced;
    speedBack->color = theme::kHud;
    speedBack->raycastTarget = false;
    GameObject* number = HudElement("Speed_txt", speedPanel->transform(), {0.0f, 0.5f},
                                    {220.0f, 130.0f}, {20.0f, 0.0f});
    auto* speedText = number->AddComponent<Text>();
    // Shown until the first update through `Speed_txt`.
    speedText->text = "0";
    speedText->fontSize = 96.0f;
    speedText->fontStyle = FontStyle::Bold;
    speedText->alignment = TextAnchor::MiddleRight;
    speedText->effect = TextEffect::Outline;
    GameObject* unit = HudElement("Unit", speedPanel->transform(), {1.0f, 0.5f}, {110.0f, 60.0f},
                                  {-15.0f, -22.0f});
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
    // Runs leftwards from the right edge: -40, -180, -320, so buttons 120 wide stand 20 apart.
    // After the loop `x` is -460, which is where the horn goes; a new tool in the table moves the
    // horn along by itself.
    float x = -40.0f;
    for (const Tool& tool : tools) {
        Click(HudButton(tool.name, hud, {1.0f, 1.0f}, {120.0f, 120.0f}, {x, -40.0f}, tool.icon), g,
              tool.action);
        x -= 140.0f;
    }
    Button* horn =
        HudButton("Horn", hud, {1.0f, 1.0f}, {120.0f, 120.0f}, {x, -40.0f}, IconKind::Horn);
    // Held and not clicked, so the horn is told of the release as well.
    Held(horn, g, &GamePlay::ToggleHorn);

    auto* feedback = canvasObject->AddComponent<HudFeedback>();
    feedback->offColor = theme::kHud;
    feedback->litColor = theme::kLamp;
    feedback->Wheel = wheel;
    // The three indicator buttons are centred on offsets -150, 0 and 150, leaving 30 units between
    // them. HudFeedback needs the pointers, so each is stored first and then wired from its field.
    feedback->LeftIndicator = HudButton("LeftIndicator", hud, {0.5f, 1.0f}, {120.0f, 100.0f},
                                        {-150.0f, -40.0f}, IconKind::IndicatorLeft, {}, false);
    Click(feedback->LeftIndicator, g, &GamePlay::ToggleLeftIndicator);
    feedback->Hazard = HudButton("Hazard", hud, {0.5f, 1.0f}, {120.0f, 100.0f}, {0.0f, -40.0f},
                                 IconKind::Star, "!!", false);
    Click(feedback->Hazard, g, &GamePlay::ToggleDoubleIndicator);
    feedback->RightIndicator = HudButton("RightIndicator", hud, {0.5f, 1.0f}, {120.0f, 100.0f},
                                         {150.0f, -40.0f}, IconKind::IndicatorRight, {}, false);
    Click(feedback->RightIndicator, g, &GamePlay::ToggleRightIndicator);
}

}  // namespace kerbside
