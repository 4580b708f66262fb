/*
 * Checks the table that gives each driving action a key and a gamepad input. Binds are tried on a
 * table held in the test, then written to a PrefsStore and read back, and damaged rows are put in
 * a store by hand to see what the reader makes of them. The last test goes through shared state
 * instead: it sets CurrentBindings(), feeds values to the static Input and steps an Engine before
 * asking whether an action is held or pressed.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ControlBindings.h"
#include "core/PrefKeys.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

// A bind answers with the action that stands in its way, or nullopt when it went through. Horn
// asking for C gets Camera back, and both actions keep the keys they had.
TEST(ControlBindings, BindsRefuseAnInputAnotherActionHoldsAndEscForAnyButPause) {
    ControlBindings b = ControlBindings::Defaults();
    EXPECT_EQ(b.BindKey(DriveAction::Horn, KeyCode::C), DriveAction::Camera);
    EXPECT_EQ(b[DriveAction::Horn].key, KeyCode::H) << "a refused bind changes nothing";
    EXPECT_EQ(b[DriveAction::Camera].key, KeyCode::C);
    EXPECT_EQ(b.BindPad(DriveAction::Accelerate, PadInput::LeftTrigger), DriveAction::Brake);
    EXPECT_EQ(b[DriveAction::Accelerate].pad, PadInput::RightTrigger);
    EXPECT_EQ(b.BindKey(DriveAction::Doors, KeyCode::Escape), DriveAction::Pause);

    // These binds build on one another, so their order matters: Horn must move to J before Camera
    // can take H, and Pause leaves Escape for P and then takes it back.
    EXPECT_EQ(b.BindKey(DriveAction::Horn, KeyCode::H), std::nullopt) << "its own key again";
    EXPECT_EQ(b.BindKey(DriveAction::Horn, KeyCode::J), std::nullopt);
    EXPECT_EQ(b[DriveAction::Horn].key, KeyCode::J);
    EXPECT_EQ(b.BindKey(DriveAction::Camera, KeyCode::H), std::nullopt) << "H was freed";
    EXPECT_EQ(b.BindKey(DriveAction::Pause, KeyCode::P), std::nullopt);
    EXPECT_EQ(b.BindKey(DriveAction::Pause, KeyCode::Escape), std::nullopt);
}

TEST(ControlBindings, WrittenBindingsReadBackAndAnEmptyStoreGivesTheDefaults) {
    PrefsStore store;
    EXPECT_EQ(ReadControlBindings(store), ControlBindings::Defaults());
    ControlBindings b = ControlBindings::Defaults();
    // The answers of these binds are not looked at. A refused W, Alpha7 or A would show in the
    // text checks below, as the rows hold the input's name.
    b.BindKey(DriveAction::Accelerate, KeyCode::W);
    b.BindKey(DriveAction::Hazard, KeyCode::Alpha7);
    b.BindKey(DriveAction::Horn, KeyCode::RightShift);
    b.BindPad(DriveAction::Horn, PadInput::LeftStick);
    b.BindPad(DriveAction::Brake, PadInput::A);
    WriteControlBindings(store, b);
    EXPECT_EQ(store.GetString(keys::BindKey("Accelerate")), "W");
    EXPECT_EQ(store.GetString(keys::BindKey("Hazard")), "Alpha7");
    EXPECT_EQ(store.GetString(keys::BindPad("Brake")), "A");
    EXPECT_EQ(ReadControlBindings(store), b);
}

// Each damaged row reads as the action's default and stays in the store as it was.
TEST(ControlBindings, AStoredBindingUnknownOutOfRangeOrTakenReadsAsTheDefault) {
    struct Case {
        const char* row;
        std::string text;  // empty: an int row
        int number;
        DriveAction action;
        bool pad;
    };
    const Case cases[] = {
        {"Bind_Key_Horn", "Banana", 0, DriveAction::Horn, false},
        {"Bind_Key_Horn", "", 999, DriveAction::Horn, false},
        {"Bind_Key_Horn", "", -1, DriveAction::Horn, false},
        {"Bind_Key_Horn", "", 7, DriveAction::Horn, false},
        {"Bind_Key_Horn", "Escape", 0, DriveAction::Horn, false},
        {"Bind_Key_Horn", "C", 0, DriveAction::Horn, false},  // the camera's key
        {"Bind_Pad_Doors", "Paddle", 0, DriveAction::Doors, true},
        {"Bind_Pad_Doors", "", 16, DriveAction::Doors, true},
        {"Bind_Pad_Doors", "Start", 0, DriveAction::Doors, true},  // the pause's button
    };
    const ControlBindings defaults = ControlBindings::Defaults();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.text + std::to_string(c.number));
        // A new store for each case makes this row the only one in it, so comparing the whole
        // table also shows that a bad row disturbs no other action.
        PrefsStore store;
        if (c.text.empty()) {
            store.SetInt(c.row, c.number);
        } else {
            store.SetString(c.row, c.text);
        }
        const ControlBindings read = ReadControlBindings(store);
        EXPECT_EQ(read, defaults);
        EXPECT_TRUE(store.HasKey(c.row)) << "the row is kept";
    }
}

// Two actions stored on one input (a damaged store): the action it is the default of keeps it,
// else the first listed; the other takes its default, or stays unbound when that is taken too.
TEST(ControlBindings, AnInputStoredForTwoActionsStaysWithOneOfThem) {
    PrefsStore store;
    store.SetString(keys::BindKey("Accelerate"), "H");
    store.SetString(keys::BindKey("Horn"), "UpArrow");
    // Accelerate takes H, the horn's default, but the horn's own row has moved it to UpArrow, so
    // each input has one owner.
    const ControlBindings swapped = ReadControlBindings(store);
    EXPECT_EQ(swapped[DriveAction::Accelerate].key, KeyCode::H) << "a swap is no clash";
    EXPECT_EQ(swapped[DriveAction::Horn].key, KeyCode::UpArrow);

    store.SetString(keys::BindKey("Brake"), "H");
    // Accelerate and Brake now both ask for H. The horn, whose default it is, is stored on UpArrow
    // and makes no claim, so list order decides.
    const ControlBindings clash = ReadControlBindings(store);
    EXPECT_EQ(clash[DriveAction::Accelerate].key, KeyCode::H) << "listed first";
    EXPECT_EQ(clash[DriveAction::Brake].key, KeyCode::DownArrow) << "its default was free";

    store.SetString(keys::BindKey("Camera"), "UpArrow");
    // Camera and Horn both ask for UpArrow, the default of Accelerate, which is stored on H. List
    // order gives it to Camera, and the horn's fallback H is already gone.
    const ControlBindings unbound = ReadControlBindings(store);
    EXPECT_EQ(unbound[DriveAction::Camera].key, KeyCode::UpArrow) << "listed before the horn";
    EXPECT_EQ(unbound[DriveAction::Horn].key, KeyCode::None) << "Up and H are both taken";
    EXPECT_EQ(KeyTitle(KeyCode::None), "-");
}

TEST(ControlBindings, ATriggerIsPressedInTheFrameItCrossesThePressPoint) {
    Engine engine;
    Input::Reset();
    Input::SetGamepadConnected(true);
    CurrentBindings() = ControlBindings::Defaults();
    const struct {
        float trigger;
        bool held;
        bool pressed;
    } frames[] = {
        {0.1f, false, false}, {0.6f, true, true}, {0.9f, true, false},
        {0.2f, false, false}, {0.3f, true, true},
    };
    // Held follows the trigger's level, while pressed is true just in the frame where held begins.
    // The rows put the press point above 0.2 and no higher than 0.3.
    for (const auto& f : frames) {
        SCOPED_TRACE(f.trigger);
        Input::InjectGamepadAxis(GamepadAxis::RightTrigger, f.trigger);
        engine.Step(0.02f);
        EXPECT_EQ(ActionHeld(DriveAction::Accelerate), f.held);
        EXPECT_EQ(ActionPressed(DriveAction::Accelerate), f.pressed);
    }
    // Input is static, so the connected pad and its last trigger value would otherwise carry over
    // into later tests.
    Input::Reset();
}

}  // namespace
}  // namespace kerbside
