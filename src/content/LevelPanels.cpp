/*
 * Builds the panels that lie over the drive, from pause and failure to loading and the choice of
 * controls, and stores them in the GamePlay object, which shows them when needed. Most come from
 * one helper that makes a hidden panel with an animated card; a second helper adds buttons that
 * sound a click and then call a GamePlay method. The settings step has to come last, because it
 * gathers the finished panels for keyboard and gamepad navigation. Each panel is created hidden.
 */
#include "content/LevelPanels.h"

#include <functional>

#include "content/SettingsPanel.h"
#include "content/UiTheme.h"
#include "core/loadingScreen.h"
#include "level/Counter.h"
#include "level/Disable_XP.h"
#include "level/GamePlay.h"
#include "level/HideRevive.h"
#include "menu/MenuNavigation.h"
#include "menu/SettingsMenu.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace kerbside {
namespace {

using theme::ActionButton;
using theme::ButtonStyle;
using theme::Label;

const Vector2 kWide{560.0f, 120.0f};
// Two of these side by side at x -225 and 225 leave a gap of 30 between them.
const Vector2 kHalf{420.0f, 120.0f};

// Every panel pops in: a quick scale from a little small with a fade, on real time so it also
// plays while the game is paused.
void PopIn(GameObject* panel) {
    // The scale tracks act on the child called "Card", so only the card grows while the panel
    // around it keeps its size. The opacity track names no child and fades the whole panel.
    auto* animator = panel->AddComponent<Animator>();
    animator->useUnscaledTime = true;
    AnimatorState show{"Show", 0.25f};
    show.Track(AnimatedProperty::ScaleX, {{0.0f, 0.92f}, {0.25f, 1.0f}}, "Card")
        .Track(AnimatedProperty::ScaleY, {{0.0f, 0.92f}, {0.25f, 1.0f}}, "Card")
        .Track(AnimatedProperty::Opacity, {{0.0f, 0.0f}, {0.2f, 1.0f}});
    animator->AddState(std::move(show));
    animator->defaultState = "Show";
}

// Gives back two things: the panel, to be stored and switched on or off, and through `card` the
// transform that holds the contents. Callers add their buttons to the card after this returns. The
// panel is already hidden by then, which does not hinder building.
GameObject* Modal(const char* name, Transform* canvas, const Vector2& size, const Vector4& accent,
                  const std::string& title, const std::string& body, Transform*& card) {
    card = theme::ModalCard(name, canvas, size, accent)->transform();
    Label("Title", card, title, theme::kTitleSize, {0.5f, 1.0f}, {size.x - 80.0f, 110.0f},
          {0.0f, -60.0f});
    // An empty body leaves the label out and keeps that space free, as the completion panel needs
    // for its stars.
    if (!body.empty()) {
        Label("Body", card, body, theme::kBodySize, {0.5f, 1.0f}, {size.x - 120.0f, 130.0f},
              {0.0f, -175.0f}, TextAnchor::MiddleCenter, theme::kMuted);
    }
    // The panel is the card's parent. Switching that one off hides the card and what surrounds it
    // together.
    GameObject* panel = card->parent()->gameObject();
    PopIn(panel);
    panel->SetActive(false);
    return panel;
}

// Ties a button to a GamePlay method that takes no arguments. Both pointers are captured by value,
// because the parameters are gone when the button is pressed. A button that needs an argument or
// several calls writes its own listener.
void Click(GamePlay* g, void (GamePlay::*action)(), Button* button) {
    button->onClick.AddListener([g, action] {
        g->ButtonSoundClick();
        (g->*action)();
    });
}

Button* Action(GamePlay* g, Transform* card, const char* name, const char* caption, IconKind icon,
               ButtonStyle style, const Vector2& size, const Vector2& at,
               void (GamePlay::*action)()) {
    // The button is made with an empty callback, since Click attaches the sound and the action
    // together. `at` is measured from the bottom centre of the card, so larger y values are higher
    // up.
    Button* b = ActionButton(name, card, caption, icon, style, {0.5f, 0.0f}, size, at, {});
    Click(g, action, b);
    return b;
}

// The four buttons are 130 apart and 120 high, which leaves 10 between them. A fifth would need a
// taller card and new positions for those above.
void BuildPause(GamePlay* g, Transform* canvas) {
    Transform* card = nullptr;
    g->Pause_Panel = Modal("Pause_Panel", canvas, {760.0f, 830.0f}, theme::kInfo, "PAUSED",
                           "The clock stands still.", card);
    Action(g, card, "Resume", "RESUME", IconKind::Play, ButtonStyle::Primary, kWide, {0.0f, 430.0f},
           &GamePlay::Resume);
    Action(g, card, "Settings", "SETTINGS", IconKind::Settings, ButtonStyle::Secondary, kWide,
           {0.0f, 300.0f}, &GamePlay::OpenSettings);
    Action(g, card, "Restart", "RESTART", IconKind::Restart, ButtonStyle::Secondary, kWide,
           {0.0f, 170.0f}, &GamePlay::Restart);
    Action(g, card, "MainMenu", "MAIN MENU", IconKind::Home, ButtonStyle::Secondary, kWide,
           {0.0f, 40.0f}, &GamePlay::MainMenu);
}

void BuildFail(GamePlay* g, Transform* canvas) {
    Transform* card = nullptr;
    g->Fail_Panel = Modal("Fail_Panel", canvas, {980.0f, 660.0f}, theme::kWarning, "LEVEL FAILED",
                          "Try the level again, or skip it.", card);
    Action(g, card, "Restart", "RETRY", IconKind::Restart, ButtonStyle::Primary, kHalf,
           {-225.0f, 190.0f}, &GamePlay::Restart);
    Action(g, card, "MainMenu", "MENU", IconKind::Home, ButtonStyle::Secondary, kHalf,
           {225.0f, 190.0f}, &GamePlay::MainMenu);
    // Skip and Next take the same place at the bottom of the card, so only one of them may be
    // shown at a time. Skip is visible at first and Next is hidden. Both are stored so that they
    // can be swapped.
    Button* skip =
        Action(g, card, "Fail_Skip_btn", "SKIP LEVEL", IconKind::Play, ButtonStyle::Reward,
               {880.0f, 120.0f}, {0.0f, 50.0f}, &GamePlay::WatchRewardedForSkipLevel);
    Button* next = Action(g, card, "Fail_Next_btn", "NEXT LEVEL", IconKind::Play,
                          ButtonStyle::Primary, {880.0f, 120.0f}, {0.0f, 50.0f}, &GamePlay::Next);
    next->gameObject()->SetActive(false);
    g->Fail_Skip_btn = skip->gameObject();
    g->Fail_Next_btn = next->gameObject();
}

// Offers one more chance, with an animation that also drives the countdown beside the button for
// declining.
void BuildRevive(GamePlay* g, Transform* canvas) {
    Transform* card = nullptr;
    g->RevivePanel = Modal("RevivePanel", canvas, {900.0f, 700.0f}, theme::kGold, "KEEP GOING?",
                           "Revive once: 20 more seconds\nand one crash forgiven.", card);
    // The reward is passed on as a method and not called here, so pressing the button does not by
    // itself grant the revive.
    ActionButton("Revive", card, "REVIVE", IconKind::Play, ButtonStyle::Reward, {0.5f, 0.0f},
                 {700.0f, 130.0f}, {0.0f, 200.0f}, [g] {
                     g->ButtonSoundClick();
                     g->WatchRewardedVideo();
                     g->OfferRewarded(&GamePlay::TakeReward_Revive);
                 });
    // "No thanks" wakes after a short count, so the offer is read before it can be declined.
    GameObject* row = GameObject::Create("Decline", card);
    row->AddComponent<RectTransform>()->Place({0.5f, 0.0f}, {700.0f, 100.0f}, {0.0f, 60.0f});
    Text* count = Label("Counter", row->transform(), "5", 56.0f, {0.0f, 0.5f}, {100.0f, 100.0f},
                        {0.0f, 0.0f}, TextAnchor::MiddleCenter, theme::kGold);
    // The component sits on the label's own object, and its pointer is captured by the timed
    // events below, so it has to exist before they are added.
    auto* counter = count->gameObject()->AddComponent<Counter>();
    Button* close =
        ActionButton("Close", row->transform(), "NO THANKS", IconKind::Close,
                     ButtonStyle::Secondary, {1.0f, 0.5f}, {560.0f, 100.0f}, Vector2(0.0f), {});
    // Starts locked: a press does nothing until the button is switched on.
    close->interactable = false;
    auto* hide = close->gameObject()->AddComponent<HideRevive>();
    close->onClick.AddListener([g, hide] {
        g->ButtonSoundClick();
        hide->HideRevivePanel();
    });
    // The same animator that the pop-in helper added when the panel was made. It already runs on
    // real time, so the count goes on while the game is paused.
    auto* ticks = g->RevivePanel->GetComponent<Animator>();
    // Bears the name of the pop-in state and repeats its tracks, but lasts 4.2 s where that one
    // lasts 0.25 s, to leave room for the ticks.
    AnimatorState show{"Show", 4.2f};
    show.Track(AnimatedProperty::ScaleX, {{0.0f, 0.92f}, {0.25f, 1.0f}}, "Card")
        .Track(AnimatedProperty::ScaleY, {{0.0f, 0.92f}, {0.25f, 1.0f}}, "Card")
        .Track(AnimatedProperty::Opacity, {{0.0f, 0.0f}, {0.2f, 1.0f}});
    // Ticks at 1, 2, 3 and 4 seconds. The last comes 0.2 s before the state ends, so a change in
    // the number of ticks needs a matching length.
    for (int s = 1; s <= 4; ++s) {
        show.Event(static_cast<float>(s), [counter] { counter->CounterFunction(); });
    }
    ticks->AddState(std::move(show));
}

// The panel for a finished level: three stars, the coins earned, and the ways on from there.
void BuildComplete(GamePlay* g, Transform* canvas) {
    Transform* card = nullptr;
    g->CompletePanel = Modal("CompletePanel", canvas, {980.0f, 720.0f}, theme::kPrimary,
                             "LEVEL COMPLETE", "", card);
    theme::Icon(card, IconKind::Star, {0.5f, 1.0f}, {90.0f, 90.0f}, {-150.0f, -190.0f},
                theme::kGold);
    theme::Icon(card, IconKind::Star, {0.5f, 1.0f}, {120.0f, 120.0f}, {0.0f, -170.0f},
                theme::kGold);
    theme::Icon(card, IconKind::Star, {0.5f, 1.0f}, {90.0f, 90.0f}, {150.0f, -190.0f},
                theme::kGold);
    // _TextMore stores this row and not the text, so the coin and the amount show and move
    // together. The amount is the child called "Coins", whose "0" stands until it is set.
    GameObject* reward = GameObject::Create("_TextMore", card);
    reward->AddComponent<RectTransform>()->Place({0.5f, 1.0f}, {600.0f, 110.0f}, {0.0f, -300.0f});
    // The coin, then the amount a little clear of it.
    theme::Icon(reward->transform(), IconKind::Coin, {0.0f, 0.5f}, {90.0f, 90.0f}, {120.0f, 0.0f},
                theme::kGold);
    Text* coins = Label("Coins", reward->transform(), "0", 80.0f, {0.5f, 0.5f}, {400.0f, 110.0f},
                        {150.0f, 0.0f}, TextAnchor::MiddleLeft, theme::kGold);
    coins->fontStyle = FontStyle::Bold;
    g->_TextMore = reward;
    Action(g, card, "Next", "NEXT LEVEL", IconKind::Play, ButtonStyle::Primary, {880.0f, 120.0f},
           {0.0f, 190.0f}, &GamePlay::Next);
    Action(g, card, "Restart", "REPLAY", IconKind::Restart, ButtonStyle::Secondary, kHalf,
           {-225.0f, 50.0f}, &GamePlay::Restart);
    Action(g, card, "MainMenu", "MENU", IconKind::Home, ButtonStyle::Secondary, kHalf,
           {225.0f, 50.0f}, &GamePlay::MainMenu);
}

// Builds two panels, one for finishing a whole mode and one for skipping a level. The same `card`
// variable serves both in turn.
void BuildCongrats(GamePlay* g, Transform* canvas) {
    Transform* card = nullptr;
    g->CompleteCongratesPanel =
        Modal("CompleteCongratesPanel", canvas, {1000.0f, 640.0f}, theme::kGold, "CONGRATULATIONS!",
              "Every level of this mode is done.\nHere is a bonus.", card);
    // The amount stands twice, in the caption and in the call, and the two must be changed
    // together. The listener is written out because the method takes an argument.
    ActionButton("Collect", card, "COLLECT 500", IconKind::Coin, ButtonStyle::Reward, {0.5f, 0.0f},
                 {700.0f, 130.0f}, {0.0f, 70.0f}, [g] {
                     g->ButtonSoundClick();
                     g->RateUsFtn(500);
                 });

    // From here `card` is the second panel's card, so anything for the first has to be added above
    // this call.
    g->SkipCongratesPanel = Modal("SkipCongratesPanel", canvas, {900.0f, 600.0f}, theme::kGold,
                                  "LEVEL SKIPPED", "The next level is open for you.", card);
    Action(g, card, "Continue", "CONTINUE", IconKind::Play, ButtonStyle::Primary, kWide,
           {0.0f, 70.0f}, &GamePlay::SkipLevel);
}

// The signal check's message: a banner at the top that hides itself after two seconds.
void BuildSignalMessage(GamePlay* g, Transform* canvas) {
    // A plain box and not a modal card: it has no buttons and is meant to be read while driving
    // on.
    Image* box = theme::Box("XP_Panel", canvas, {0.5f, 1.0f}, {720.0f, 190.0f}, {0.0f, -330.0f},
                            theme::kCard);
    GameObject* panel = box->gameObject();
    g->XP_val = Label("XP_val", panel->transform(), "", 52.0f, {0.5f, 0.5f}, {680.0f, 170.0f},
                      Vector2(0.0f));
    g->XP_val->fontStyle = FontStyle::Bold;
    // Made first so that the event can capture it. The text fades in by 0.15 s, holds until 1.7 s
    // and is at opacity 0 at 2 s, when the event switches the banner off.
    auto* hide = panel->AddComponent<Disable_XP>();
    auto* animator = panel->AddComponent<Animator>();
    AnimatorState show{"Show", 2.0f};
    show.Track(AnimatedProperty::Opacity, {{0.0f, 0.0f}, {0.15f, 1.0f}, {1.7f, 1.0f}, {2.0f, 0.0f}})
        .Event(2.0f, [hide] { hide->Disable(); });
    animator->AddState(std::move(show));
    animator->defaultState = "Show";
    panel->SetActive(false);
    g->XP_Panel = panel;
}

// Covers the whole canvas while a scene loads: a bus in two layers, a caption and a progress bar.
void BuildLoading(GamePlay* g, Transform* canvas) {
    GameObject* panel = GameObject::Create("Loading", canvas);
    panel->AddComponent<RectTransform>()->Stretch();
    auto* back = panel->AddComponent<Image>();
    back->sprite = Sprites::VerticalGradient();
    back->color = {0.1f, 0.16f, 0.26f, 1.0f};
    // The backdrop takes the touches, so nothing underneath can be pressed during loading.
    back->raycastTarget = true;
    Transform* t = panel->transform();
    GameObject* bus = GameObject::Create("Bus", t);
    bus->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {720.0f, 260.0f}, {0.0f, 90.0f});
    auto* body = bus->AddComponent<Image>();
    body->sprite = GameSprites::BusSilhouette();
    body->color = theme::kGold;
    body->preserveAspect = true;
    // Laid over the silhouette at the same size. Both keep their aspect, so the two pictures stay
    // aligned, while only the silhouette is tinted gold.
    GameObject* details = GameObject::Create("Details", bus->transform());
    details->AddComponent<RectTransform>()->Stretch();
    auto* detail = details->AddComponent<Image>();
    detail->sprite = GameSprites::BusDetails();
    detail->preserveAspect = true;
    Label("Caption", t, "LOADING", 60.0f, {0.5f, 0.5f}, {800.0f, 90.0f}, {0.0f, -110.0f});
    theme::Box("Track", t, {0.5f, 0.5f}, {820.0f, 36.0f}, {0.0f, -200.0f}, theme::kHud);
    // At 800 by 20 inside a track of 820 by 36, the bar leaves a margin of 10 at the ends and 8
    // above and below.
    Image* fill =
        theme::Box("Fill", t, {0.5f, 0.5f}, {800.0f, 20.0f}, {0.0f, -200.0f}, theme::kPrimary);
    // Replaces the look that the box helper gave it. A horizontally filled image uncovers more of
    // itself as progress grows, and is not stretched.
    fill->sprite = Sprites::White();
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    // Receives the bar's image through `fillbar`, which is how progress reaches the screen.
    auto* bar = panel->AddComponent<loadingScreen>();
    bar->fillbar = fill;
    panel->SetActive(false);
    g->Loading = panel;
}

