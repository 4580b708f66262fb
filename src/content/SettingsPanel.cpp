/*
 * Builds the settings window from code: a card with four tabbed pages, plus the button that opens
 * it in the main menu and the frame rate pill. BuildSettingsPanel creates the SettingsMenu
 * component first and then runs one builder per page. The builders place rows from the top down
 * and store the sliders, captions and rings they make in that component, which is how it reaches
 * them later. Controls read the present value from CurrentSettings and send changes through the
 * menu's setters.
 */
#include "content/SettingsPanel.h"

#include <string>
#include <vector>

#include "content/MenuPanels.h"
#include "content/UiTheme.h"
#include "menu/FrameRateReadout.h"
#include "menu/MenuNavigation.h"
#include "menu/SettingsMenu.h"
#include "menu/UI_Manager.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"

namespace kerbside {
namespace {

const Vector2 kCardSize{1500.0f, 900.0f};
// Rows are placed from the page's top-left corner, with negative y going down: -280, -398, -516
// and so on.
constexpr float kFirstRow = -280.0f;
constexpr float kRowStep = 118.0f;
constexpr float kLabelX = 90.0f;
constexpr float kControlX = 620.0f;
const Vector2 kSmallButton{100.0f, 90.0f};
constexpr float kTrackWidth = 460.0f;

// What each row builder needs: where rows go and what a click does first.
struct Rows {
    // One is made per page and lives just while that page is built, so callbacks must copy what
    // they need from it.
    Transform* page = nullptr;
    SettingsMenu* menu = nullptr;
    std::function<void()> click;
    // Top of the next row. The stepper, switch and choice rows move it down when they finish;
    // RowLabel and RowButton do not, so several controls can share a row.
    float y = kFirstRow;
};

Button* RowButton(Rows& r, const std::string& name, const std::string& caption, float x,
                  const Vector2& size, const Vector4& colour, std::function<void()> action) {
    ui::ButtonLook look;
    look.color = colour;
    look.textSize = theme::kBodySize;
    Button* b = ui::MakeButton(name, r.page, {0.0f, 1.0f}, size, {x, r.y}, caption, look);
    // The click function is copied because the Rows object is gone by the time the button is
    // pressed. The sound comes before the action, so it is heard even when the action changes
    // nothing.
    ui::OnClick(b, [click = r.click, action = std::move(action)] {
        click();
        action();
    });
    return b;
}

void RowLabel(Rows& r, const std::string& text) {
    theme::Label(text + "Label", r.page, text, theme::kBodySize, {0.0f, 1.0f}, {500.0f, 90.0f},
                 {kLabelX, r.y}, TextAnchor::MiddleLeft);
}

// − [track] + value: the buttons step the value, the track takes a drag.
SettingsMenu::Stepper StepperRow(Rows& r, const std::string& name, int low, int high,
                                 std::function<int()> get, std::function<void(int)> set,
                                 int step = SettingsMenu::Stepper{}.step) {
    RowLabel(r, name);
    SettingsMenu::Stepper row;
    row.step = step;
    // The step starts from the stored setting at the moment of the press, not from the slider. The
    // result is not clamped here: at the lowest value the setter is handed low - step.
    RowButton(r, name + "Down", "-", kControlX, kSmallButton, theme::kSecondary,
              [get, set, step] { set(get() - step); });
    // The minus button ends at 620 + 100 = 720 and the track starts 30 further on, at 750. The
    // plus button then stands at 750 + 460 + 50 = 1260.
    const float trackX = kControlX + kSmallButton.x + 30.0f;
    // The track is 26 high in a row of 90, so lowering it by (90 - 26) / 2 = 32 centres it beside
    // the buttons.
    RectTransform* track = ui::Node(name + "Slider", r.page, {0.0f, 1.0f}, {kTrackWidth, 26.0f},
                                    {trackX, r.y - 32.0f});
    Image* trackImage =
        ui::AddImage(track, Sprites::RoundedPanel(13), Vector4(1.0f, 1.0f, 1.0f, 0.16f), true);
    // The track itself has to receive the pointer, as it is the slider's target for presses and
    // drags.
    trackImage->raycastTarget = true;
    RectTransform* fill = ui::Stretched("Fill", track->transform());
    ui::AddImage(fill, Sprites::RoundedPanel(13), theme::kAccent, true);
    RectTransform* handle =
        ui::Node("Handle", track->transform(), {0.0f, 0.5f}, Vector2(56.0f), Vector2(0.0f));
    ui::AddImage(handle, Sprites::Circle(), theme::kWhite);
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->minValue = static_cast<float>(low);
    slider->maxValue = static_cast<float>(high);
    slider->wholeNumbers = true;
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->targetGraphic = trackImage;
    // The cast loses nothing because wholeNumbers keeps the slider on integers. The listener is
    // added after the range is set, so setting up minValue and maxValue does not call the setter
    // through it.
    slider->onValueChanged.AddListener([set](float v) { set(static_cast<int>(v)); });
    RowButton(r, name + "Up", "+", trackX + kTrackWidth + 50.0f, kSmallButton, theme::kSecondary,
              [get, set, step] { set(get() + step); });
    row.slider = slider;
    row.value =
        theme::Label(name + "Value", r.page, "", theme::kBodySize, {0.0f, 1.0f}, {160.0f, 90.0f},
                     {trackX + kTrackWidth + 170.0f, r.y}, TextAnchor::MiddleRight, theme::kAccent);
    r.y -= kRowStep;
    return row;
}

// A switch: one button whose caption says ON or OFF; pressing it turns it over.
Text* SwitchRow(Rows& r, const std::string& name, std::function<bool()> get,
                std::function<void(bool)> set) {
    RowLabel(r, name);
    // "OFF" is a placeholder whatever the setting is. The press reads the value afresh and sends
    // its opposite, so the caption plays no part in the decision.
    Button* b = RowButton(r, name + "Switch", "OFF", kControlX, {240.0f, 90.0f}, theme::kInfo,
                          [get, set] { set(!get()); });
    r.y -= kRowStep;
    // Handing back the caption lets the settings menu write ON or OFF into it later.
    return ui::CaptionOf(b);
}

// Shows the pattern of the page builders: a row gets a getter and a setter, and the handle it
// returns goes into a field of the menu. A row whose handle is dropped would still take input, but
// the menu could not update its display.
void SoundPage(Rows& r) {
    SettingsMenu* m = r.menu;
    m->music = StepperRow(
        r, "Music", 0, PlayerSettings::kMaxVolume, [] { return CurrentSettings().musicVolume; },
        [m](int v) { m->SetMusicVolume(v); });
    m->effects = StepperRow(
        r, "Effects", 0, PlayerSettings::kMaxVolume, [] { return CurrentSettings().effectsVolume; },
        [m](int v) { m->SetEffectsVolume(v); });
    theme::Label("Note", r.page, "The sound switch on the menu turns music and effects on or off.",
                 theme::kSmallSize, {0.5f, 1.0f}, {1300.0f, 70.0f}, {0.0f, r.y - 20.0f},
                 TextAnchor::MiddleCenter, theme::kMuted);
}

// A row of options, the one in use ringed; returns the rings in the options' order.
std::vector<GameObject*> ChoiceRow(Rows& r, const std::string& name,
                                   const std::vector<const char*>& captions,
                                   const std::function<void(int)>& choose) {
    // The position in the list is the value passed to choose, so reordering captions changes what
    // they select.
    RowLabel(r, name);
    std::vector<GameObject*> rings;
    float x = kControlX;
    for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
        Button* b = RowButton(r, name + "_" + captions[i], captions[i], x, {220.0f, 90.0f},
                              theme::kSecondary, [choose, i] { choose(i); });
        // The ring is a child of the button, found by name. The result is used without a check, so
        // this name must match the one MakeButton gives it.
        rings.push_back(b->transform()->Find("ChosenRing")->gameObject());
        // Buttons are 220 wide with a gap of 30. Three of them end at 620 + 500 + 220 = 1340,
        // within the card's 1500.
        x += 250.0f;
    }
    r.y -= kRowStep;
    return rings;
}

void PicturePage(Rows& r) {
    SettingsMenu* m = r.menu;
    // The index is cast straight to QualityPreset, so the captions must stand in the order of its
    // values.
    m->qualityRings = ChoiceRow(r, "Quality", {"AUTO", "LOW", "HIGH"},
                                [m](int i) { m->SetQuality(static_cast<QualityPreset>(i)); });
    m->fullscreen = SwitchRow(
        r, "Fullscreen", [] { return CurrentSettings().fullscreenNow(); },
        [m](bool on) { m->SetFullscreen(on); });
    m->vsync = SwitchRow(
        r, "Vertical sync", [] { return CurrentSettings().vsync; },
        [m](bool on) { m->SetVsync(on); });
    m->renderScale = StepperRow(
        r, "Render scale", PlayerSettings::kMinRenderScale, PlayerSettings::kMaxRenderScale,
        [] { return CurrentSettings().renderScale; }, [m](int v) { m->SetRenderScale(v); });
    // The fifth row starts at -280 - 4 * 118 = -752. Another would start at -870 on a card 900
    // high, so this page is full at the present row step.
    m->frameRate = SwitchRow(
        r, "Frame rate", [] { return CurrentSettings().showFrameRate; },
        [m](bool on) { m->SetFrameRateShown(on); });
}

void ControlsPage(Rows& r) {
    SettingsMenu* m = r.menu;
    // The caption's index goes to SetScheme as it is, so this order is tied to the scheme numbers.
    m->schemeRings =
        ChoiceRow(r, "Steering", {"BUTTONS", "WHEEL", "TILT"}, [m](int i) { m->SetScheme(i); });
    // The sensitivities move by 10 per press, overriding the stepper's default. The step goes both
    // to the buttons and into the returned Stepper.
    constexpr int kSensitivityStep = 10;
    m->paddleSensitivity = StepperRow(
        r, "Button steering", PlayerSettings::kMinSensitivity, PlayerSettings::kMaxSensitivity,
        [] { return CurrentSettings().paddleSensitivity; },
        [m](int v) { m->SetPaddleSensitivity(v); }, kSensitivityStep);
    m->tiltSensitivity = StepperRow(
        r, "Tilt steering", PlayerSettings::kMinSensitivity, PlayerSettings::kMaxSensitivity,
        [] { return CurrentSettings().tiltSensitivity; }, [m](int v) { m->SetTiltSensitivity(v); },
        kSensitivityStep);
    theme::Label("Note", r.page,
                 "How quickly the buttons and the tilt turn the wheel.\n"
                 "Keys and gamepad buttons are on the KEYS page.",
                 theme::kSmallSize, {0.5f, 1.0f}, {1300.0f, 110.0f}, {0.0f, r.y - 20.0f},
                 TextAnchor::MiddleCenter, theme::kMuted);
}

// Two columns of actions, each with its key and its gamepad input; pressing one waits for
// the new one.
void KeysPage(Rows& r) {
    SettingsMenu* m = r.menu;
    // Rounds up, so with an odd count the first column takes the extra action: 9 would split into
    // 5 and 4.
    constexpr int kPerColumn = (kDriveActionCount + 1) / 2;
    constexpr float kTop = -262.0f;
    constexpr float kBindStep = 72.0f;
    constexpr float kColumnStep = 720.0f;
    constexpr float kKeyX = 290.0f;  // from the column's left edge
    constexpr float kPadX = 475.0f;
    const Vector2 bindSize{178.0f, 64.0f};
    for (int column = 0; column < 2; ++column) {
        const float x = 50.0f + column * kColumnStep;
        theme::Label("KeyHeading", r.page, "KEY", theme::kSmallSize, {0.0f, 1.0f},
                     {bindSize.x, 50.0f}, {x + kKeyX, kTop}, TextAnchor::MiddleCenter,
                     theme::kMuted);
        theme::Label("PadHeading", r.page, "GAMEPAD", theme::kSmallSize, {0.0f, 1.0f},
                     {bindSize.x, 50.0f}, {x + kPadX, kTop}, TextAnchor::MiddleCenter,
                     theme::kMuted);
    }
    // Actions fill the first column from the top and then the second. The quotient by kPerColumn
    // picks the column and the remainder the row, so action number kPerColumn is at x = 770 in the
    // top row.
    for (int a = 0; a < kDriveActionCount; ++a) {
        const auto action = static_cast<DriveAction>(a);
        const float x = 50.0f + (a / kPerColumn) * kColumnStep;
        const float y = kTop - 50.0f - (a % kPerColumn) * kBindStep;
        const std::string title = ActionTitle(action);
        theme::Label(title + "Label", r.page, title, theme::kSmallSize, {0.0f, 1.0f},
                     {kKeyX - 10.0f, bindSize.y}, {x, y}, TextAnchor::MiddleLeft);
        // The rows are indexed by the action's number, and the menu's fields are filled in place
        // through this reference.
        SettingsMenu::BindRow& row = m->bindRows[a];
        // Two buttons per action: false is the key and true the gamepad input. The same flag picks
        // the name, the x position, the argument of BeginBind and the field that gets the handles.
        for (bool pad : {false, true}) {
            ui::ButtonLook look;
            look.color = theme::kSecondary;
            look.textSize = theme::kSmallSize;
            Button* b = ui::MakeButton(title + (pad ? "Pad" : "Key"), r.page, {0.0f, 1.0f},
                                       bindSize, {x + (pad ? kPadX : kKeyX), y}, "-", look);
            // The action and the flag are captured by value, since both change as the loops go on.
            ui::OnClick(b, [click = r.click, m, action, pad] {
                click();
                m->BeginBind(action, pad);
            });
            SettingsMenu::BindButton& face = pad ? row.pad : row.key;
            face.caption = ui::CaptionOf(b);
            face.ring = b->transform()->Find("ChosenRing")->gameObject();
        }
    }
    constexpr float kBottom = -800.0f;
    m->bindStatus = theme::Label("BindStatus", r.page, "", theme::kSmallSize, {0.0f, 1.0f},
                                 {880.0f, 70.0f}, {50.0f, kBottom}, TextAnchor::MiddleLeft);
    // The menu is given both colours here, so it can mark a refused binding without knowing the
    // theme.
    m->statusColour = theme::kText;
    m->refusedColour = theme::kDanger;
    // This page places its rows itself and never moves r.y, so it must be set by hand before
    // RowButton reads it.
    r.y = kBottom;
    RowButton(r, "ResetBindings", "RESET TO DEFAULTS", 960.0f, {490.0f, 80.0f}, theme::kInfo,
              [m] { m->ResetBindings(); });
}

}  // namespace

