/*
 * Calls the bus's collision and trigger handlers by hand and checks what the level makes of them:
 * crash counts, a failed parking level, checkpoint time, station stops and signal messages. The
 * fixture opens a level and keeps pointers to its controller and bus, plus a wall to hit. Contacts
 * go straight to the handlers, so physics need not bring the bodies together. Frames are run only
 * where time has to pass, such as the grace after a crash.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "audio/AudioManager.h"
#include "bus/SimpleCarController.h"
#include "content/LevelData.h"
#include "level/CrashShake.h"
#include "level/LevelInitializer.h"
#include "passengers/BusStop.h"
#include "passengers/MyPassengerSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"
#include "signals/TrafficSignal.h"
#include "support/LevelScene.h"

namespace kerbside {
namespace {

using test::LevelScene;

// The bus in an opened level, with a wall to crash into and the level's tagged triggers.
class BusTriggers : public ::testing::Test {
protected:
    // May be called again within one test: the new scene replaces the old one, so g, bus and wall
    // are all fetched anew. Pointers kept from before the call must not be used.
    void Open(int mode, int level) {
        scene.emplace(mode, level, false);
        g = &scene->Open();
        bus = g->_currentCar;
        wall = GameObject::Create("Wall");
        wall->AddComponent<BoxCollider>();
    }

    // The wall is reused between crashes, so its tag is set on each call. The speed goes in just
    // before the contact because the handler judges the crash by the bus's CurrentSpeed.
    void Crash(float speed, const char* tag = "Untagged") {
        wall->SetTag(tag);
        Collision contact;
        contact.gameObject = wall;
        contact.collider = wall->GetComponent<BoxCollider>();
        bus->CurrentSpeed = speed;
        bus->OnCollisionEnter(contact);
    }

    // Gives null when too few objects carry the tag: with two gates in the level, index 2 finds
    // nothing.
    static Collider* TriggerTagged(const char* tag, int index = 0) {
        std::vector<GameObject*> found = GameObject::FindGameObjectsWithTag(tag);
        return index < static_cast<int>(found.size()) ? found[index]->GetComponent<BoxCollider>()
                                                      : nullptr;
    }

    bool AccidentPlaying() const { return AudioManager::instance->CollisionSound->isPlaying(); }

    // Empty until Open is called. The pointers below belong to this scene's level.
    std::optional<LevelScene> scene;
    GamePlay* g = nullptr;
    SimpleCarController* bus = nullptr;
    GameObject* wall = nullptr;
};

// The limit is inclusive: 10 counts and 9 does not, while ground contact is ignored even at 30.
// Count, sound and text must agree in each case.
TEST_F(BusTriggers, ACrashCountsFromSpeedTenAndNeverOnTheGround) {
    const struct {
        float speed;
        const char* tag;
        bool counts;
    } cases[] = {{9.0f, "Untagged", false}, {10.0f, "Untagged", true}, {30.0f, "Grounds", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        // A fresh level for each case. In a shared one, the grace opened by the second case would
        // hide whether the third was ignored for its tag.
        Open(0, 0);
        Crash(c.speed, c.tag);
        EXPECT_EQ(g->CollisionAmountDone, c.counts ? 1 : 0);
        EXPECT_EQ(AccidentPlaying(), c.counts);
        EXPECT_EQ(g->Crash->text, c.counts ? "1/5" : "0/5");
    }
}

TEST_F(BusTriggers, ACountedCrashIsFeltAndOpensATwoSecondGrace) {
    Open(0, 0);
    Crash(20.0f);
    auto* shake = g->MainCam->GetComponentInChildren<CrashShake>(true);
    ASSERT_NE(shake, nullptr);
    EXPECT_TRUE(shake->shaking());
    EXPECT_EQ(g->CrashFlash->GetComponent<Animator>()->currentStateName(), "Flash");
    scene->Run(1.8f);
    Crash(20.0f);
    EXPECT_EQ(g->CollisionAmountDone, 1) << "inside the grace period";
    // This makes 2.1 s since the first crash but only 0.3 s since the second, so it also shows
    // that an ignored crash does not start the grace again.
    scene->Run(0.3f);
    Crash(20.0f);
    EXPECT_EQ(g->CollisionAmountDone, 2);
}

// Using up the allowance does not fail the level; the next crash does, and without raising the
// count. With an allowance of 3, crashes one to three count, the fourth fails the level and the
// count stays at 3.
TEST_F(BusTriggers, ParkingFailsAtOnceAfterTheAllowanceAndPaysNothingForTheBayAfterwards) {
    Open(2, 1);
    const int allowed = g->CollisionAmountAllowed;
    for (int i = 0; i < allowed; ++i) {
        Crash(20.0f);
        // Longer than the two-second grace, or the next crash would not count.
        scene->Run(2.1f);
    }
    EXPECT_FALSE(g->OutcomeShown());
    Crash(20.0f);
    EXPECT_TRUE(LevelScene::Shown(g->Fail_Panel));
    EXPECT_FALSE(LevelScene::Shown(g->RevivePanel)) << "no revive in parking";

    // Later contacts only sound.
    scene->Run(0.5f);
    Crash(20.0f);
    EXPECT_EQ(g->CollisionAmountDone, allowed);
    EXPECT_TRUE(AccidentPlaying());

    // The bus rolls on into the bay: the level stays failed.
    Collider* bay = TriggerTagged("Finish");
    ASSERT_NE(bay, nullptr);
    bus->OnTriggerEnter(bay);
    EXPECT_FALSE(LevelScene::Shown(g->CompletePanel));
    // The finish came after the failure, so neither coins nor an unlocked level may have been
    // stored.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::Coins), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::Parking_LevelsUnlocked_s), 0);
}

// Bonuses go by the count of checkpoints passed: after a skipped gate each later gate pays the
// entry before its own, and past the end of the list a gate adds nothing.
TEST_F(BusTriggers, CheckpointBonusesFollowTheCountPassedNotTheGate) {
    const std::vector<RouteLevelPlan>& routes = Levels().route;
    // A skipped gate needs at least three: pass the first, miss the second, pass the third.
    const auto threeGates = std::find_if(routes.begin(), routes.end(),
                                         [](const auto& r) { return r.checkpoints.size() >= 3; });
    ASSERT_NE(threeGates, routes.end());
    // Route levels are opened by a number counted from one, while the plans are indexed from zero.
    Open(3, static_cast<int>(threeGates - routes.begin()) + 1);
    LevelInitializer& setup = *LevelInitializer::Instance;
    std::vector<int> seconds = setup.CheckPoint_Obj[setup.level].CP_Reward_time;
    ASSERT_GE(seconds.size(), 3u);
    Collider* first = TriggerTagged("CheckPoint", 0);
    Collider* third = TriggerTagged("CheckPoint", 2);
    ASSERT_TRUE(first && third);

    // No frame runs between the two readings, so the difference is the bonus alone, without the
    // clock's own ticking.
    int before = g->time;
    bus->OnTriggerEnter(first);
    EXPECT_EQ(g->time - before, seconds[0]);
    bus->OnTriggerEnter(first);
    EXPECT_EQ(g->time - before, seconds[0]) << "a gate counts once";
    before = g->time;
    // Third in the list but second to be passed: with bonuses of 30, 20 and 10 this gate pays 20.
    bus->OnTriggerEnter(third);
    EXPECT_EQ(g->time - before, seconds[1]);
    EXPECT_EQ(g->RewardTime->GetComponentInChildren<Text>(true)->text, std::to_string(seconds[1]));

    // Puts the count one past the last valid index, so the next bonus lookup has no entry to pay
    // from.
    setup.CheckPointsReached = static_cast<int>(seconds.size());
    before = g->time;
    bus->CheckPointReached();
    EXPECT_EQ(g->time, before);

    bus->OnTriggerEnter(TriggerTagged("FinishPoint"));
    EXPECT_TRUE(LevelScene::Shown(g->CompletePanel)) << "the finish ends it, gates skipped or not";
}

// The speed limit is exclusive: 10 is still too fast and 9 is served. The stay handler can run
// again while the bus stands in the trigger, so a served station has to be remembered.
TEST_F(BusTriggers, AStationIsServedOnlyBelowSpeedTenAndOnce) {
    Open(1, 1);
    scene->Run(1.1f);  // the mission shows its first stop
    Collider* station = TriggerTagged("BusStation");
    ASSERT_NE(station, nullptr);

    bus->CurrentSpeed = 10.0f;
    bus->OnTriggerStay(station);
    EXPECT_FALSE(g->atStop());

    bus->CurrentSpeed = 9.0f;
    bus->OnTriggerStay(station);
    EXPECT_TRUE(g->atStop());
    EXPECT_TRUE(bus->busSitting());
    EXPECT_FALSE(LevelScene::Shown(g->GamePlayCanvas));
    bus->OnTriggerStay(station);
    EXPECT_TRUE(bus->busSitting()) << "not served a second time (which would stand it up)";
}

TEST_F(BusTriggers, LeavingASignalLineTowardItsJunctionTellsWhetherItWasRed) {
    struct Case {
        const char* what;
        Vector3 lineUp;  // the bus faces +Z
        bool red;
        const char* message;  // empty: no message
        Vector4 colour;
        int violations;
    };
    const Vector4 white{1, 1, 1, 1}, green{0, 1, 0, 1};
    // The last two cases are red as well, which shows that the direction of the crossing decides
    // whether the light matters at all.
    const Case cases[] = {
        {"through a red", Vec3::back, true, "Signal Violation\n -150 XP", white, 1},
        {"through a green", Vec3::back, false, "Following signal\n +100 XP", green, 0},
        {"along its up axis", Vec3::forward, true, "", {}, 0},
        {"square across it", Vec3::right, true, "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(0, 0);
        bus->transform()->SetRotation(Quat::identity);
        GameObject* line = GameObject::Create("Signal");
        line->SetTag("Signal");
        // Forward points at the sky, which lays the line's up axis flat along lineUp. With the bus
        // facing +Z, an up axis of back points against it, and that is the crossing toward the
        // junction.
        line->transform()->SetRotation(Quat::LookRotation(Vec3::up, c.lineUp));
        auto* trigger = line->AddComponent<BoxCollider>();
        trigger->SetTrigger(true);
        line->AddComponent<TrafficSignal>()->IsRed = c.red;
        bus->OnTriggerExit(trigger);
        // The bus's own trigger leaves the line too, just after its solid: one crossing.
        bus->OnTriggerExit(trigger);
        EXPECT_EQ(g->signalViolations, c.violations);
        const bool shown = *c.message != '\0';
        EXPECT_EQ(LevelScene::Shown(g->XP_Panel), shown);
        if (shown) {
            EXPECT_EQ(g->XP_val->text, c.message);
            EXPECT_EQ(g->XP_val->color, c.colour);
            scene->Run(2.2f);
            EXPECT_FALSE(LevelScene::Shown(g->XP_Panel)) << "the message hides itself";
        }
    }
}

}  // namespace
}  // namespace kerbside