// One choice of the first-play panel: a card with a picture of the control set above its
// name. `picture` draws the picture into the card's top.
Button* ChoiceCard(Transform* card, const char* name, const char* caption, ButtonStyle style,
                   float x, const std::function<void(Transform*)>& picture) {
    // Uses an ordinary button for its press handling and style, with no caption of its own. The
    // click listener is left to the caller.
    Button* b = ActionButton(name, card, "", IconKind::Check, style, {0.5f, 0.0f}, {360.0f, 280.0f},
                             {x, 90.0f}, {});
    Transform* t = b->transform();
    // The plain button's own icon and caption make way for the picture and the name.
    t->GetChild(0)->gameObject()->SetActive(false);
    GameObject* art = GameObject::Create("Picture", t);
    art->AddComponent<RectTransform>()->Place({0.5f, 1.0f}, {300.0f, 170.0f}, {0.0f, -20.0f});
    // Called once, right here, to draw into the frame. The function is not kept.
    picture(art->transform());
    Label("Name", t, caption, theme::kButtonText, {0.5f, 0.0f}, {340.0f, 80.0f}, {0.0f, 15.0f})
        ->fontStyle = FontStyle::Bold;
    return b;
}

// Offers three sets of controls, each drawn by a small function that fills the picture frame it is
// given.
void BuildControlChoice(GamePlay* g, Transform* canvas) {
    Transform* card = nullptr;
    GameObject* panel =
        Modal("SelectControllerPanel", canvas, {1300.0f, 680.0f}, theme::kInfo,
              "CHOOSE YOUR CONTROLS", "Change them any time at the top left.", card);
    const auto arrows = [](Transform* p) {
        theme::Icon(p, IconKind::ArrowLeft, {0.5f, 0.5f}, {110.0f, 110.0f}, {-70.0f, 0.0f},
                    theme::kText);
        theme::Icon(p, IconKind::ArrowRight, {0.5f, 0.5f}, {110.0f, 110.0f}, {70.0f, 0.0f},
                    theme::kText);
    };
    const auto wheel = [](Transform* p) {
        GameObject* o = GameObject::Create("Wheel", p);
        o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {150.0f, 150.0f}, Vector2(0.0f));
        auto* image = o->AddComponent<Image>();
        image->sprite = GameSprites::SteeringWheel();
        image->raycastTarget = false;
    };
    // The screen is a child of the phone, so the tilt of 18 degrees turns both.
    const auto tilt = [](Transform* p) {
        // A phone held sideways, leaning into a turn.
        Image* phone =
            theme::Box("Phone", p, {0.5f, 0.5f}, {200.0f, 110.0f}, Vector2(0.0f), theme::kText);
        phone->transform()->SetLocalEulerAngles({0.0f, 0.0f, 18.0f});
        theme::Box("Screen", phone->transform(), {0.5f, 0.5f}, {170.0f, 84.0f}, Vector2(0.0f),
                   theme::kInfo);
    };
    // The position in this list is the number passed to ChangeControls: 0 for the buttons, 1 for
    // the wheel, 2 for tilt. Reordering the cards would therefore change what each one selects.
    const struct {
        const char* name;
        const char* caption;
        std::function<void(Transform*)> picture;
    } choices[] = {
        {"Paddle", "BUTTONS", arrows}, {"Steering", "WHEEL", wheel}, {"Tilt", "TILT", tilt}};
    for (int i = 0; i < 3; ++i) {
        // The cards are centred at -400, 0 and 400. Being 360 wide they leave gaps of 40 and stay
        // within the 1300 of the panel. The first is highlighted as the suggested choice.
        Button* b = ChoiceCard(card, choices[i].name, choices[i].caption,
                               i == 0 ? ButtonStyle::Primary : ButtonStyle::Secondary,
                               -400.0f + i * 400.0f, choices[i].picture);
        // Everything is captured by value: each button needs its own `i`, and the loop variable
        // and the local `panel` no longer exist when it is pressed.
        b->onClick.AddListener([g, panel, i] {
            g->ButtonSoundClick();
            g->ChangeControls(i);
            panel->SetActive(false);
        });
    }
    g->SelectControllerPanel = panel;
}