// The negative inset puts the frame 14 outside its parent's edges, and the corner radius grows by
// the same 14 so the curve stays parallel to a button's. It starts hidden.
GameObject* BuildFocusRing(Transform* canvas) {
    RectTransform* ring = ui::Stretched("FocusRing", canvas, -14.0f);
    ui::AddImage(ring, Sprites::RoundedFrame(theme::kRadius + 14, 8), theme::kFocus, true);
    ring->gameObject()->SetActive(false);
    return ring->gameObject();
}

// The component sits on a holder that stays active, while the pill inside it is switched on and
// off. Were it on the pill, hiding the pill would also stop the component that has to show it
// again.
void BuildFrameRateReadout(Transform* canvas, const Vector2& anchor, const Vector2& position) {
    RectTransform* holder = ui::Stretched("FrameRateReadout", canvas);
    auto* readout = holder->gameObject()->AddComponent<FrameRateReadout>();
    RectTransform* pill = ui::Node("Pill", holder->transform(), anchor, {220.0f, 60.0f}, position);
    ui::AddImage(pill, Sprites::RoundedPanel(30), theme::kHud, true);
    readout->label =
        ui::Label(pill->transform(), "", theme::kSmallSize, theme::kText, TextAnchor::MiddleCenter);
    readout->pill = pill->gameObject();
    pill->gameObject()->SetActive(CurrentSettings().showFrameRate);
}

