/*
 * Builds the object tree for adverts in code: three placements, a reminder notifier and a canvas
 * with a demo banner and a demo advert panel. CreateAdsManager makes the root, and the helpers
 * hang their parts below it. Pointers to those parts are stored in adsManager and DemoAdvert,
 * which is how they are reached later. The placements, the banner and the panel all start
 * inactive.
 */
#include "content/AdsPrefab.h"

#include "ads/DemoAdvert.h"
#include "ads/Notify.h"
#include "ads/adsManager.h"
#include "content/GameSprites.h"
#include "content/MenuIcons.h"
#include "content/MenuSettings.h"
#include "content/UiTheme.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/services/AdService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"

namespace kerbside {
namespace {

// The format is what sets the three placements apart; the returned unit goes into the matching
// field of the manager.
AdUnit* Placement(const char* name, Transform* parent, AdFormat format) {
    GameObject* o = GameObject::Create(name, parent);
    auto* unit = o->AddComponent<AdUnit>();
    unit->format = format;
    // Switched on when the advertising service reports that it is ready.
    o->SetActive(false);
    return unit;
}

// Lays out the card and leaves the headline, the countdown and the close caption in the view, so
// their text can be changed without searching the tree. The panel is switched off once it is
// complete.
void BuildAdvertPanel(DemoAdvert* view, Transform* canvas) {
    GameObject* panel = ui::Veil("DemoAdvert", canvas, Vector4(0.03f, 0.04f, 0.08f, 0.94f));
    view->advertPanel = panel;
    Transform* p = panel->transform();

    RectTransform* card = ui::Node("Card", p, {0.5f, 0.5f}, {1240.0f, 760.0f}, {0.0f, 10.0f});
    ui::Card(card, Vector4(0.14f, 0.2f, 0.32f, 1.0f), 40);

    RectTransform* tag =
        ui::Node("DemoTag", card->transform(), {0.0f, 1.0f}, {300.0f, 70.0f}, {40.0f, -40.0f});
    // With the pivot in the same corner as the anchor, the offset of 40 and -40 is the gap between
    // the two corners.
    tag->pivot = {0.0f, 1.0f};
    ui::AddImage(tag, Sprites::RoundedPanel(20), theme::kAccent, true);
    ui::Label(tag->transform(), "DEMO AD", theme::kSmallSize, theme::kInk);

    RectTransform* head =
        ui::Node("Headline", card->transform(), {0.5f, 1.0f}, {1100.0f, 110.0f}, {0.0f, -130.0f});
    view->headline = ui::Label(head->transform(), "DEMO ADVERT", theme::kHeadingSize);

    RectTransform* picture =
        ui::Node("Picture", card->transform(), {0.5f, 0.5f}, {560.0f, 220.0f}, {0.0f, 60.0f});
    ui::AddImage(picture, GameSprites::BusSilhouette(), theme::kAccent);
    // A second sprite stretched over the silhouette, so the details stay white while the body
    // takes the accent colour.
    RectTransform* details = ui::Stretched("Details", picture->transform());
    ui::AddImage(details, GameSprites::BusDetails(), theme::kWhite);

    RectTransform* note =
        ui::Node("Note", card->transform(), {0.5f, 0.0f}, {1100.0f, 90.0f}, {0.0f, 250.0f});
    Text* noteText = ui::Label(note->transform(),
                               "This is Kerbside's stand-in for adverts: nothing is loaded from "
                               "the internet and nobody is watching.",
                               theme::kSmallSize, Vector4(0.8f, 0.86f, 0.95f, 1.0f),
                               TextAnchor::MiddleCenter, false);
    noteText->wrap = true;

    RectTransform* count =
        ui::Node("Countdown", card->transform(), {0.5f, 0.0f}, {700.0f, 70.0f}, {0.0f, 165.0f});
    view->countdown = ui::Label(count->transform(), "", theme::kBodySize, theme::kCoin);

    ui::ButtonLook look;
    look.color = theme::kDanger;
    look.textSize = theme::kBodySize;
    look.icon = GameSprites::Icon(IconKind::Close);
    Button* close = ui::MakeButton("CloseAdvert", card->transform(), {0.5f, 0.0f}, {580.0f, 100.0f},
                                   {0.0f, 70.0f}, "Close", look);
    view->closeCaption = ui::CaptionOf(close);
    // The captured view sits on the canvas above this button, so it lives as long as the button
    // can be pressed.
    ui::OnClick(close, [view] { view->Close(); });
    panel->SetActive(false);
}

void BuildBanner(DemoAdvert* view, Transform* canvas) {
    RectTransform* strip =
        ui::Node("DemoBanner", canvas, {0.5f, 0.0f}, {900.0f, 84.0f}, {0.0f, 8.0f});
    // Pivoted at its bottom edge, the strip covers the heights from 8 to 92.
    strip->pivot = {0.5f, 0.0f};
    ui::AddImage(strip, Sprites::RoundedPanel(16), Vector4(0.97f, 0.97f, 0.99f, 0.96f), true);
    RectTransform* tag =
        ui::Node("Tag", strip->transform(), {0.0f, 0.5f}, {130.0f, 52.0f}, {18.0f, 0.0f});
    tag->pivot = {0.0f, 0.5f};
    ui::AddImage(tag, Sprites::RoundedPanel(12), theme::kAccent, true);
    ui::Label(tag->transform(), "AD", 30.0f, theme::kInk);
    RectTransform* text = ui::Stretched("Text", strip->transform());
    // The tag takes the left 148 units (18 + 130). Moving the centred text by 70, about half of
    // that, centres it in the space that remains.
    text->SetAnchoredPosition({70.0f, 0.0f});
    ui::Label(text->transform(), "Demo banner - an advert would show here", 32.0f, theme::kInk,
              TextAnchor::MiddleCenter, false);
    view->banner = strip->gameObject();
    strip->gameObject()->SetActive(false);
}

}  // namespace

GameObject* CreateAdsManager() {
    World::BuildScope scope(World::Current());
    // Everything else is created below this object, so destroying it removes the placements, the
    // notifier and the canvas together.
    GameObject* root = GameObject::Create("adsManager");
    auto* manager = root->AddComponent<adsManager>();
    manager->inter = Placement("Interstitial", root->transform(), AdFormat::Interstitial);
    manager->rewardedAd = Placement("Rewarded", root->transform(), AdFormat::Rewarded);
    manager->bannerAd = Placement("Banner", root->transform(), AdFormat::Banner);

    const MenuSettings& settings = GameMenuSettings();
    auto* notify = GameObject::Create("Notify", root->transform())->AddComponent<Notify>();
    notify->title = settings.reminderTitle;
    notify->Content = settings.reminderMessages;

    GameObject* canvasObject = GameObject::Create("AdCanvas", root->transform());
    canvasObject->AddComponent<RectTransform>();
    auto* canvas = canvasObject->AddComponent<Canvas>();
    // Canvases with a higher order draw on top, so adverts cover those ordered below 100.
    canvas->sortingOrder = 100;
    // Has to exist before the two builders run, because they store their parts in it and tie the
    // close button to it.
    auto* view = canvasObject->AddComponent<DemoAdvert>();
    // Built before the panel: later siblings draw over earlier ones, so an open advert covers the
    // banner.
    BuildBanner(view, canvasObject->transform());
    BuildAdvertPanel(view, canvasObject->transform());
    return root;
}

}  // namespace kerbside
