/*
 * Builds the test drive's screen UI on two canvases: panels, read-out bar and loading screen on
 * one with sorting order 10, driving controls on one with order 0, so an open panel covers the
 * controls. BuildTestDrivePanels has to run first, because the Pause and Finish buttons act on the
 * pause panel and read-out it returns. The listeners hold plain pointers to the bus, the endless
 * controller and the panels, so those must live as long as the buttons can be pressed.
 */
#include "content/TestDriveHud.h"

#include <string>

#include "bus/TestCarController.h"
#include "content/HudWidgets.h"
#include "content/UiTheme.h"
#include "level/Endless.h"
#include "level/TestDriveReadout.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace kerbside {
namespace {

// Ties a button to one of the bus's on/off methods: true on press, false on release. Taking the
// method as a member pointer lets pedals and steering share this helper. The bus must not be null.
void Held(Button* button, TestCarController* bus, void (TestCarController::*toggle)(bool)) {
    button->onPress.AddListener([bus, toggle] { (bus->*toggle)(true); });
    button->onRelease.AddListener([bus, toggle] { (bus->*toggle)(false); });
}

// Pass sliced for rounded sprites, whose corners must keep their shape while the box stretches.
// Touches stay at the image's default, so a caller that wants them ignored has to say so.
Image* Fill(GameObject* o, const std::shared_ptr<Sprite>& sprite, const Vector4& colour,
            bool sliced) {
    auto* image = o->AddComponent<Image>();
    image->sprite = sprite;
    image->type = sliced ? ImageType::Sliced : ImageType::Simple;
    image->color = colour;
    return image;
}

Canvas* MakeCanvas(GameObject* o, int order) {
    o->AddComponent<RectTransform>();
    auto* canvas = o->AddComponent<Canvas>();
    canvas->sortingOrder = order;
    return canvas;
}

// A modal card in the theme's look; the panel is the shade round it. The card is the panel's
// child 0 and carries the title and a line of text; the buttons come after it.
GameObject* Panel(const std::string& name, Transform* root, const std::string& title,
                  const std::string& line, Text** lineText = nullptr) {
    // ModalCard returns the card, but the shade round it is its parent. The shade is what gets
    // hidden and returned, because hiding the card alone would leave the screen dimmed and closed
    // to touches.
    GameObject* card = theme::ModalCard(name, root, {900.0f, 560.0f}, theme::kAccent);
    GameObject* panel = card->transform()->parent()->gameObject();
    theme::Label("Title", card->transform(), title, theme::kHeadingSize, {0.5f, 1.0f},
                 {820.0f, 120.0f}, {0.0f, -60.0f});
    Text* text =
        theme::Label("Line", card->transform(), line, theme::kBodySize, {0.5f, 1.0f},
                     {820.0f, 80.0f}, {0.0f, -170.0f}, TextAnchor::MiddleCenter, theme::kMuted);
    // The out-parameter is for panels whose line changes later, such as the summary.
    if (lineText) {
        *lineText = text;
    }
    // The panel starts hidden, and its buttons are added while it is inactive.
    panel->SetActive(false);
    return panel;
}

// One of a panel's wide buttons, on the card's lower half; `slot` counts from the left of
// `slots`. The endless controller wires its press.
Button* PanelButton(GameObject* panel, const std::string& name, const std::string& caption,
                    IconKind icon, int slot, int slots, bool primary) {
    // Buttons are spread evenly round the card's middle with a gap of 26. Three of them are 260
    // wide and sit at x = -286, 0 and 286; two are 330 wide and sit at -178 and 178.
    const float width = slots == 3 ? 260.0f : 330.0f;
    const float x = (slot - (slots - 1) * 0.5f) * (width + 26.0f);
    // The parent is the shade, not the card. Both are centred on the same point, so the offset of
    // -150 still lands on the card. The empty handler adds no listener.
    return theme::ActionButton(
        name, panel->transform(), caption, icon,
        primary ? theme::ButtonStyle::Primary : theme::ButtonStyle::Secondary, {0.5f, 0.5f},
        {width, 110.0f}, {x, -150.0f}, {});
}

GameObject* LoadingPanel(Transform* root) {
    GameObject* panel = GameObject::Create("Loading", root);
    panel->AddComponent<RectTransform>()->Stretch();
    Fill(panel, Sprites::White(), Vector4(Vector3(theme::kNight), 1.0f), false);
    // The bar and its frame are children 0 and 1, which is what makes the percentage text child 2.
    // A new element has to go after that text.
    GameObject* bar =
        HudElement("Bar", panel->transform(), {0.5f, 0.5f}, {1000.0f, 44.0f}, {0.0f, -120.0f});
    Image* fill = Fill(bar, Sprites::White(), theme::kAccent, false);
    // Fill set the type to Simple; Filled replaces it so that the fill amount decides how much of
    // the bar's width shows.
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->SetFillAmount(0.0f);
    // The frame is 16 units larger than the bar both ways, which leaves a margin of 8 on each
    // side.
    GameObject* frame =
        HudElement("Frame", panel->transform(), {0.5f, 0.5f}, {1016.0f, 60.0f}, {0.0f, -120.0f});
    Fill(frame, Sprites::RoundedFrame(12, 4), theme::kText, true);
    // The percentage text sits on the panel's child 2 itself, where the controller reads it.
    Text* percent = HudLabel(panel->transform(), "0%", 64.0f, TextAnchor::MiddleCenter);
    percent->gameObject()->SetName("Percent");
    percent->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {400.0f, 90.0f}, {0.0f, -40.0f});
    GameObject* caption =
        HudElement("Caption", panel->transform(), {0.5f, 0.5f}, {900.0f, 90.0f}, {0.0f, 60.0f});
    HudLabel(caption->transform(), "LOADING", 56.0f, TextAnchor::MiddleCenter)->color =
        theme::kAccent;
    GameObject* bus =
        HudElement("Bus", panel->transform(), {0.5f, 0.5f}, {520.0f, 200.0f}, {0.0f, 230.0f});
    Fill(bus, GameSprites::BusSilhouette(), theme::kAccent, false)->preserveAspect = true;
    // The details share the silhouette's box and aspect rule so that the two line up. Only the
    // silhouette takes the accent colour; white leaves the details' own colours as they are.
    GameObject* details =
        HudElement("Details", bus->transform(), {0.5f, 0.5f}, {520.0f, 200.0f}, Vector2(0.0f));
    Fill(details, GameSprites::BusDetails(), Vector4(1.0f), false)->preserveAspect = true;
    panel->SetActive(false);
    return panel;
}

