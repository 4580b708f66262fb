/*
 * Boots scene 3 through the registered scene list and plays it by injected touches, as a player
 * would. The fixture owns the engine; Boot has to come first in each test, since it stores the bus
 * choice that the scene reads and runs the first step. After that the tests look objects up by
 * name or tag and check the bus, the road and the pause panel.
 */
#include <gtest/gtest.h>

#include "bus/TestCarController.h"
#include "content/BuildList.h"
#include "content/BusData.h"
#include "core/PrefKeys.h"
#include "level/EndlessRoad.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"

namespace kerbside {
namespace {

// Scene 3 as the game builds it, with the saved bus choice the command line writes.
class TestDriveScene : public ::testing::Test {
protected:
    // The order matters: the screen size and the saved choice must be in place before engine.Boot
    // builds the scene.
    void Boot(int bus) {
        Input::Reset();
        Screen::SetSize(1920, 1080);
        engine.prefs().SetInt(keys::SelectedVehicle, bus);
        RegisterScenes(engine.scenes());
        engine.Boot(3);
        engine.Step(0.02f);
    }
    // Input state is static and outlives the engine, so a touch left over would leak into the next
    // test.
    void TearDown() override { Input::Reset(); }
    // Presses and lifts one finger at the middle of the named object's rectangle. Each phase gets
    // its own step, so the UI sees a press and then a release. The object must exist and have a
    // RectTransform, as neither lookup is checked.
    void Tap(const char* name) {
        auto* rect = GameObject::Find(name)->GetComponent<RectTransform>();
        const Vector2 at = rect->LocalToScreenPoint(rect->rect().center());
        Input::InjectTouch(1, TouchPhase::Began, at);
        engine.Step(0.02f);
        Input::InjectTouch(1, TouchPhase::Ended, at);
        engine.Step(0.02f);
    }

    Engine engine;
};

TEST_F(TestDriveScene, DrivesTheChosenBusOnTheRoadWithTheTestDriveController) {
    // The last bus rather than the first, so that a choice which was ignored and fell back to 0
    // would show.
    const int last = static_cast<int>(BusCatalog().size()) - 1;
    Boot(last);
    TestCarController* bus = TestCarController::Instance;
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->CarIndex, last);
    EXPECT_EQ(bus->gameObject()->name(), "Bus_" + std::to_string(last));
    auto* road = GameObject::Find("EndlessRoad")->GetComponent<EndlessRoad>();
    const RoadSpot spot = road->Locate(bus->transform()->position());
    ASSERT_TRUE(spot.found);
    // A positive lateral is right of the centre line.
    EXPECT_GT(spot.lateral, 0.0f) << "in the right-hand lane";
    EXPECT_LT(spot.lateral, 4.0f);
}

TEST_F(TestDriveScene, PauseButtonOpensThePausePanelAndResumeClosesIt) {
    Boot(0);
    // Fetched through its parent by index and kept, so the same pointer can be checked before and
    // after the panel is shown.
    GameObject* pause = GameObject::FindWithTag("UI")->transform()->GetChild(0)->gameObject();
    GameObject* controls = GameObject::Find("TestDriveControls");
    Tap("Pause");
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Tap("Resume");
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The controls are given ten steps, 0.2 s of engine time, to come back after the resume.
    for (int i = 0; i < 10; ++i) {
        engine.Step(0.02f);
    }
    EXPECT_TRUE(controls->activeSelf());
}

}  // namespace
}  // namespace kerbside
