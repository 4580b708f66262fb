#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "bus/SimpleCarController.h"
#include "content/BuildList.h"
#include "core/PrefKeys.h"
#include "level/InputRecorder.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Animator.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;

// A saved bus number outside the bus list is resolved once, where the gameplay scene reads
// it: the first bus drives, its doors open under their own state name, and a recording made
// meanwhile names the bus that was driven.
TEST(GameplayScene, ASavedBusOutsideTheListDrivesTheFirstBusWithWorkingDoors) {
    for (int saved : {9, -1}) {
        SCOPED_TRACE(saved);
        const fs::path recording =
            fs::temp_directory_path() / ("kerbside-saved-bus-" + std::to_string(getpid()) + ".txt");
        {
            Engine engine;
            engine.prefs().SetInt(keys::SelectedVehicle, saved);
            InputRecorder::ConfigureRecord(recording);
            RegisterScenes(engine.scenes());
            engine.Boot(2);
            engine.Step(0.02f);
            SimpleCarController* bus = SimpleCarController::Instance;
            ASSERT_NE(bus, nullptr);
            EXPECT_EQ(bus->CarIndex, 0);
            EXPECT_EQ(bus->gameObject()->name(), "Bus_0");

            ASSERT_NE(bus->doorAnimator, nullptr);
            Transform* leaf = bus->doorAnimator->transform()->GetChild(0);
            const Vector3 closed = leaf->localPosition();
            bus->OpenDoors();
            EXPECT_EQ(bus->doorAnimator->currentStateName(), "opendoor1");
            for (int i = 0; i < 60; ++i) {
                engine.Step(0.02f);
            }
            EXPECT_GT(Vec3::Distance(leaf->localPosition(), closed), 0.05f) << "the doors moved";
        }
        InputRecorder::ConfigureOff();
        std::ifstream in(recording);
        std::string header;
        std::getline(in, header);
        EXPECT_EQ(header, "kerbside-input 1 0 0");
        fs::remove(recording);
    }
}

}  // namespace
}  // namespace kerbside