// Returns the menu with its first page chosen and its window hidden; the caller shows it by
// activating the menu's game object. The closed callback runs when the close button is used, not
// when other code deactivates the panel.
SettingsMenu* BuildSettingsPanel(Transform* canvas, std::function<void()> clickSound,
                                 std::function<void()> closed) {
    GameObject* card = theme::ModalCard("SettingsPanel", canvas, kCardSize, theme::kInfo);
    Transform* c = card->transform();
    // The card's parent is the whole window. The component and the on/off switching belong there,
    // so that hiding it takes everything around the card along.
    GameObject* panel = c->parent()->gameObject();
    auto* menu = panel->AddComponent<SettingsMenu>();
    theme::Label("Title", c, "SETTINGS", theme::kHeadingSize, {0.5f, 1.0f}, {900.0f, 100.0f},
                 {0.0f, -50.0f});

    ui::ButtonLook closeLook;
    closeLook.color = theme::kDanger;
    closeLook.icon = GameSprites::Icon(IconKind::Close);
    closeLook.round = true;
    Button* closeButton =
        ui::MakeButton("Close", c, {1.0f, 1.0f}, Vector2(100.0f), {-40.0f, -40.0f}, "", closeLook);
    // The panel is already inactive when closed runs, so the callback may show something else in
    // its place.
    ui::OnClick(closeButton, [clickSound, closed, panel] {
        clickSound();
        panel->SetActive(false);
        closed();
    });

    // Captions and builders are paired by position. A new tab needs an entry in both arrays and a
    // higher kTabs.
    const char* tabs[] = {"SOUND", "PICTURE", "CONTROLS", "KEYS"};
    void (*builders[])(Rows&) = {SoundPage, PicturePage, ControlsPage, KeysPage};
    constexpr int kTabs = 4;
    for (int i = 0; i < kTabs; ++i) {
        ui::ButtonLook look;
        look.color = theme::kSecondary;
        look.textSize = theme::kBodySize;
        // Subtracting 1.5 centres four tabs on the card: x is -495, -165, 165 and 495. Another
        // number of tabs needs another offset.
        Button* tab =
            ui::MakeButton(std::string("Tab_") + tabs[i], c, {0.5f, 1.0f}, {300.0f, 90.0f},
                           {(i - 1.5f) * 330.0f, -170.0f}, tabs[i], look);
        ui::OnClick(tab, [clickSound, menu, i] {
            clickSound();
            menu->ShowPage(i);
        });
        // Rings and pages are appended in the same pass, so index i means the same tab in both
        // lists and in ShowPage.
        menu->tabRings.push_back(tab->transform()->Find("ChosenRing")->gameObject());
        RectTransform* page = ui::Stretched(std::string("Page_") + tabs[i], c);
        // A fresh Rows puts y back to the first row for this page.
        Rows rows{page->transform(), menu, clickSound};
        builders[i](rows);
        menu->pages.push_back(page->gameObject());
    }
    // Done after the loop, when all the pages and rings are in place.
    menu->ShowPage(0);
    panel->SetActive(false);
    return menu;
}

// Needs the main menu panel and the navigation object to exist already, as it adds a button to one
// and a layer to the other.
void BuildMenuSettings(MenuBuild& m) {
    UI_Manager* ui = m.ui;
    GameObject* panel = BuildSettingsPanel(
                            m.canvas, [ui] { ui->ButtonClickSound(); }, [] {})
                            ->gameObject();
    ui::ButtonLook look;
    look.color = theme::kInfo;
    look.textSize = theme::kBodySize;
    look.icon = GameSprites::Icon(IconKind::Settings);
    Button* open = ui::MakeButton("SettingsButton", ui->MainMenuPanel->transform(), {0.0f, 0.0f},
                                  {400.0f, 110.0f}, {40.0f, 50.0f}, "SETTINGS", look);
    ui::OnClick(open, [ui, panel] {
        ui->ButtonClickSound();
        panel->SetActive(true);
    });
    // Registers the window with the menu's navigation, together with the way to close it. Closing
    // by this route makes no click sound, unlike the close button.
    m.nav->layers.push_back({panel, [panel] { panel->SetActive(false); }});
    BuildFrameRateReadout(m.canvas, {0.5f, 1.0f}, {0.0f, -12.0f});
}

}  // namespace kerbside
