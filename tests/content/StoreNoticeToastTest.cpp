#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/StoreNoticeToast.h"
#include "core/StoreNotice.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "support/TestFolder.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;

// The store's messages reach the screen one after another, each for its time, also while the
// game is paused.
TEST(StoreNoticeToast, ShowsEachMessageOfTheStoreInTurnThenHides) {
    const fs::path dir = testing::FreshTestFolder("kerbside-toast");
    const fs::path file = dir / "prefs.sqlite";
    fs::create_directories(file);  // a folder where the store should be
    Engine engine;
    engine.prefs().Open(file);
    engine.prefs().SetInt("Coins", 1200);
    fs::remove_all(file);
    ASSERT_TRUE(engine.prefs().Save());  // queues "saved again" behind the first message

    StoreNotice* notice = nullptr;
    {
        World::BuildScope scope(engine.world());
        notice = BuildStoreNotice();
    }
    Time::SetTimeScale(0.0f);
    auto shownAfter = [&](float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.1f) {
            engine.Step(0.1f);
        }
        return notice->panel->activeSelf() ? notice->label->text : std::string();
    };
    EXPECT_NE(shownAfter(0.1f).find(file.string() + " is a folder, not a file"), std::string::npos);
    EXPECT_NE(shownAfter(6.5f).find("is a folder"), std::string::npos) << "still showing";
    EXPECT_EQ(shownAfter(1.0f), "Your progress is saved again.");
    EXPECT_EQ(shownAfter(7.5f), "") << "hidden once nothing is left to say";
    Time::SetTimeScale(1.0f);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kerbside
