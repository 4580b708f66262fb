/*
 * Checks rewarded adverts and the banner through adsManager, and the week of reminders that Notify
 * schedules when the game is paused. The advert tests create a manager inside an Engine, step
 * simulated time until an advert has loaded, then show and close it by hand. The reminder tests
 * replace the notification clock and file, so days pass by adding seconds to a number. That clock
 * and file are set through static calls, so they have to be put back after each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "ads/Notify.h"
#include "ads/adsManager.h"
#include "content/AdsPrefab.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Engine.h"
#include "platform/services/AdService.h"
#include "platform/services/LocalNotifications.h"

namespace kerbside {
namespace {

class Ads : public ::testing::Test {
protected:
    // Advances in frames of 0.05 s instead of one long step, rounding up: Run(0.12f) takes three
    // steps, 0.15 s in all.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            engine.Step(0.05f);
        }
    }
    Engine engine;
};

TEST_F(Ads, ARewardReportedTwiceRunsOnce) {
    CreateAdsManager();
    Run(2.0f);
    adsManager* ads = adsManager::instance;
    ASSERT_TRUE(ads && ads->IsRewardedLoaded());
    int paid = 0;
    ads->ShowRewarded([&paid] { ++paid; });
    // No frame passes between the two reports, so the callback must be given up within the first
    // call, not at a later step.
    ads->RewardeGiven();
    ads->RewardeGiven();
    EXPECT_EQ(paid, 1);
}

TEST_F(Ads, ASkippedAdvertsRewardNeverRunsForALaterOne) {
    CreateAdsManager();
    Run(2.0f);
    adsManager* ads = adsManager::instance;
    int coins = 0, colours = 0;
    ads->ShowRewarded([&coins] { ++coins; });
    // Closing one second in, before kAdvertSeconds has passed, is what makes this advert a skipped
    // one.
    Run(1.0f);
    AdService::Current().Close();
    // The next advert needs its own load time; the extra 0.2 s is a margin of about four frames.
    Run(AdService::kLoadSeconds + 0.2f);
    ads->ShowRewarded([&colours] { ++colours; });
    Run(AdService::kAdvertSeconds + 0.2f);
    AdService::Current().Close();
    EXPECT_EQ(coins, 0);
    EXPECT_EQ(colours, 1);
}

TEST_F(Ads, NothingIsEverReadyWithoutFill) {
    // Fill goes off before the manager exists, so no load can succeed ahead of the switch.
    engine.Module<AdService>().SetFill(false);
    CreateAdsManager();
    Run(5.0f);
    bool ran = false;
    adsManager::instance->ShowRewarded([&ran] { ran = true; });
    Run(AdService::kAdvertSeconds + 1.0f);
    EXPECT_FALSE(adsManager::instance->IsRewardedLoaded());
    EXPECT_FALSE(AdService::Current().showing());
    EXPECT_FALSE(ran);
}

TEST_F(Ads, AnUnusedBannerIsNeverShownAndASecondManagerRemovesItself) {
    GameObject* first = CreateAdsManager();
    adsManager* ads = adsManager::instance;
    // Set before the first step, because the service's start acts on this flag.
    ads->isUsedBanner = false;
    Run(1.0f);  // the service's start switches an unused banner off
    ads->ShowBanner();
    EXPECT_FALSE(AdService::Current().bannerVisible());
    // ShowBanner consults the flag at each call, so a change takes effect without a new manager.
    ads->isUsedBanner = true;
    ads->ShowBanner();
    EXPECT_TRUE(AdService::Current().bannerVisible());
    ads->HideBanner();
    EXPECT_FALSE(AdService::Current().bannerVisible());

    // The duplicate gets one step to notice the first manager; the instance pointer must not move
    // to it.
    CreateAdsManager();
    engine.Step(0.05f);
    EXPECT_EQ(adsManager::instance, ads);
    EXPECT_TRUE(first->activeSelf());
}

class Reminders : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time off each
        // other's file.
        file = std::filesystem::temp_directory_path() /
               ("kerbside-reminders-" + std::to_string(::getpid()) + ".json");
        std::filesystem::remove(file);
        LocalNotifications::SetFile(file);
        // The lambda reads `now` at each call, so a test moves time by changing that field.
        LocalNotifications::SetClock([this] { return now; });
    }
    void TearDown() override {
        // The clock holds a pointer to this fixture, so it must be dropped before the fixture is
        // destroyed.
        LocalNotifications::SetClock({});
        LocalNotifications::SetFile({});
        std::filesystem::remove(file);
    }
    Notify* Make() {
        auto* notify = GameObject::Create("Notify")->AddComponent<Notify>();
        notify->title = "Kerbside";
        for (int k = 1; k <= 7; ++k) {
            notify->Content.push_back("day " + std::to_string(k));
        }
        // One step lets the component start, with its title and seven messages already filled in,
        // before a test pauses it.
        engine.Step(0.02f);
        return notify;
    }

    static constexpr std::int64_t kDay = 24 * 60 * 60;
    std::filesystem::path file;
    std::int64_t now = 1'800'000'000;
    Engine engine;
};

TEST_F(Reminders, ASecondPauseReplacesTheWeekCountingFromItself) {
    LocalNotifications::Schedule(60, "old", "left from an earlier run", Vector4(1),
                                 SmallIcon::Bell);
    Notify* notify = Make();
    EXPECT_TRUE(LocalNotifications::Pending().empty()) << "a start cancels what was left";

    notify->OnApplicationPause(true);
    // An hour between the pauses tells the two weeks apart: times left from the first pause would
    // each be 3600 s too early, and keeping both weeks would give 14 entries.
    now += 3600;
    notify->OnApplicationPause(true);
    auto pending = LocalNotifications::Pending();
    ASSERT_EQ(pending.size(), 7u);
    for (int k = 1; k <= 7; ++k) {
        // Entries come soonest first: index 0 is "day 1", due 24 hours after the second pause.
        const auto& n = pending[k - 1];
        EXPECT_EQ(n.fireAt, now + k * kDay);
        EXPECT_EQ(n.message, "day " + std::to_string(k));
        EXPECT_EQ(n.title, "Kerbside");
        EXPECT_EQ(n.smallIcon, SmallIcon::Bell);
        EXPECT_EQ(n.smallIconColor, Vector4(0, 0, 1, 1));
    }
}

TEST_F(Reminders, ReturningAfterThirtyHoursCancelsTheSixStillToCome) {
    Notify* notify = Make();
    notify->OnApplicationPause(true);
    // 30 hours lies past the first reminder at 24 and short of the second at 48, so one has been
    // shown and six are pending.
    now += 30 * 3600;
    notify->OnApplicationPause(false);
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    auto shown = LocalNotifications::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "day 1");
}

TEST_F(Reminders, ADamagedScheduleIsSetAsideAndStartsEmpty) {
    {
        std::ofstream out(file);
        out << "{ not json";
    }
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    std::filesystem::path aside = file;
    aside += ".damaged";
    EXPECT_TRUE(std::filesystem::exists(aside));
    // TearDown removes just the schedule file, so the copy set aside is deleted here.
    std::filesystem::remove(aside);
    // Scheduling again shows that the store works after the damage, not merely that it reads as
    // empty.
    LocalNotifications::Schedule(10, "t", "m", Vector4(1), SmallIcon::Bell);
    EXPECT_EQ(LocalNotifications::Pending().size(), 1u);
}

}  // namespace
}  // namespace kerbside