// Speed, distance and gear along the top of the screen.
TestDriveReadout* ReadoutBar(Transform* root) {
    GameObject* bar = HudElement("Readout", root, {0.5f, 1.0f}, {760.0f, 96.0f}, {0.0f, -30.0f});
    Fill(bar, Sprites::RoundedPanel(32), theme::kHud, true)->raycastTarget = false;
    auto* readout = bar->AddComponent<TestDriveReadout>();
    // Each row holds the address of one of the read-out's text pointers, so the loop below can
    // fill in the component's fields while it builds the cells. A new cell needs a field to point
    // at.
    const struct {
        const char* name;
        float x;
        float width;
        TextAnchor align;
        Text** target;
    } cells[] = {
        {"Speed", 30.0f, 220.0f, TextAnchor::MiddleLeft, &readout->Speed_txt},
        {"Distance", 260.0f, 240.0f, TextAnchor::MiddleCenter, &readout->Distance_txt},
        {"Gear", 520.0f, 210.0f, TextAnchor::MiddleRight, &readout->Gear_txt},
    };
    for (const auto& c : cells) {
        GameObject* cell =
            HudElement(c.name, bar->transform(), {0.0f, 0.5f}, {c.width, 80.0f}, {c.x, 0.0f});
        *c.target = HudLabel(cell->transform(), "", 44.0f, c.align);
    }
    return readout;
}

}  // namespace

