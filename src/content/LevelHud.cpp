/*
 * Builds the driving canvas's read-outs in code, and leaves in the GamePlay object a pointer to
 * each part that changes during play. Each builder hangs its objects under the canvas transform
 * and sets their look. Parts that appear only on occasion are switched off before their pointer is
 * stored. Animations run on the parts themselves, so showing the object or choosing a state is
 * enough to start them. GamePlayCanvas must be set before BuildLevelHud runs, as everything is
 * parented to it.
 */
#include "content/LevelHud.h"

#include "content/UiTheme.h"
#include "level/Disable_XP.h"
#include "level/FPSDisplay.h"
#include "level/GamePlay.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace kerbside {
namespace {

using theme::Label;

// Makes three separate boxes below the top centre: the clock, the hurry warning and the checkpoint
// bonus. They are siblings under the canvas, so each can be shown without the others.
void BuildClock(GamePlay* g, Transform* hud) {
    Image* panel =
        theme::Box("Clock", hud, {0.5f, 1.0f}, {300.0f, 110.0f}, {0.0f, -165.0f}, theme::kHud);
    Transform* p = panel->transform();
    theme::Icon(p, IconKind::Play, {0.0f, 0.5f}, {54.0f, 54.0f}, {26.0f, 0.0f}, theme::kMuted);
    g->TimeDisplay = Label("TimeDisplay", p, "00:00", 72.0f, {1.0f, 0.5f}, {210.0f, 100.0f},
                           {-20.0f, 0.0f}, TextAnchor::MiddleRight);
    g->TimeDisplay->fontStyle = FontStyle::Bold;
    // Hidden until a level needs a clock. The digits and the icon are children of the panel, so
    // switching ClockPanel shows or hides all of it at once.
    panel->gameObject()->SetActive(false);
    g->ClockPanel = panel->gameObject();

    // The last ten seconds: a red pulse under the clock.
    Image* hurry = theme::Box("CountDownTime", hud, {0.5f, 1.0f}, {300.0f, 64.0f}, {0.0f, -285.0f},
                              theme::kWarning);
    Text* warn = Label("Hurry", hurry->transform(), "HURRY UP!", 40.0f, {0.5f, 0.5f},
                       {290.0f, 60.0f}, Vector2(0.0f));
    warn->fontStyle = FontStyle::Bold;
    auto* pulse = hurry->gameObject()->AddComponent<Animator>();
    // The beat swells to 1.12 at 0.15 s, is back at 1 by 0.5 s and rests for the other half
    // second. It starts and ends at scale 1, so one beat joins the next without a jump.
    AnimatorState beat{"Pulse", 1.0f, true};
    beat.Track(AnimatedProperty::ScaleX, {{0.0f, 1.0f}, {0.15f, 1.12f}, {0.5f, 1.0f}, {1.0f, 1.0f}})
        .Track(AnimatedProperty::ScaleY,
               {{0.0f, 1.0f}, {0.15f, 1.12f}, {0.5f, 1.0f}, {1.0f, 1.0f}});
    pulse->AddState(std::move(beat));
    pulse->defaultState = "Pulse";
    hurry->gameObject()->SetActive(false);
    g->CountDownTime = hurry->gameObject();

    // Seconds gained at a checkpoint: shown, risen and gone in a second and a half.
    Image* reward = theme::Box("RewardTime", hud, {0.5f, 1.0f}, {240.0f, 90.0f}, {280.0f, -175.0f},
                               theme::kPrimary);
    // RewardTime stores this box alone. The number is a child called "Seconds" with no pointer of
    // its own, so code that sets it has to reach it through the box.
    GameObject* r = reward->gameObject();
    Label("Seconds", r->transform(), "0", 56.0f, {0.0f, 0.5f}, {130.0f, 90.0f}, {10.0f, 0.0f},
          TextAnchor::MiddleRight)
        ->fontStyle = FontStyle::Bold;
    Label("Unit", r->transform(), "SEC", 34.0f, {1.0f, 0.5f}, {100.0f, 90.0f}, {-10.0f, 0.0f},
          TextAnchor::MiddleLeft);
    // Made before the animation because the end event captures this pointer. The event falls at
    // 1.5 s, when the opacity has just reached 0, so switching the box off is not seen as a cut.
    auto* hide = r->AddComponent<Disable_XP>();
    auto* rise = r->AddComponent<Animator>();
    AnimatorState gain{"Gain", 1.5f};
    gain.Track(AnimatedProperty::Opacity, {{0.0f, 0.0f}, {0.15f, 1.0f}, {1.2f, 1.0f}, {1.5f, 0.0f}})
        .Event(1.5f, [hide] { hide->Disable(); });
    rise->AddState(std::move(gain));
    rise->defaultState = "Gain";
    r->SetActive(false);
    g->RewardTime = r;
}

// Unlike the clock, this panel is left active. The glow is created before the labels so that it
// lies behind them, and CrashFlash stores the panel because the animator with both states sits on
// it.
void BuildCrashCounter(GamePlay* g, Transform* hud) {
    Image* panel =
        theme::Box("Crashes", hud, {0.0f, 1.0f}, {360.0f, 100.0f}, {40.0f, -300.0f}, theme::kHud);
    Transform* p = panel->transform();
    // A red glow behind the counter, lit for a moment on each counted crash.
    theme::Box("Glow", p, {0.5f, 0.5f}, {360.0f, 100.0f}, Vector2(0.0f), theme::kWarning);
    Label("Caption", p, "CRASHES", 34.0f, {0.0f, 0.5f}, {180.0f, 90.0f}, {22.0f, 0.0f},
          TextAnchor::MiddleLeft, theme::kMuted);
    g->Crash = Label("Crash", p, "0/0", 60.0f, {1.0f, 0.5f}, {150.0f, 90.0f}, {-22.0f, 0.0f},
                     TextAnchor::MiddleRight);
    g->Crash->fontStyle = FontStyle::Bold;
    auto* flash = panel->gameObject()->AddComponent<Animator>();
    // As the default state, Rest holds the glow at opacity 0. Without it the red box would show
    // from the start. The last argument names the child that the track acts on.
    AnimatorState rest{"Rest", 0.1f};
    rest.Track(AnimatedProperty::Opacity, {{0.0f, 0.0f}, {0.1f, 0.0f}}, "Glow");
    flash->AddState(std::move(rest));
    // Two blinks: up to 0.95 at 0.08 s, down to 0.2 at 0.3 s, up to 0.9 at 0.45 s and out at 0.9
    // s. The scale tracks name no child, so the whole panel swells. Both end at Rest's values,
    // which leaves nothing lit or enlarged.
    AnimatorState hit{"Flash", 0.9f};
    hit.Track(AnimatedProperty::Opacity,
              {{0.0f, 0.0f}, {0.08f, 0.95f}, {0.3f, 0.2f}, {0.45f, 0.9f}, {0.9f, 0.0f}}, "Glow")
        .Track(AnimatedProperty::ScaleX, {{0.0f, 1.0f}, {0.1f, 1.15f}, {0.4f, 1.0f}})
        .Track(AnimatedProperty::ScaleY, {{0.0f, 1.0f}, {0.1f, 1.15f}, {0.4f, 1.0f}});
    flash->AddState(std::move(hit));
    flash->defaultState = "Rest";
    g->CrashFlash = panel->gameObject();
}

void BuildFuelBar(GamePlay* g, Transform* hud) {
    Image* panel =
        theme::Box("Fuel", hud, {1.0f, 1.0f}, {420.0f, 80.0f}, {-40.0f, -180.0f}, theme::kHud);
    Transform* p = panel->transform();
    theme::Icon(p, IconKind::Fuel, {0.0f, 0.5f}, {54.0f, 54.0f}, {18.0f, 0.0f}, theme::kGold);
    theme::Box("Track", p, {1.0f, 0.5f}, {320.0f, 30.0f}, {-20.0f, 0.0f},
               {0.0f, 0.0f, 0.0f, 0.45f});
    // Placed and sized exactly like the track, so that a full bar covers the dark strip and an
    // empty one uncovers it.
    GameObject* holder = GameObject::Create("FuelBar", p);
    holder->AddComponent<RectTransform>()->Place({1.0f, 0.5f}, {320.0f, 30.0f}, {-20.0f, 0.0f});
    // The fill stretches over the bar's height; the slider sets how far across it reaches.
    GameObject* fill = GameObject::Create("Fill", holder->transform());
    auto* fillRect = fill->AddComponent<RectTransform>();
    fillRect->Stretch();
    auto* fillImage = fill->AddComponent<Image>();
    fillImage->sprite = Sprites::RoundedPanel(14);
    fillImage->type = ImageType::Sliced;
    fillImage->color = theme::kGold;
    fillImage->raycastTarget = false;
    auto* bar = holder->AddComponent<Slider>();
    // The fuel value is shown on a scale of 0 to 100: at 25 the fill reaches a quarter of the way,
    // 80 of the bar's 320 units.
    bar->minValue = 0.0f;
    bar->maxValue = 100.0f;
    // Display only: the player must not be able to drag the fuel level, and the fill above
    // likewise ignores touches.
    bar->interactable = false;
    bar->fillRect = fillRect;
    g->FuelBar = bar;
}

void BuildPauseButton(GamePlay* g, Transform* hud) {
    GameObject* o = GameObject::Create("Pause", hud);
    o->AddComponent<RectTransform>()->Place({0.5f, 1.0f}, {110.0f, 100.0f}, {-330.0f, -40.0f});
    auto* back = o->AddComponent<Image>();
    back->sprite = Sprites::RoundedPanel(28);
    back->type = ImageType::Sliced;
    back->color = theme::kHud;
    auto* button = o->AddComponent<Button>();
    button->targetGraphic = back;
    theme::Icon(o->transform(), IconKind::Pause, {0.5f, 0.5f}, {60.0f, 60.0f}, Vector2(0.0f),
                theme::kText);
    // The listener keeps the bare pointer, so the GamePlay object has to outlive this button.
    button->onClick.AddListener([g] {
        g->ButtonSoundClick();
        g->Pause();
    });
}

// Points at the direction switch on the level that first needs reversing.
void BuildHandHint(GamePlay* g, Transform* hud) {
    GameObject* hint = GameObject::Create("handTutorial", hud);
    hint->AddComponent<RectTransform>()->Place({1.0f, 0.0f}, {110.0f, 110.0f}, {-350.0f, 440.0f});
    auto* image = hint->AddComponent<Image>();
    image->sprite = GameSprites::Icon(IconKind::ArrowDown);
    image->color = theme::kGold;
    // The arrow lies over the driving controls, so touches have to pass through it to the switch
    // it points at.
    image->raycastTarget = false;
    hint->SetActive(false);
    g->handTutorial = hint;
}

// The text starts empty and is filled by the FPSDisplay component through display_Text. GamePlay
// has no part in it, so no pointer is stored there.
void BuildFrameRate(Transform* hud) {
    Text* text = Label("FPS", hud, "", 24.0f, {0.5f, 0.0f}, {200.0f, 40.0f}, {0.0f, 8.0f},
                       TextAnchor::MiddleCenter, {1.0f, 1.0f, 1.0f, 0.45f});
    text->effect = TextEffect::None;
    text->gameObject()->AddComponent<FPSDisplay>()->display_Text = text;
}

}  // namespace

// None of these builders reads what another has made. Their order only decides the order of the
// children under the canvas.
void BuildLevelHud(GamePlay* g) {
    Transform* hud = g->GamePlayCanvas->transform();
    BuildClock(g, hud);
    BuildCrashCounter(g, hud);
    BuildFuelBar(g, hud);
    BuildPauseButton(g, hud);
    BuildHandHint(g, hud);
    BuildFrameRate(hud);
}

}  // namespace kerbside
