/*
 * Checks how controls react to touches, resizing, hierarchy changes and time, mostly by injecting
 * a touch at screen coordinates and stepping a frame. Widgets sit on the fixture's 1920×1080
 * canvas, where one canvas unit is one pixel, so positions can be worked out by hand. Buttons
 * report into counters held by the fixture. One test feeds raw SDL events instead, to cover the
 * path from the system's input to the same counters.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "UiTestSupport.h"
#include "platform/input/SdlInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/ui/Tween.h"

namespace kerbside {
namespace {

class WidgetTest : public UiFixture {
protected:
    // A button with an image, counting what it reports.
    Button* MakeButton(const Vector2& anchor, const Vector2& size, const Vector2& position) {
        Image* image = AddWidget<Image>("Button", anchor, size, position);
        Button* b = image->gameObject()->AddComponent<Button>();
        // Buttons made by one test share these counters, so a test with two of them needs a
        // listener of its own to tell them apart.
        b->onPress.AddListener([this] { ++presses; });
        b->onRelease.AddListener([this] { ++releases; });
        b->onClick.AddListener([this] { ++clicks; });
        return b;
    }
    int presses = 0, releases = 0, clicks = 0;
};

TEST_F(WidgetTest, HitTestingFollowsAnchorsAndCanvasScaleAfterAResize) {
    // Top-right corner, 20 units in from both edges.
    Button* b = MakeButton({1.0f, 1.0f}, {200.0f, 100.0f}, {-20.0f, -20.0f});
    Frame();
    struct Case {
        int width, height;
        Vector2 point;
        bool hit;
    };
    // At 1920×1080 the button covers x 1700 to 1900 and y 960 to 1060. At 1280×720 the scale is
    // 2/3, giving about x 1133 to 1267 and y 640 to 707. In the wide window, a scale of 4/3 taken
    // from the width alone would reach left to about 2267 and turn the miss at 2300 into a hit.
    const Case cases[] = {
        {1920, 1080, {1800, 1010}, true},
        {1920, 1080, {1690, 1010}, false},
        {1920, 1080, {1800, 1070}, false},
        {1280, 720, {1200, 673}, true},
        {1280, 720, {1800, 1010}, false},
        {1280, 720, {1120, 673}, false},
        // A wide window: the canvas scale matches width and height halfway.
        {2560, 720, {2480, 680}, true},
        {2560, 720, {2300, 680}, false},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        // No frame is stepped after the resize, so the hit test has to work with the new size by
        // itself.
        Graphic* hit = EventSystem::RaycastUI(c.point);
        bool onButton = hit && hit->gameObject() == b->gameObject();
        EXPECT_EQ(onButton, c.hit)
            << c.width << "x" << c.height << " at " << c.point.x << "," << c.point.y;
    }
}

TEST_F(WidgetTest, HeldButtonGetsPressThenReleaseEvenWhenTheFingerSlidesOff) {
    Button* b = MakeButton({0.5f, 0.5f}, {200.0f, 200.0f}, {0.0f, 0.0f});
    Frame();
    Touch(3, TouchPhase::Began, {960, 540});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 0);
    EXPECT_TRUE(b->isPressed());
    // The button ends at x 1060, so 1500 is well outside it.
    Touch(3, TouchPhase::Moved, {1500, 540});
    Touch(3, TouchPhase::Stationary, {1500, 540});
    EXPECT_EQ(releases, 0) << "still held while the finger is down";
    Touch(3, TouchPhase::Ended, {1500, 540});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(clicks, 0) << "lifted off the button: no click";
    EXPECT_FALSE(b->isPressed());

    Touch(4, TouchPhase::Began, {960, 540});
    // Lifting a few pixels from where it landed is still over the button, so this counts as a
    // click.
    Touch(4, TouchPhase::Ended, {970, 545});
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(releases, 2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, ButtonHiddenWhileHeldIsReleased) {
    Button* b = MakeButton({0.5f, 0.5f}, {200.0f, 200.0f}, {0.0f, 0.0f});
    Frame();
    Touch(1, TouchPhase::Began, {960, 540});
    b->gameObject()->SetActive(false);
    // The release comes from SetActive itself, before any frame, so a control held down by the
    // button cannot stick.
    EXPECT_EQ(releases, 1);
    Touch(1, TouchPhase::Ended, {960, 540});
    // The finger's real end must not report a second release.
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetTest, UninteractableButtonGetsNothingAndBlocksWhatIsBehind) {
    Button* behind = MakeButton({0.5f, 0.5f}, {400.0f, 400.0f}, {0.0f, 0.0f});
    int behindClicks = 0;
    behind->onClick.AddListener([&] { ++behindClicks; });
    // Made later under the same canvas, so it lies on top of the first one.
    Button* front = MakeButton({0.5f, 0.5f}, {200.0f, 200.0f}, {0.0f, 0.0f});
    front->interactable = false;
    Frame();
    Touch(2, TouchPhase::Began, {960, 540});
    Touch(2, TouchPhase::Ended, {960, 540});
    // Both buttons count here, so zero also shows that the one behind was not pressed.
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(releases, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(behindClicks, 0);
    EXPECT_TRUE(EventSystem::RaycastUI({960, 540}) != nullptr);
}

TEST_F(WidgetTest, CanvasGroupsAboveAControlCountAsTheHierarchyChanges) {
    Button* b = MakeButton({0.5f, 0.5f}, {200.0f, 200.0f}, {0.0f, 0.0f});
    Image* image = b->GetComponent<Image>();
    Frame();
    EXPECT_TRUE(b->IsInteractable());

    GameObject* panel = GameObject::Create("Panel", canvas->transform());
    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    group->alpha = 0.5f;
    EXPECT_TRUE(b->IsInteractable()) << "not below the panel yet";
    // The parent changes while both objects live on, so whatever the control knows of the groups
    // above it has to be brought up to date.
    b->transform()->SetParent(panel->transform(), false);
    EXPECT_FALSE(b->IsInteractable());
    EXPECT_FLOAT_EQ(image->groupAlpha(), 0.5f);
    group->interactable = true;
    EXPECT_TRUE(b->IsInteractable()) << "the flag is read as it stands";

    // A second group on the control's own object, then the panel's group gone.
    auto* own = b->gameObject()->AddComponent<CanvasGroup>();
    own->blocksRaycasts = false;
    // Alphas multiply along the hierarchy: 0.5 from the panel times 1 from the new group.
    EXPECT_FLOAT_EQ(image->groupAlpha(), 0.5f);
    EXPECT_FALSE(image->BlocksTouches());
    Destroy(group);
    // Destroy is given a frame to take effect before the group's absence is checked.
    Frame();
    EXPECT_FLOAT_EQ(image->groupAlpha(), 1.0f);
    // The control's own group counts just like one above it.
    own->interactable = false;
    EXPECT_FALSE(b->IsInteractable());
}

TEST_F(WidgetTest, TouchDoesNotAlsoArriveAsMouseClickAndMouseNotAsTouch) {
    MakeButton({0.5f, 0.5f}, {200.0f, 200.0f}, {0.0f, 0.0f});
    Frame();
    SdlViewport vp{1.0f, 1.0f, 1920, 1080};
    SDL_Event e{};
    // A finger, with the mouse events the system makes up from it.
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = 42;
    // SDL gives finger positions as fractions of the window and mouse positions in pixels; 0.5 and
    // 960, 540 are the same point, the middle of the button.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    FeedSdlInputEvent(e, vp);
    SDL_Event fake{};
    fake.type = SDL_MOUSEBUTTONDOWN;
    // SDL marks mouse events it derives from touches with this id, which is what lets them be told
    // from real ones.
    fake.button.which = SDL_TOUCH_MOUSEID;
    fake.button.button = SDL_BUTTON_LEFT;
    fake.button.x = 960;
    fake.button.y = 540;
    FeedSdlInputEvent(fake, vp);
    Frame();
    // The finger alone is counted, and the derived mouse press leaves no trace.
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    e.type = SDL_FINGERUP;
    FeedSdlInputEvent(e, vp);
    fake.type = SDL_MOUSEBUTTONUP;
    FeedSdlInputEvent(fake, vp);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    // A real mouse click, with the touch the system makes up from it.
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.which = 0;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 960;
    click.button.y = 540;
    FeedSdlInputEvent(click, vp);
    SDL_Event fakeTouch{};
    fakeTouch.type = SDL_FINGERDOWN;
    // The reverse mark: a touch that SDL derived from the mouse.
    fakeTouch.tfinger.touchId = SDL_MOUSE_TOUCHID;
    fakeTouch.tfinger.x = 0.5f;
    fakeTouch.tfinger.y = 0.5f;
    FeedSdlInputEvent(fakeTouch, vp);
    Frame();
    // Both events were fed but one touch is seen; two would mean the same click was taken twice.
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    click.type = SDL_MOUSEBUTTONUP;
    FeedSdlInputEvent(click, vp);
    fakeTouch.type = SDL_FINGERUP;
    FeedSdlInputEvent(fakeTouch, vp);
    Frame();
    // One click from the finger and one from the mouse. A doubled event would push either counter
    // above two.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(presses, 2);
}

TEST_F(WidgetTest, SliderFollowsTheFingerAlongItsLength) {
    Slider* s = AddWidget<Image>("Slider", {0.5f, 0.5f}, {1000.0f, 60.0f}, {0.0f, 0.0f})
                    ->gameObject()
                    ->AddComponent<Slider>();
    s->minValue = 0.0f;
    s->maxValue = 10.0f;
    std::vector<float> reported;
    s->onValueChanged.AddListener([&](float v) { reported.push_back(v); });
    Frame();
    // The slider spans x 460 to 1460, so 710 is a quarter of the way along, or 2.5 of 10.
    Touch(1, TouchPhase::Began, {960 - 250, 540});
    EXPECT_NEAR(s->value(), 2.5f, 1e-4f);
    Touch(1, TouchPhase::Moved, {960 + 900, 540});
    EXPECT_FLOAT_EQ(s->value(), 10.0f) << "clamped at the end";
    Touch(1, TouchPhase::Ended, {960 + 900, 540});
    // One report for the press and one for the move; lifting at the same place changes no value
    // and reports nothing.
    EXPECT_EQ(reported.size(), 2u);
    s->wholeNumbers = true;
    s->SetValue(3.4f);
    EXPECT_FLOAT_EQ(s->value(), 3.0f);
}

TEST_F(WidgetTest, SteeringWheelTurnsWithTheFingerClampsAndReturnsWhenReleased) {
    SteeringWheel* wheel = AddWidget<Image>("Wheel", {0.5f, 0.5f}, {400.0f, 400.0f}, {0.0f, 0.0f})
                               ->gameObject()
                               ->AddComponent<SteeringWheel>();
    Frame();
    const Vector2 c{960, 540};
    Touch(1, TouchPhase::Began, c + Vector2(0, 150));  // top of the wheel
    EXPECT_TRUE(wheel->isHeld());
    Touch(1, TouchPhase::Moved, c + Vector2(150, 0));  // a quarter turn to the right
    EXPECT_NEAR(wheel->angle(), 90.0f, 0.5f);
    // Round and round to the right: never past the limit.
    const Vector2 ring[4] = {{0, -150}, {-150, 0}, {0, 150}, {150, 0}};
    for (int lap = 0; lap < 3; ++lap) {
        for (const Vector2& p : ring) {
            Touch(1, TouchPhase::Moved, c + p);
        }
    }
    // The finger has travelled 90 + 12 * 90 = 1170 degrees, but the wheel stops at 540, where the
    // clamped value is 1.
    EXPECT_FLOAT_EQ(wheel->angle(), 540.0f);
    EXPECT_FLOAT_EQ(wheel->GetClampedValue(), 1.0f);
    Touch(1, TouchPhase::Ended, c + Vector2(150, 0));
    EXPECT_FALSE(wheel->isHeld());
    float before = wheel->angle();
    Frame();
    EXPECT_LT(wheel->angle(), before);
    // About 3.3 s, after which the wheel must rest at exactly zero without swinging past it.
    for (int i = 0; i < 200; ++i) {
        Frame();
    }
    EXPECT_FLOAT_EQ(wheel->angle(), 0.0f);
}

TEST_F(WidgetTest, TweensReachTheirTargetAndCallBackOnce) {
    Slider* s = AddWidget<Image>("Slider", {0.5f, 0.5f}, {100.0f, 10.0f}, {0.0f, 0.0f})
                    ->gameObject()
                    ->AddComponent<Slider>();
    Image* sprite = AddWidget<Image>("Sprite", {0.5f, 0.5f}, {10.0f, 10.0f}, {0.0f, 0.0f});
    int sliderDone = 0, fadeDone = 0;
    Tween::Value(s, 0.8f, 0.5f, [&] { ++sliderDone; });
    Tween::Fade(sprite, 0.0f, 0.25f, [&] { ++fadeDone; });
    // Nine frames are 0.15 s of the slider's 0.5 s, so its value has to be strictly between start
    // and target.
    for (int i = 0; i < 9; ++i) {
        Frame();
    }
    EXPECT_GT(s->value(), 0.0f);
    EXPECT_LT(s->value(), 0.8f);
    EXPECT_EQ(sliderDone, 0);
    // Another second takes both tweens well past their ends, so a repeated callback would show in
    // the counts.
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    EXPECT_FLOAT_EQ(s->value(), 0.8f);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.0f);
    EXPECT_EQ(sliderDone, 1);
    EXPECT_EQ(fadeDone, 1);

    // A tween whose target goes away ends without calling back.
    int gone = 0;
    Tween::Fade(sprite, 1.0f, 1.0f, [&] { ++gone; });
    Destroy(sprite->gameObject());
    // 1.5 s outlasts the 1 s fade, so a callback that was still due would have come by now.
    for (int i = 0; i < 90; ++i) {
        Frame();
    }
    EXPECT_EQ(gone, 0);
    EXPECT_EQ(Tween::runningCount(), 0);
}

}  // namespace
}  // namespace kerbside