// The settings over the paused level, and keyboard and gamepad moves on every panel. Esc is the
// level controller's: it closes the settings, resumes from the pause panel and pauses a drive.
void BuildLevelSettings(GamePlay* g, GameObject* canvasObject) {
    Transform* canvas = canvasObject->transform();
    // The settings panel gets two callbacks, one for the click sound and one for closing, so it
    // needs no knowledge of GamePlay.
    SettingsMenu* settings = BuildSettingsPanel(
        canvas, [g] { g->ButtonSoundClick(); }, [g] { g->CloseSettings(); });
    // Takes the same scheme number as the first-play cards, so both ways of choosing end in the
    // same call.
    settings->chooseScheme = [g](int index) { g->ChangeControls(index); };
    g->Settings_Panel = settings->gameObject();
    auto* nav = canvasObject->AddComponent<MenuNavigation>();
    // The pointers are copied here, so all these panels must already be built; one made later
    // would be entered as null. The loading screen and the signal message have no buttons and are
    // left out.
    for (GameObject* panel :
         {g->Pause_Panel, g->Settings_Panel, g->Fail_Panel, g->RevivePanel, g->CompletePanel,
          g->CompleteCongratesPanel, g->SkipCongratesPanel, g->SelectControllerPanel}) {
        nav->layers.push_back({panel, nullptr});
    }
    // Created on the same canvas after the panels it has to mark.
    nav->focusRing = BuildFocusRing(canvas);
    // Clear of the HUD: under the crash counter, where no level puts anything.
    BuildFrameRateReadout(canvas, {0.0f, 1.0f}, {40.0f, -420.0f});
}

}  // namespace

// Needs a GamePlay object whose panel fields may still be empty, and fills them. The canvas is
// separate from the driving one, so the panels do not depend on whether the HUD is shown.
void BuildLevelPanels(GamePlay* g) {
    GameObject* canvasObject = GameObject::Create("PanelsCanvas");
    canvasObject->AddComponent<RectTransform>();
    // Canvases with a higher sorting order are drawn over those with a lower one, which keeps the
    // panels in front of any canvas below 10.
    canvasObject->AddComponent<Canvas>()->sortingOrder = 10;
    Transform* canvas = canvasObject->transform();
    BuildPause(g, canvas);
    BuildFail(g, canvas);
    BuildRevive(g, canvas);
    BuildComplete(g, canvas);
    BuildCongrats(g, canvas);
    BuildSignalMessage(g, canvas);
    BuildLoading(g, canvas);
    BuildControlChoice(g, canvas);
    // Must stay last, because it reads the panel pointers that the calls above have stored.
    BuildLevelSettings(g, canvasObject);
}

}  // namespace kerbside