GameObject* BuildTestDriveControls(TestCarController* bus, Endless* endless,
                                   const TestDrivePanels& panels) {
    GameObject* canvasObject = GameObject::Create("TestDriveControls");
    // Controls and panels carry different tags, so each canvas can be found separately.
    canvasObject->SetTag("Player");
    MakeCanvas(canvasObject, 0);
    Transform* hud = canvasObject->transform();

    const HudPedals pedals = MakeHudPedals(hud);
    Held(pedals.accelerate, bus, &TestCarController::ToggleAccelerate);
    Held(pedals.brake, bus, &TestCarController::ToggleBrake);
    // Both faces make the same call, so it does not matter which of them was pressed.
    for (Button* face : {pedals.forward, pedals.backward}) {
        face->onClick.AddListener([bus] { bus->ChangeDirection(); });
    }
    bus->Forward_button = pedals.forward;
    bus->Backward_button = pedals.backward;
    Button* left =
        HudButton("Left", hud, {0.0f, 0.0f}, {230.0f, 230.0f}, {60.0f, 75.0f}, IconKind::ArrowLeft);
    Held(left, bus, &TestCarController::ToggleLeft);
    Button* right = HudButton("Right", hud, {0.0f, 0.0f}, {230.0f, 230.0f}, {330.0f, 75.0f},
                              IconKind::ArrowRight);
    Held(right, bus, &TestCarController::ToggleRight);

    HudButton("Camera", hud, {1.0f, 1.0f}, {120.0f, 120.0f}, {-40.0f, -40.0f}, IconKind::Camera)
        ->onClick.AddListener([bus] { bus->ChangeCamera(); });
    // The present state is read from the lights at each press instead of being kept in the button,
    // so the two can't drift apart. With no HeadLights object the test is false and the call asks
    // for lights on.
    HudButton("HeadLights", hud, {1.0f, 1.0f}, {120.0f, 120.0f}, {-180.0f, -40.0f},
              IconKind::Headlight)
        ->onClick.AddListener(
            [bus] { bus->ToggleHeadLights(!(bus->HeadLights && bus->HeadLights->activeSelf())); });
    // The pause pointer is copied out of panels. The scene passes that struct as a temporary, so a
    // reference to it would be dead by the time the button is pressed.
    HudButton("Pause", hud, {0.0f, 1.0f}, {120.0f, 120.0f}, {40.0f, -40.0f}, IconKind::Pause)
        ->onClick.AddListener([endless, pause = panels.pause] {
            pause->SetActive(true);
            endless->Pause();
        });
    HudButton("Finish", hud, {0.0f, 1.0f}, {120.0f, 120.0f}, {180.0f, -40.0f}, IconKind::Check)
        ->onClick.AddListener([readout = panels.readout] { readout->FinishDrive(); });
    // The read-out was built before this canvas existed, so it can only be given the controls
    // here.
    panels.readout->Controls = canvasObject;
    return canvasObject;
}

// The order of the building calls sets the child indexes the controller goes by. Putting a panel
// in between would shift the ones after it.
TestDrivePanels BuildTestDrivePanels() {
    GameObject* rootObject = GameObject::Create("TestDriveUI");
    rootObject->SetTag("UI");
    MakeCanvas(rootObject, 10);
    Transform* root = rootObject->transform();

    GameObject* pause = Panel("PausePanel", root, "PAUSED", "The road waits for you.");
    // This listener does no more than hide the panel.
    PanelButton(pause, "Resume", "RESUME", IconKind::Play, 0, 3, true)
        ->onClick.AddListener([pause] { pause->SetActive(false); });
    PanelButton(pause, "Restart", "RESTART", IconKind::Restart, 1, 3, false);
    PanelButton(pause, "MainMenu", "MENU", IconKind::Home, 2, 3, false);

    GameObject* tipped =
        Panel("TippedPanel", root, "BUS ON ITS SIDE", "Start the drive again or head back.");
    PanelButton(tipped, "Restart", "RESTART", IconKind::Restart, 0, 2, true);
    PanelButton(tipped, "MainMenu", "MENU", IconKind::Home, 1, 2, false);

    // The summary's line starts empty and its text object goes to the read-out, which can then
    // write the result into it.
    Text* summaryLine = nullptr;
    GameObject* summary = Panel("SummaryPanel", root, "TEST DRIVE OVER", "", &summaryLine);
    PanelButton(summary, "Next", "AGAIN", IconKind::ArrowRight, 0, 3, true);
    PanelButton(summary, "Restart", "RESTART", IconKind::Restart, 1, 3, false);
    PanelButton(summary, "MainMenu", "MENU", IconKind::Home, 2, 3, false);

    TestDriveReadout* readout = ReadoutBar(root);
    readout->TippedPanel = tipped;
    readout->SummaryPanel = summary;
    readout->Summary_txt = summaryLine;
    // Built last, the loading screen is child 4 and draws over the other panels.
    LoadingPanel(root);
    // The tipped and summary panels are not returned, as the read-out already holds them.
    return {pause, readout};
}

}  // namespace kerbside
