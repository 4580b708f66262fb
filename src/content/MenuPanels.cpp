/*
 * Builds the menu scene's panels, dialogs and top bar in code, one Build function each, on the
 * canvas held in MenuBuild. Builders store what they made in UI_Manager, MenuScreens, GarageView
 * or the navigation, and their buttons play a click sound and then call the menu or switch panels.
 * The handlers read those panel pointers when clicked, so the panels may be built in another
 * order, but must exist before the first click that needs them. Panels that can be left add a
 * layer to the navigation, pairing the panel with its way out. Animator tracks find their targets
 * by node name.
 */
#include "content/MenuPanels.h"

#include <string>

#include "content/BusData.h"
#include "content/GameSprites.h"
#include "content/MenuIcons.h"
#include "content/StartupLook.h"
#include "content/UiTheme.h"
#include "core/loadingScreen.h"
#include "menu/AnimationCompleted.h"
#include "menu/AttributesCtri.h"
#include "menu/GarageView.h"
#include "menu/MenuNavigation.h"
#include "menu/MenuScreens.h"
#include "menu/NativeShare.h"
#include "menu/Toast.h"
#include "menu/UI_Manager.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"

namespace kerbside {
namespace {

using ui::ButtonLook;

constexpr float kBackSize = 110.0f;

GameObject* PanelRoot(const char* name, Transform* canvas) {
    return ui::Stretched(name, canvas)->gameObject();
}

Text* Title(Transform* parent, const std::string& text, float y, float size = theme::kHeadingSize) {
    // The node's name is fixed as "Title", which the main menu's intro uses to find it. y counts
    // from the top edge, so callers pass it negative.
    RectTransform* rt = ui::Node("Title", parent, {0.5f, 1.0f}, {1400.0f, size * 1.5f}, {0, y});
    Text* label = ui::Label(rt->transform(), text, size);
    label->effect = TextEffect::Outline;
    label->effectColor = theme::kInk;
    label->effectDistance = Vector2(4.0f, -4.0f);
    return label;
}

ButtonLook Look(const Vector4& color, std::shared_ptr<Sprite> icon = nullptr, bool round = false) {
    ButtonLook look;
    look.color = color;
    look.icon = std::move(icon);
    look.round = round;
    return look;
}

// A round back button in the top-left corner.
Button* BackButton(Transform* parent, MenuBuild& m, std::function<void()> back) {
    Button* b =
        ui::MakeButton("Back", parent, {0.0f, 1.0f}, Vector2(kBackSize), {40.0f, -40.0f}, "",
                       Look(theme::kInfo, GameSprites::Icon(IconKind::ArrowLeft), true));
    // The click comes after building is over, so the handler keeps the menu pointer and not a
    // reference to m.
    UI_Manager* menu = m.ui;
    ui::OnClick(b, [menu, back] {
        menu->ButtonClickSound();
        back();
    });
    return b;
}

void Clicks(Button* b, UI_Manager* menu, std::function<void()> action) {
    ui::OnClick(b, [menu, action = std::move(action)] {
        // The sound comes first, since the action may hide the panel or leave the scene.
        menu->ButtonClickSound();
        action();
    });
}

Animator* PanelAnimator(GameObject* panel) {
    auto* animator = panel->AddComponent<Animator>();
    // Unscaled time lets the panels move even with the game's time scale at 0.
    animator->useUnscaledTime = true;
    return animator;
}

// Keys that rise into place from `drop` units below, starting at `delay`.
std::vector<Keyframe> Rise(float base, float drop, float delay, float length) {
    // Rise(120, 320, 0.1, 0.45) waits at -200 until 0.1, passes its goal to reach 134 at 0.46 and
    // settles on 120 at 0.55. A negative drop starts above the goal instead and still has 14 to
    // fall at the third key. base has to equal the node's laid-out position, as that is where it
    // ends.
    return {{0.0f, base - drop},
            {delay, base - drop},
            {delay + length * 0.8f, base + 14.0f},
            {delay + length, base}};
}

std::vector<Keyframe> FadeIn(float delay, float length) {
    return {{0.0f, 0.0f}, {delay, 0.0f}, {delay + length, 1.0f}};
}

std::vector<Keyframe> Pop(float delay, float length) {
    // The wait is at 0.6 of full size, not hidden. Callers give the same keys to ScaleX and ScaleY
    // to keep the shape in proportion.
    return {{0.0f, 0.6f}, {delay, 0.6f}, {delay + length * 0.7f, 1.08f}, {delay + length, 1.0f}};
}

}  // namespace

// The one full-screen panel that is not switched off at the end of its builder, so it is the
// screen showing once the menu is built.
void BuildMainMenuPanel(MenuBuild& m) {
    GameObject* panel = PanelRoot("MainMenuPanel", m.canvas);
    m.ui->MainMenuPanel = panel;
    Transform* p = panel->transform();
    UI_Manager* menu = m.ui;

    Text* title = Title(p, "KERBSIDE", -120.0f, theme::kLogoSize);
    title->effectDistance = Vector2(7.0f, -7.0f);
    RectTransform* tag = ui::Node("Tagline", p, {0.5f, 1.0f}, {1200.0f, 70.0f}, {0, -300});
    ui::Label(tag->transform(), "City Bus Driving", theme::kBodySize, theme::kAccent);

    Button* play = ui::MakeButton("PlayButton", p, {0.5f, 0.0f}, {560.0f, 170.0f}, {0.0f, 130.0f},
                                  "PLAY", Look(theme::kGo, GameSprites::Icon(IconKind::Play)));
    ui::CaptionOf(play)->fontSize = 72.0f;
    // The garage panel and exit dialog may not be built yet, so the handlers keep this pointer and
    // look the panels up at the click.
    MenuScreens* build = m.screens;
    Clicks(play, menu, [menu, build] {
        menu->menuplaybtn();
        menu->MainMenuPanel->SetActive(false);
        build->GaragePanel->SetActive(true);
        menu->ToggleGarageFX(true);
    });

    Button* exit =
        ui::MakeButton("ExitButton", p, {0.0f, 1.0f}, Vector2(kBackSize), {40.0f, -40.0f}, "",
                       Look(theme::kDanger, MenuIconSprite(MenuIcon::Power), true));
    Clicks(exit, menu, [menu, build] {
        menu->exitbtn();
        build->ExitDialog->SetActive(true);
    });

    // Web pages and sharing, down the right edge under the sound switch.
    struct Side {
        const char* name;
        std::shared_ptr<Sprite> icon;
        Vector4 color;
        // A function object, as the rows call different objects: three use the menu, the last one
        // the share object.
        std::function<void()> action;
    };
    NativeShare* share = m.share;
    const Side side[] = {
        {"PrivacyButton", MenuIconSprite(MenuIcon::Shield), theme::kInfo,
         [menu] { menu->PrivacyPolicy(); }},
        {"RateButton", GameSprites::Icon(IconKind::Star), theme::kAccent,
         [menu] { menu->RateUs(); }},
        {"MoreButton", MenuIconSprite(MenuIcon::Cart), theme::kInfo, [menu] { menu->More(); }},
        {"ShareButton", MenuIconSprite(MenuIcon::Share), theme::kGo, [share] { share->Share(); }},
    };
    float y = -190.0f;
    for (const Side& s : side) {
        Button* b = ui::MakeButton(s.name, p, {1.0f, 1.0f}, Vector2(kBackSize), {-40.0f, y}, "",
                                   Look(s.color, s.icon, true));
        // Clicks takes its own copy of the action, so the local table may end with this function.
        Clicks(b, menu, s.action);
        y -= 140.0f;
    }

    Animator* anim = PanelAnimator(panel);
    AnimatorState intro;
    intro.name = "Intro";
    intro.length = 0.9f;
    // The -120 repeats the title's y above; change both together or the title ends away from its
    // place. The drop of -260 makes it start at 140, above the edge.
    intro.Track(AnimatedProperty::PositionY, Rise(-120.0f, -260.0f, 0.0f, 0.5f), "Title");
    intro.Track(AnimatedProperty::Opacity, FadeIn(0.0f, 0.4f), "Title");
    intro.Track(AnimatedProperty::Opacity, FadeIn(0.25f, 0.4f), "Tagline");
    intro.Track(AnimatedProperty::ScaleX, Pop(0.35f, 0.45f), "PlayButton");
    intro.Track(AnimatedProperty::ScaleY, Pop(0.35f, 0.45f), "PlayButton");
    anim->AddState(intro);
    anim->defaultState = "Intro";

    // The main menu has no panel behind it, so its way out is the exit dialog.
    m.nav->layers.push_back({panel, [build] { build->ExitDialog->SetActive(true); }});
}

// Fills two receivers: UI_Manager gets the buttons, price label and colour offer, GarageView one
// entry per bus with its statistics, name and paint colours. The entries follow the order of
// buses, so an index into one list fits the other. With no buses the panel is still built but has
// no entries.
void BuildGaragePanel(MenuBuild& m, const std::vector<BusDesign>& buses) {
    GameObject* panel = PanelRoot("GaragePanel", m.canvas);
    m.screens->GaragePanel = panel;
    Transform* p = panel->transform();
    UI_Manager* menu = m.ui;
    GarageView* view = m.garageView;
    MenuScreens* build = m.screens;

    RectTransform* nameNode =
        ui::Node("BusName", p, {0.5f, 1.0f}, {1000.0f, 110.0f}, {0.0f, -50.0f});
    view->busName = ui::Label(nameNode->transform(), "", theme::kHeadingSize);
    view->busName->effect = TextEffect::Outline;
    view->busName->effectColor = theme::kInk;
    view->busName->effectDistance = Vector2(4.0f, -4.0f);

    // Shared by the back button, DRIVE and the navigation layer, so each of these ways out also
    // turns the garage effects off. The target is passed at the click, when its pointer has been
    // set.
    auto leaveGarage = [menu, build](GameObject* to) {
        build->GaragePanel->SetActive(false);
        to->SetActive(true);
        menu->ToggleGarageFX(false);
    };
    BackButton(p, m, [menu, leaveGarage] { leaveGarage(menu->MainMenuPanel); });

    // The statistics card ends at 540 from the left, so this button starts at 600; its partner on
    // the right needs no such room.
    menu->G_Previous =
        ui::MakeButton("G_Previous", p, {0.0f, 0.5f}, Vector2(140.0f), {600.0f, 40.0f}, "",
                       Look(theme::kAccent, GameSprites::Icon(IconKind::ArrowLeft), true));
    Clicks(menu->G_Previous, menu, [menu] { menu->PreviousCar(); });
    menu->G_Next =
        ui::MakeButton("G_Next", p, {1.0f, 0.5f}, Vector2(140.0f), {-60.0f, 40.0f}, "",
                       Look(theme::kAccent, GameSprites::Icon(IconKind::ArrowRight), true));
    Clicks(menu->G_Next, menu, [menu] { menu->NextCar(); });

    // Statistics: one display per bus, shown with its bus.
    RectTransform* stats =
        ui::Node("StatsCard", p, {0.0f, 1.0f}, {500.0f, 400.0f}, {40.0f, -180.0f});
    ui::Card(stats, theme::kNight);
    RectTransform* statsTitle =
        ui::Node("StatsTitle", stats->transform(), {0.5f, 1.0f}, {440.0f, 70.0f}, {0, -20});
    ui::Label(statsTitle->transform(), "STATS", theme::kBodySize, theme::kAccent);
    const char* names[] = {"Speed", "Grip", "Nitro", "Handling"};
    for (std::size_t b = 0; b < buses.size(); ++b) {
        // The displays lie on top of each other in one card, so each is switched off below and
        // only one should be on at a time.
        RectTransform* display = ui::Stretched("Stats_" + std::to_string(b), stats->transform());
        auto* attributes = display->gameObject()->AddComponent<AttributesCtri>();
        // Same order as names and as the bar indices below: speed, grip, nitro, handling. Change
        // one list and the others must follow.
        const float shown[] = {buses[b].garage.speed, buses[b].garage.grip, buses[b].garage.nitro,
                               buses[b].garage.handling};
        Image* bars[4] = {};
        for (int i = 0; i < 4; ++i) {
            const float y = -110.0f - i * 70.0f;
            RectTransform* label = ui::Node(std::string(names[i]) + "Label", display->transform(),
                                            {0.0f, 1.0f}, {160.0f, 50.0f}, {30.0f, y});
            ui::Label(label->transform(), names[i], theme::kSmallSize, theme::kWhite,
                      TextAnchor::MiddleLeft, false);
            RectTransform* track = ui::Node(std::string(names[i]) + "Track", display->transform(),
                                            {0.0f, 1.0f}, {270.0f, 30.0f}, {200.0f, y - 10.0f});
            ui::AddImage(track, Sprites::RoundedPanel(15), Vector4(1, 1, 1, 0.14f), true);
            // An inset of 4 leaves a bar 22 high, and the radius of 11 gives it round ends, like
            // the track's 15 for a height of 30.
            RectTransform* fill = ui::Stretched("Fill", track->transform(), 4.0f);
            Image* bar = ui::AddImage(fill, Sprites::RoundedPanel(11),
                                      i == 2 ? theme::kChosen : theme::kAccent, true);
            bar->type = ImageType::Filled;
            bar->fillMethod = FillMethod::Horizontal;
            bars[i] = bar;
        }
        attributes->Speed = bars[0];
        attributes->Grip = bars[1];
        attributes->Nitro = bars[2];
        attributes->Handling = bars[3];
        attributes->speedToShow = shown[0];
        attributes->GripToShow = shown[1];
        attributes->NitroToShow = shown[2];
        attributes->HandlingToShow = shown[3];
        display->gameObject()->SetActive(false);
        GarageView::Entry entry;
        entry.stats = display->gameObject();
        entry.name = buses[b].name;
        for (const BusPaint& paint : buses[b].paints) {
            entry.paints.push_back(paint.base);
        }
        view->buses.push_back(entry);
    }

    // Paints, bottom left, with an advert badge on each colour still to unlock.
    RectTransform* paints = ui::Node("Paints", p, {0.0f, 0.0f}, {660.0f, 170.0f}, {40.0f, 120.0f});
    ui::Card(paints, theme::kNight);
    for (int k = 0; k < kPaintsPerBus; ++k) {
        // Swatches of 100 every 124: the fifth ends at 626, the last that fits the 660 card, so
        // more than five paints need a wider one.
        Button* swatch = ui::MakeButton("Color_" + std::to_string(k), paints->transform(),
                                        {0.0f, 0.5f}, Vector2(100.0f), {30.0f + k * 124.0f, 0.0f},
                                        "", Look(theme::kWhite, {}, true));
        Clicks(swatch, menu, [menu, view, k] {
            // The menu handles the choice first, then the view marks the swatch; k is the paint's
            // index within the bus.
            menu->ChooseBusColor(k);
            view->MarkChosen(k);
        });
        // The cast is unchecked, so the button's target graphic has to be an Image.
        view->swatches.push_back(static_cast<Image*>(swatch->targetGraphic));
        // The ring is a child that the round button must bring along; the result of Find is used
        // without a test. Rings and swatches share the index k.
        view->chosenRings.push_back(swatch->transform()->Find("ChosenRing")->gameObject());
        // Paint 0 gets no badge, so ColorADImage is one behind the paints: the badge of paint 1 is
        // at index 0.
        if (k > 0) {
            RectTransform* badge = ui::Node("AdBadge", swatch->transform(), {1.0f, 1.0f},
                                            Vector2(54.0f), {12.0f, 12.0f});
            ui::AddImage(badge, Sprites::Circle(), theme::kDanger);
            RectTransform* icon = ui::Stretched("Icon", badge->transform(), 10.0f);
            ui::AddImage(icon, MenuIconSprite(MenuIcon::Video), theme::kWhite);
            menu->ColorADImage.push_back(badge->gameObject());
        }
    }

    // The colour offer, above the paints.
    RectTransform* offer =
        ui::Node("GetColorPanel", p, {0.0f, 0.0f}, {660.0f, 180.0f}, {40.0f, 320.0f});
    ui::Card(offer, theme::kPaper);
    RectTransform* offerText =
        ui::Node("Text", offer->transform(), {0.5f, 1.0f}, {600.0f, 70.0f}, {0, -14});
    ui::Label(offerText->transform(), "Unlock this paint for every bus", theme::kSmallSize,
              theme::kInk);
    Button* watch = ui::MakeButton("WatchForColor", offer->transform(), {0.5f, 0.0f},
                                   {420.0f, 84.0f}, {0.0f, 20.0f}, "Watch video",
                                   Look(theme::kDanger, MenuIconSprite(MenuIcon::Video)));
    ui::CaptionOf(watch)->fontSize = theme::kBodySize;
    Clicks(watch, menu, [menu] { menu->WatchAdForColorUnlock(); });
    menu->GetColorPanel = offer->gameObject();
    offer->gameObject()->SetActive(false);

    // Price, unlock and play, bottom right.
    RectTransform* price =
        ui::Node("BusPricePanel", p, {1.0f, 0.0f}, {420.0f, 96.0f}, {-520.0f, 300.0f});
    ui::Card(price, theme::kNight);
    RectTransform* coin =
        ui::Node("Coin", price->transform(), {0.0f, 0.5f}, Vector2(64.0f), {24.0f, 0.0f});
    ui::AddImage(coin, GameSprites::Icon(IconKind::Coin), theme::kCoin);
    RectTransform* priceText = ui::Stretched("Price", price->transform());
    priceText->SetAnchoredPosition({40.0f, 0.0f});
    menu->G_CarPriceText = ui::Label(priceText->transform(), "", theme::kButtonSize, theme::kCoin);
    menu->BusPricePanel = price->gameObject();
    // Just bought, the panel stays up without a price: it says so.
    RectTransform* owned = ui::Stretched("Owned", price->transform());
    ui::Label(owned->transform(), "OWNED", theme::kButtonSize, theme::kGo);
    // The menu and the view hold the same label. The view also gets the coin and the note, as
    // price and OWNED fill the same space and only one of them should show.
    view->priceText = menu->G_CarPriceText;
    view->priceCoin = coin->gameObject();
    view->ownedNote = owned->gameObject();
    owned->gameObject()->SetActive(false);

    // This column starts 520 from the right: the buttons beside it begin at 60 and are 420 wide,
    // so 40 stays free between the two.
    menu->G_UnlockBtn =
        ui::MakeButton("G_UnlockBtn", p, {1.0f, 0.0f}, {420.0f, 150.0f}, {-520.0f, 120.0f},
                       "UNLOCK", Look(theme::kAccent, GameSprites::Icon(IconKind::Lock)));
    Clicks(menu->G_UnlockBtn, menu, [menu] { menu->UnlockCar(); });
    // The second choice reads smaller than DRIVE, and its longer caption clears the icon.
    ButtonLook testLook = Look(theme::kInfo, GameSprites::Icon(IconKind::Play));
    testLook.textSize = theme::kButtonSize * 0.85f;
    Button* testDrive = ui::MakeButton("G_TestDriveBtn", p, {1.0f, 0.0f}, {420.0f, 120.0f},
                                       {-60.0f, 300.0f}, "TEST DRIVE", testLook);
    Clicks(testDrive, menu, [menu] { menu->TestDrive(); });
    menu->G_Play_btn =
        ui::MakeButton("G_Play_btn", p, {1.0f, 0.0f}, {420.0f, 150.0f}, {-60.0f, 120.0f}, "DRIVE",
                       Look(theme::kGo, GameSprites::Icon(IconKind::Play)));
    Clicks(menu->G_Play_btn, menu, [menu, leaveGarage] { leaveGarage(menu->ModeSelectionPanel); });

    Animator* anim = PanelAnimator(panel);
    AnimatorState intro;
    intro.name = "Intro";
    intro.length = 0.6f;
    // The card is 500 wide, so at -560 it is wholly off the left edge. The last keys here and
    // below, 40, 120 and -60, repeat the laid-out positions and must change with them.
    intro.Track(AnimatedProperty::PositionX, {{0.0f, -560.0f}, {0.45f, 40.0f}}, "StatsCard");
    intro.Track(AnimatedProperty::PositionY, Rise(120.0f, 320.0f, 0.1f, 0.45f), "Paints");
    intro.Track(AnimatedProperty::PositionX, {{0.0f, 400.0f}, {0.15f, 400.0f}, {0.55f, -60.0f}},
                "G_Play_btn");
    intro.Track(AnimatedProperty::Opacity, FadeIn(0.0f, 0.35f), "BusName");
    anim->AddState(intro);
    anim->defaultState = "Intro";
    panel->SetActive(false);

    m.nav->layers.push_back({panel, [menu, leaveGarage] { leaveGarage(menu->MainMenuPanel); }});
}

// Offers the four modes as cards. A card's click passes its index to Initialize; the states added
// at the end, one per mode, show the choice being made, and their last event calls back through
// the hooks.
void BuildModeSelectionPanel(MenuBuild& m) {
    GameObject* panel = PanelRoot("ModeSelectionPanel", m.canvas);
    m.ui->ModeSelectionPanel = panel;
    Transform* p = panel->transform();
    UI_Manager* menu = m.ui;
    MenuScreens* build = m.screens;
    Title(p, "SELECT MODE", -150.0f);
    BackButton(p, m, [menu, build] {
        menu->ModeSelectionPanel->SetActive(false);
        build->GaragePanel->SetActive(true);
        menu->ToggleGarageFX(true);
    });

    // index is what Initialize receives, starting at 1. card names the button and is the target of
    // its tracks; animation names the state for that choice, so whatever plays it must use the
    // same text.
    struct Mode {
        int index;
        const char* card;
        const char* title;
        const char* blurb;
        MenuIcon icon;
        Vector4 color;
        const char* animation;
    };
    const Mode modes[] = {
        {1, "PickDropCard", "PICK & DROP", "Stop by stop against the clock", MenuIcon::PickDrop,
         theme::kAccent, "PickDrop"},
        {2, "ParkingCard", "PARKING", "Into the bay without a scratch", MenuIcon::Parking,
         theme::kInfo, "Parking"},
        {3, "FreeModeCard", "FREE DRIVE", "Any weather, the whole city", MenuIcon::FreeDrive,
         theme::kGo, "FreeMode"},
        {4, "LongRouteCard", "RACING", "Checkpoints add seconds", MenuIcon::Racing, theme::kDanger,
         "LongRoute"},
    };
    const float xs[] = {-690.0f, -230.0f, 230.0f, 690.0f};
    // Used for the layout and in the tracks, so the cards come to rest where they were placed.
    constexpr float kCardY = -30.0f;
    for (int i = 0; i < 4; ++i) {
        const Mode& mode = modes[i];
        Button* card = ui::MakeButton(mode.card, p, {0.5f, 0.5f}, {400.0f, 560.0f}, {xs[i], kCardY},
                                      "", Look(mode.color));
        RectTransform* icon =
            ui::Node("ModeIcon", card->transform(), {0.5f, 1.0f}, Vector2(220.0f), {0.0f, -50.0f});
        ui::AddImage(icon, MenuIconSprite(mode.icon), theme::kWhite);
        RectTransform* name =
            ui::Node("ModeTitle", card->transform(), {0.5f, 0.0f}, {380.0f, 80.0f}, {0.0f, 170.0f});
        ui::Label(name->transform(), mode.title, 52.0f);
        RectTransform* blurb =
            ui::Node("ModeBlurb", card->transform(), {0.5f, 0.0f}, {340.0f, 110.0f}, {0.0f, 50.0f});
        ui::Label(blurb->transform(), mode.blurb, theme::kSmallSize, theme::kWhite,
                  TextAnchor::MiddleCenter, false);
        // A copy, because modes ends with this function and the handler lives on.
        const int index = mode.index;
        Clicks(card, menu, [menu, index] { menu->Initialize(index); });
    }

    Animator* anim = PanelAnimator(panel);
    AnimationCompleted* hooks = m.hooks;
    AnimatorState intro;
    intro.name = "Intro";
    intro.length = 0.85f;
    for (int i = 0; i < 4; ++i) {
        // Cards start 0.08 apart, so the fourth lands at 0.24 + 0.45 = 0.69, inside the state's
        // 0.85 and just before the shuffle is stopped at 0.7.
        intro.Track(AnimatedProperty::PositionY, Rise(kCardY, 760.0f, i * 0.08f, 0.45f),
                    modes[i].card);
        intro.Track(AnimatedProperty::Opacity, FadeIn(i * 0.08f, 0.3f), modes[i].card);
        // One key holds the scale at 1. A choice leaves its card at 1.1, so without these two
        // tracks it could still be swollen when the panel opens again.
        intro.Track(AnimatedProperty::ScaleX, {{0.0f, 1.0f}}, modes[i].card);
        intro.Track(AnimatedProperty::ScaleY, {{0.0f, 1.0f}}, modes[i].card);
    }
    intro.Event(
        0.0f, [hooks] { hooks->PlayShuffleCard(); }, "PlayShuffleCard");
    intro.Event(
        0.7f, [hooks] { hooks->StopShuffleCard(); }, "StopShuffleCard");
    anim->AddState(intro);
    anim->defaultState = "Intro";
    // Choosing a mode: its card swells while the others drop away, then the next panel opens.
    for (int chosen = 0; chosen < 4; ++chosen) {
        AnimatorState s;
        s.name = modes[chosen].animation;
        s.length = 0.8f;
        for (int i = 0; i < 4; ++i) {
            if (i == chosen) {
                const std::vector<Keyframe> swell = {{0.0f, 1.0f}, {0.25f, 1.14f}, {0.8f, 1.1f}};
                s.Track(AnimatedProperty::ScaleX, swell, modes[i].card);
                s.Track(AnimatedProperty::ScaleY, swell, modes[i].card);
                s.Track(AnimatedProperty::PositionY, {{0.0f, kCardY}}, modes[i].card);
                // Fully visible until 0.6 and gone at 0.8, the moment the last event fires.
                s.Track(AnimatedProperty::Opacity, {{0.0f, 1.0f}, {0.6f, 1.0f}, {0.8f, 0.0f}},
                        modes[i].card);
            } else {
                // The nearest cards fall first: with card 0 chosen the delays are 0.05, 0.10 and
                // 0.15, and the last is down at 0.60. Each has faded out 0.05 before it reaches
                // the bottom.
                const float delay = 0.05f * std::abs(i - chosen);
                s.Track(AnimatedProperty::PositionY,
                        {{0.0f, kCardY}, {delay, kCardY}, {delay + 0.45f, kCardY - 900.0f}},
                        modes[i].card);
                s.Track(AnimatedProperty::Opacity, {{0.0f, 1.0f}, {delay + 0.4f, 0.0f}},
                        modes[i].card);
            }
        }
        s.Event(
            0.05f, [hooks] { hooks->PlayBlockClickSound(); }, "PlayBlockClickSound");
        // Set to the state's full length, so the next step waits until the cards are gone; change
        // both numbers together.
        s.Event(
            0.8f, [hooks] { hooks->CallMethod(); }, "CallMethod");
        anim->AddState(s);
    }
    panel->SetActive(false);
    m.nav->layers.push_back({panel, [menu, build] {
                                 menu->ModeSelectionPanel->SetActive(false);
                                 build->GaragePanel->SetActive(true);
                             }});
}

// Lays out 15 levels, each with its number, weather sign and lock. A button and its lock are
// separate children of a slot, so the lock can be hidden without touching the button. The locks
// are left switched on here.
void BuildLevelSelectionPanel(MenuBuild& m) {
    GameObject* panel = PanelRoot("LevelSelectionPanel", m.canvas);
    m.ui->LevelSelectionPanel = panel;
    Transform* p = panel->transform();
    UI_Manager* menu = m.ui;
    BackButton(p, m, [menu] { menu->Back_From_LevelS_To_ModeS(); });

    RectTransform* header = ui::Node("Header", p, {0.5f, 1.0f}, {700.0f, 130.0f}, {0, -50});
    RectTransform* badge =
        ui::Node("LevelS_mode", header->transform(), {0.0f, 0.5f}, Vector2(120.0f), {40, 0});
    menu->LevelS_mode = ui::AddImage(badge, nullptr, theme::kWhite);
    RectTransform* modeText = ui::Stretched("LevelS_mode_txt", header->transform());
    modeText->SetAnchoredPosition({80.0f, 0.0f});
    menu->LevelS_mode_txt = ui::Label(modeText->transform(), "", theme::kHeadingSize);
    menu->LevelS_mode_txt->effect = TextEffect::Outline;
    menu->LevelS_mode_txt->effectColor = theme::kInk;
    menu->LevelS_mode_txt->effectDistance = Vector2(4.0f, -4.0f);

    RectTransform* grid = ui::Node("Grid", p, {0.5f, 0.5f}, {1300.0f, 660.0f}, {0, -10});
    for (int i = 0; i < 15; ++i) {
        const int lvl = i + 1;
        // Five columns, three rows from the top. Level 8 has i 7, so row 1 and column 2, which
        // gives position 0, 0, the grid's middle; level 1 sits at -520, 225.
        const int row = i / 5, col = i % 5;
        RectTransform* slot =
            ui::Node("Level_" + std::to_string(lvl), grid->transform(), {0.5f, 0.5f},
                     {220.0f, 190.0f}, {(col - 2) * 260.0f, (1 - row) * 225.0f});
        Button* b = ui::MakeButton("LevelButton", slot->transform(), {0.5f, 0.5f}, {220.0f, 190.0f},
                                   Vector2(0.0f), std::to_string(lvl), Look(theme::kAccent));
        b->GetComponent<RectTransform>()->Stretch();
        Text* caption = ui::CaptionOf(b);
        caption->fontSize = 84.0f;
        caption->effect = TextEffect::Outline;
        caption->effectColor = Vector4(0.55f, 0.35f, 0.0f, 1.0f);
        // WeatherForLevel has to return 0, 1 or 2; the order matches the cards of the weather
        // panel.
        const MenuIcon weather[] = {MenuIcon::Sun, MenuIcon::Rain, MenuIcon::Snow};
        RectTransform* w =
            ui::Node("Weather", b->transform(), {1.0f, 0.0f}, Vector2(54.0f), {-14.0f, 14.0f});
        ui::AddImage(w, MenuIconSprite(weather[UI_Manager::WeatherForLevel(lvl)]),
                     Vector4(1, 1, 1, 0.85f));
        Clicks(b, menu, [menu, lvl] { menu->LoadLevelNo(lvl); });

        // The lock lies over the button and takes its touches.
        RectTransform* lock = ui::Stretched("Lock", slot->transform(), -2.0f);
        // The inset of -2 makes the veil stick out 2 past the slot on each side, so no edge of the
        // button shows.
        Image* veil = ui::AddImage(lock, Sprites::RoundedPanel(theme::kRadius),
                                   Vector4(0.1f, 0.13f, 0.18f, 0.95f), true);
        // Without this a tap would go through to the button and start a locked level.
        veil->raycastTarget = true;
        RectTransform* icon =
            ui::Node("LockIcon", lock->transform(), {0.5f, 0.5f}, Vector2(90.0f), Vector2(0.0f));
        ui::AddImage(icon, GameSprites::Icon(IconKind::Lock), theme::kMuted);
        // Pushed in level order: index 0 is the lock of level 1.
        menu->Level_Locks.push_back(lock->gameObject());
    }

    RectTransform* soon =
        ui::Node("LevelS_ComingSoon", p, {0.5f, 0.0f}, {760.0f, 80.0f}, {0.0f, 118.0f});
    ui::AddImage(soon, Sprites::RoundedPanel(40), theme::kNight, true);
    ui::Label(soon->transform(), "More levels coming soon!", theme::kSmallSize, theme::kAccent);
    menu->LevelS_ComingSoon = soon->gameObject();

    Animator* anim = PanelAnimator(panel);
    AnimationCompleted* hooks = m.hooks;
    AnimatorState intro;
    intro.name = "Intro";
    intro.length = 0.6f;
    intro.Track(AnimatedProperty::ScaleX, Pop(0.0f, 0.45f), "Grid");
    intro.Track(AnimatedProperty::ScaleY, Pop(0.0f, 0.45f), "Grid");
    intro.Track(AnimatedProperty::Opacity, FadeIn(0.0f, 0.3f), "Grid");
    // The negative drop brings the header down from 150, above the edge, to the -50 it was laid
    // out at.
    intro.Track(AnimatedProperty::PositionY, Rise(-50.0f, -200.0f, 0.0f, 0.4f), "Header");
    // Fires at the very end, after the grid has settled at 0.45 and the header at 0.4.
    intro.Event(
        0.6f, [hooks] { hooks->DisableNoTouch(); }, "DisableNoTouch");
    anim->AddState(intro);
    anim->defaultState = "Intro";
    panel->SetActive(false);
    m.nav->layers.push_back({panel, [menu] { menu->Back_From_LevelS_To_ModeS(); }});
}

void BuildWeatherSelectionPanel(MenuBuild& m) {
    GameObject* panel = PanelRoot("WeatherSelectionPanel", m.canvas);
    m.ui->WeatherSelectionPanel = panel;
    Transform* p = panel->transform();
    UI_Manager* menu = m.ui;
    // One function for the button and the navigation layer, so both ways back do the same.
    auto back = [menu] {
        menu->WeatherSelectionPanel->SetActive(false);
        menu->ModeSelectionPanel->SetActive(true);
    };
    Title(p, "CHOOSE THE WEATHER", -150.0f);
    BackButton(p, m, back);
    // The row number goes to LoadFreeRun: 0 is day, 1 night and rain, 2 snow. Moving a row changes
    // the number its card passes on.
    const struct {
        const char* name;
        const char* caption;
        MenuIcon icon;
        Vector4 color;
    } weathers[] = {
        {"Weather_Day", "DAY", MenuIcon::Sun, theme::kAccent},
        {"Weather_Night", "NIGHT & RAIN", MenuIcon::Rain, Vector4(0.2f, 0.3f, 0.62f, 1.0f)},
        {"Weather_Snow", "SNOW", MenuIcon::Snow, Vector4(0.45f, 0.72f, 0.9f, 1.0f)},
    };
    for (int k = 0; k < 3; ++k) {
        Button* card = ui::MakeButton(weathers[k].name, p, {0.5f, 0.5f}, {480.0f, 520.0f},
                                      {(k - 1) * 560.0f, -30.0f}, "", Look(weathers[k].color));
        RectTransform* icon =
            ui::Node("Icon", card->transform(), {0.5f, 1.0f}, Vector2(260.0f), {0.0f, -60.0f});
        ui::AddImage(icon, MenuIconSprite(weathers[k].icon), theme::kWhite);
        RectTransform* name =
            ui::Node("Name", card->transform(), {0.5f, 0.0f}, {440.0f, 90.0f}, {0.0f, 70.0f});
        ui::Label(name->transform(), weathers[k].caption, 56.0f);
        Clicks(card, menu, [menu, k] { menu->LoadFreeRun(k); });
    }
    Animator* anim = PanelAnimator(panel);
    AnimatorState intro;
    intro.name = "Intro";
    intro.length = 0.7f;
    for (int k = 0; k < 3; ++k) {
        // The -30 is the cards' own y; the third card starts at 0.16 and lands at 0.61, within the
        // state's 0.7.
        intro.Track(AnimatedProperty::PositionY, Rise(-30.0f, 700.0f, k * 0.08f, 0.45f),
                    weathers[k].name);
    }
    anim->AddState(intro);
    anim->defaultState = "Intro";
    panel->SetActive(false);
    m.nav->layers.push_back({panel, back});
}

// The bar is a sibling of the panels and adds no layer of its own; the navigation gets it as
// topBar. The builder also hands the menu its sprites for the sound switch and for three of the
// modes.
void BuildTopBar(MenuBuild& m) {
    RectTransform* bar = ui::Stretched("TopBar", m.canvas);
    m.nav->topBar = bar->gameObject();
    UI_Manager* menu = m.ui;
    // Starts at 180, as the round button in the corner takes 40 to 150.
    RectTransform* pill =
        ui::Node("CoinBalance", bar->transform(), {0.0f, 1.0f}, {420.0f, 100.0f}, {180.0f, -45.0f});
    ui::AddImage(pill, Sprites::RoundedPanel(50), theme::kNight, true);
    RectTransform* coin =
        ui::Node("Coin", pill->transform(), {0.0f, 0.5f}, Vector2(76.0f), {14.0f, 0.0f});
    ui::AddImage(coin, GameSprites::Icon(IconKind::Coin), theme::kCoin);
    RectTransform* amount = ui::Stretched("MM_Coins", pill->transform());
    amount->anchorMin = {0.0f, 0.0f};
    amount->SetAnchoredPosition({-10.0f, 0.0f});
    // 200 narrower than the pill of 420, and 10 left of its middle: the text runs from 90 to 310,
    // between the coin, which ends at 90, and the plus button, which starts at 328.
    amount->sizeDelta = {-200.0f, 0.0f};
    menu->MM_Coins = ui::Label(amount->transform(), "0", theme::kButtonSize, theme::kWhite);
    Button* more = ui::MakeButton("RewardsCoin", pill->transform(), {1.0f, 0.5f}, Vector2(84.0f),
                                  {-8.0f, 4.0f}, "+", Look(theme::kGo, {}, true));
    Clicks(more, menu, [menu] { menu->RewardsCoin(); });

    Button* sound = ui::MakeButton("SoundButton", bar->transform(), {1.0f, 1.0f},
                                   Vector2(kBackSize), {-40.0f, -40.0f}, "",
                                   Look(theme::kInfo, GameSprites::Icon(IconKind::SoundOn), true));
    // The menu gets the icon child, not the button's own image, to go with the two sprites kept
    // below. Find must succeed, as its result is not tested.
    menu->SoundImage = sound->transform()->Find("Icon")->gameObject()->GetComponent<Image>();
    menu->SoundOn = GameSprites::Icon(IconKind::SoundOn);
    menu->SoundOff = GameSprites::Icon(IconKind::SoundOff);
    Clicks(sound, menu, [menu] { menu->ToggleSound(); });
    // The same pictograms as on the mode cards, shared through the sprite cache. Racing goes by
    // the name LongRoute here.
    menu->PickDropSprite = MenuIconSprite(MenuIcon::PickDrop);
    menu->ParkingSprite = MenuIconSprite(MenuIcon::Parking);
    menu->LongRouteSprite = MenuIconSprite(MenuIcon::Racing);
}

namespace {

// A dialog: a veil over everything and a card in the middle.
RectTransform* Dialog(const char* name, Transform* canvas, const Vector2& size,
                      const std::string& heading, const std::string& body) {
    // The veil is the dialog's root, the card its direct child. Callers get the card to add
    // buttons and reach the veil through parent(), so no node may come between them.
    GameObject* veil = ui::Veil(name, canvas, theme::kDim);
    RectTransform* card = ui::Node("Card", veil->transform(), {0.5f, 0.5f}, size);
    ui::Card(card, theme::kPaper, 40);
    RectTransform* h = ui::Node("Heading", card->transform(), {0.5f, 1.0f},
                                {size.x - 80.0f, 100.0f}, {0.0f, -40.0f});
    ui::Label(h->transform(), heading, theme::kHeadingSize * 0.8f, theme::kInk);
    RectTransform* b = ui::Node("Body", card->transform(), {0.5f, 1.0f}, {size.x - 100.0f, 120.0f},
                                {0.0f, -150.0f});
    ui::Label(b->transform(), body, theme::kBodySize * 0.9f, theme::kInk, TextAnchor::MiddleCenter,
              false);
    veil->SetActive(false);
    return card;
}

}  // namespace

void BuildNoVideoNotice(MenuBuild& m) {
    RectTransform* card =
        Dialog("noVideo", m.canvas, {960.0f, 460.0f}, "No video right now",
               "There is no advert to watch at the moment. Please try again in a little while.");
    // Closing has to hide the veil; with only the card hidden it would go on covering the menu.
    GameObject* notice = card->transform()->parent()->gameObject();
    m.ui->noVideo = notice;
    Button* ok =
        ui::MakeButton("OK", card->transform(), {0.5f, 0.0f}, {320.0f, 110.0f}, {0.0f, 40.0f}, "OK",
                       Look(theme::kGo, GameSprites::Icon(IconKind::Check)));
    Clicks(ok, m.ui, [notice] { notice->SetActive(false); });
    m.nav->layers.push_back({notice, [notice] { notice->SetActive(false); }});
}

void BuildExitDialog(MenuBuild& m) {
    RectTransform* card = Dialog("ExitDialog", m.canvas, {960.0f, 460.0f}, "Leave Kerbside?",
                                 "Your buses, coins and levels are saved.");
    GameObject* dialog = card->transform()->parent()->gameObject();
    m.screens->ExitDialog = dialog;
    UI_Manager* menu = m.ui;
    Button* stay = ui::MakeButton("ExitNo", card->transform(), {0.5f, 0.0f}, {340.0f, 110.0f},
                                  {-200.0f, 40.0f}, "STAY", Look(theme::kGo));
    // Shared by STAY and the navigation layer: the menu is told first, then the dialog closes.
    auto no = [menu, dialog] {
        menu->exitno();
        dialog->SetActive(false);
    };
    Clicks(stay, menu, no);
    Button* leave = ui::MakeButton("ExitYes", card->transform(), {0.5f, 0.0f}, {340.0f, 110.0f},
                                   {200.0f, 40.0f}, "LEAVE", Look(theme::kDanger));
    Clicks(leave, menu, [menu] { menu->ApplicationQuit_Yes(); });
    m.nav->layers.push_back({dialog, no});
}

Toast* BuildToast(MenuBuild& m) {
    RectTransform* pill =
        ui::Node("Toast", m.canvas, {0.5f, 0.0f}, {1100.0f, 96.0f}, {0.0f, 330.0f});
    ui::AddImage(pill, Sprites::RoundedPanel(48), Vector4(0.05f, 0.08f, 0.12f, 0.9f), true);
    auto* group = pill->gameObject()->AddComponent<CanvasGroup>();
    // Invisible through alpha and not switched off, so the object stays active for the Toast
    // component. With raycasts off it lets touches through to whatever lies beneath.
    group->alpha = 0.0f;
    group->blocksRaycasts = false;
    auto* toast = pill->gameObject()->AddComponent<Toast>();
    toast->label = ui::Label(pill->transform(), "", theme::kBodySize, theme::kWhite);
    return toast;
}

void BuildLoadingPanel(MenuBuild& m) {
    GameObject* panel = ui::Veil("LoadingPanel", m.canvas, Vector4(0.06f, 0.12f, 0.2f, 1.0f));
    Transform* p = panel->transform();
    Title(p, "KERBSIDE", -200.0f, theme::kLogoSize);
    RectTransform* bus = ui::Node("Bus", p, {0.5f, 0.5f}, {700.0f, 272.0f}, {0.0f, 10.0f});
    ui::AddImage(bus, GameSprites::BusSilhouette(), theme::kAccent);
    // Two layers: the silhouette takes the accent colour, the details on top stay white, which a
    // single tinted image could not do.
    ui::AddImage(ui::Stretched("Details", bus->transform()), GameSprites::BusDetails(),
                 theme::kWhite);
    RectTransform* tip = ui::Node("Tip", p, {0.5f, 0.0f}, {1400.0f, 60.0f}, {0.0f, 60.0f});
    ui::Label(tip->transform(), "Tip: brake early - a full bus is heavy.", theme::kSmallSize,
              theme::kMuted, TextAnchor::MiddleCenter, false);
    // Bar and fill are made bare, not through ui::Node, so they get no position or size here; both
    // are handed to StyleLoadingBar below.
    GameObject* bar = GameObject::Create("LoadingBar", p);
    auto* fill = GameObject::Create("Fill", bar->transform())->AddComponent<Image>();
    bar->AddComponent<loadingScreen>()->fillbar = fill;
    StyleLoadingBar(bar, fill);
    m.ui->LoadingPanel = panel;
    panel->SetActive(false);
}

void BuildNoTouchPanel(MenuBuild& m) {
    // Alpha 0 keeps the veil unseen while it covers the canvas. It starts switched off, or it
    // would lie over the menu from the beginning.
    GameObject* veil = ui::Veil("NoTouchPanel", m.canvas, Vector4(0.0f));
    m.ui->NoTouchPanel = veil;
    veil->SetActive(false);
}

}  // namespace kerbside
