// The bus's part in a level: the tagged trigger volumes it meets, the crash rule, and the
// completion of parking, route and pick-and-drop levels.
#include <string>

#include <spdlog/spdlog.h>

#include "ads/adsManager.h"
#include "audio/AudioManager.h"
#include "bus/SimpleCarController.h"
#include "core/PrefKeys.h"
#include "level/GamePlay.h"
#include "level/GamePlayParts.h"
#include "level/LevelInitializer.h"
#include "level/LevelReport.h"
#include "passengers/MyPassengerSystem.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/Analytics.h"
#include "platform/time/Time.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"
#include "signals/TrafficSignal.h"
#include "traffic/TrafficPool.h"

namespace kerbside {
namespace {

using gameplay::Show;

// A null holder or one without a label is passed over, so a level may leave such a panel unset.
void SetText(GameObject* holder, const std::string& text) {
    if (!holder) {
        return;
    }
    if (auto* label = holder->GetComponentInChildren<Text>(true)) {
        label->text = text;
    }
}

// Used once: switched off at once (so later physics steps of this frame do not meet it
// again) and removed at the end of the frame.
void UseUp(Collider* trigger) {
    trigger->SetEnabled(false);
    Destroy(trigger->gameObject());
}

}  // namespace

// Sorts volumes by tag. The finish and checkpoint gates switch their collider off before their
// handler runs, which is what lets the test at the top drop a repeated contact. A SpawnPoint is
// left on here and can act again on a later pass.
void SimpleCarController::OnTriggerEnter(Collider* other) {
    // A used gate is switched off at once; contacts of the same step still queued for it
    // (two of the bus's colliders meeting it together) must not count it again.
    if (!other->enabled()) {
        return;
    }
    GameObject* object = other->gameObject();
    if (object->CompareTag("EventPoint")) {
        const std::string name = object->name();
        Destroy(object);
        Analytics::LogEvent("P" + name);
    }
    if (object->CompareTag("Finish")) {
        UseUp(other);
        Parking_FinishLevel();
    }
    if (object->CompareTag("CheckPoint")) {
        other->SetEnabled(false);
        CheckPointReached();
    }
    if (object->CompareTag("FinishPoint")) {
        other->SetEnabled(false);
        FinishLevel_CheckPoint();
    }
    // Parking levels take no traffic from these points; with no level controller at all the spawn
    // still goes ahead.
    if (object->CompareTag("SpawnPoint") && TrafficPool::Instance &&
        !(GamePlay::instance && GamePlay::instance->mode == GameMode::Parking)) {
        TrafficPool::Instance->SpawnOnTrigger(object, transform()->forward());
    }
}

// Works on stay, not on enter, because a bus may come in fast and brake inside the volume: the
// stop counts in the first step its speed is below 10. UseUp then ends the volume, so doors,
// sounds and the fuel window are triggered once per stop.
void SimpleCarController::OnTriggerStay(Collider* other) {
    if (CurrentSpeed >= 10.0f || !other->enabled()) {
        return;
    }
    GameObject* object = other->gameObject();
    GamePlay* g = GamePlay::instance;
    if (object->CompareTag("BusStation") && g) {
        g->EnablePickCam();
        OpenDoors();
        UseUp(other);
        if (AudioManager* audio = AudioManager::instance) {
            audio->ToggleFootSteps(true);
            audio->PlayDoorOpen();
        }
    } else if (object->CompareTag("Fuel") && g) {
        g->ActivateFuelWindow();
        UseUp(other);
    }
}

void SimpleCarController::OnTriggerExit(Collider* other) {
    GameObject* line = other->gameObject();
    GamePlay* g = GamePlay::instance;
    // Only a bus leaving toward the junction the line guards is judged.
    if (!g || !line->CompareTag("Signal") ||
        glm::dot(transform()->forward(), line->transform()->up()) >= 0.0f) {
        return;
    }
    auto* signal = line->GetComponent<TrafficSignal>();
    if (!signal) {
        return;
    }
    // An exit from the same signal less than a second after the last one adds no violation, so
    // exits at 5.0 s and 5.3 s count once. Each exit that gets here renews the time, and the
    // stored pointer is only compared.
    const bool sameCrossing = signal == judgedLine_ && Time::time() < judgedAt_ + 1.0f;
    judgedLine_ = signal;
    judgedAt_ = Time::time();
    if (signal->IsRed && !sameCrossing) {
        ++g->signalViolations;
        const Vector3 at = transform()->position();
        spdlog::debug("Signal violation at ({:.1f}, {:.1f})", at.x, at.z);
    }
    if (!g->XP_val) {
        return;
    }
    if (signal->IsRed) {
        g->XP_val->text = "Signal Violation\n -150 XP";
        g->XP_val->color = {1.0f, 1.0f, 1.0f, 1.0f};
    } else {
        g->XP_val->text = "Following signal\n +100 XP";
        g->XP_val->color = {0.0f, 1.0f, 0.0f, 1.0f};
    }
    if (GameObject* panel = g->XP_Panel) {
        // A second line soon after the first shows its own message from the start.
        if (panel->activeSelf()) {
            if (auto* animator = panel->GetComponent<Animator>()) {
                animator->Play(animator->defaultState);
            }
        }
        Show(panel, true);
    }
}

// Ground contact, slow touches and knocks during the grace period are dropped first. With 3
// crashes allowed, the first three raise the count to 3; the fourth finds the two numbers equal
// and ends the run, unless an outcome is already showing. Outside parking a revive is offered
// while OnceSpawn is false; otherwise the level fails.
void SimpleCarController::OnCollisionEnter(const Collision& collision) {
    GamePlay* g = GamePlay::instance;
    if (!g || CurrentSpeed < 10.0f || IsGround(collision) || !g->CanCollide) {
        return;
    }
    // Played before the count is looked at, so a knock past the limit is still heard.
    if (AudioManager* audio = AudioManager::instance) {
        audio->Accident();
    }
    if (g->CollisionAmountDone < g->CollisionAmountAllowed) {
        // One crash often brings several contacts. Clearing the flag makes them count once, until
        // Allow_CanCollide sets it again two seconds later.
        g->CanCollide = false;
        ++g->CollisionAmountDone;
        Invoke(&SimpleCarController::Allow_CanCollide, 2.0f);
        g->CrashOccur();
        g->CrashFelt();
    } else if (g->CollisionAmountDone == g->CollisionAmountAllowed && !g->OutcomeShown()) {
        if (g->mode != GameMode::Parking && !g->OnceSpawn) {
            Show(g->RevivePanel, true);
        } else {
            g->FailLevel("crashes");
        }
    }
}

// Runs from a delayed call, by which time the level controller may be gone.
void SimpleCarController::Allow_CanCollide() {
    if (GamePlay::instance) {
        GamePlay::instance->CanCollide = true;
    }
}

// Needs both the level controller and the level setup. The count of reached checkpoints goes up
// even when the list has no more seconds to give.
void SimpleCarController::CheckPointReached() {
    GamePlay* g = GamePlay::instance;
    LevelInitializer* setup = LevelInitializer::Instance;
    if (!g || !setup) {
        return;
    }
    // Past the end of the level's list a checkpoint adds nothing.
    const int seconds = setup->NextCheckPointSeconds();
    g->time += seconds;
    SetText(g->RewardTime, std::to_string(seconds));
    Show(g->RewardTime, true);
    ++setup->CheckPointsReached;
}

// Guards and opens each completion. It must return true before PayCompletion is called, since that
// method uses the level controller without a null test.
bool SimpleCarController::BeginCompletion() {
    GamePlay* g = GamePlay::instance;
    // A bus that rolls into the bay or over the finish after the fail panel has shown (or a
    // second time) pays nothing.
    if (!g || g->OutcomeShown()) {
        return false;
    }
    AudioManager* audio = AudioManager::instance;
    if (audio) {
        audio->Engine(false);
    }
    // A kinematic body no longer answers to forces, so the bus stays where it finished behind the
    // panel.
    if (r_body) {
        r_body->SetKinematic(true);
    }
    Show(g->GamePlayCanvas, false);
    Show(g->RevivePanel, false);
    Show(g->CompletePanel, true);
    g->PauseEvent();
    if (audio && audio->IndicatorSound) {
        audio->IndicatorSound->Stop();
        audio->isIndicatorSoundOn = false;
    }
    if (r_body) {
        r_body->drag = 3.0f;
    }
    return true;
}

// Settles a finished level: unlock, coins and save first, then sounds, adverts, the reward text
// and the report. The two keys select the mode's own progress, while the coins of all modes go
// into one balance.
void SimpleCarController::PayCompletion(const char* levelKey, const char* unlockedKey, int coins,
                                        bool unlock, bool footstepsOff, bool priorityAd) {
    GamePlay* g = GamePlay::instance;
    AudioManager* audio = AudioManager::instance;
    const int level = PlayerPrefs::GetInt(levelKey, 0);
    if (footstepsOff && audio) {
        audio->ToggleFootSteps(false);
    }
    // Only a level at or past the stored number moves it on: with 4 stored, finishing level 4
    // writes 5, and replaying level 2 leaves 4. Missing entries read as 0, so a first finish of
    // level 0 writes 1.
    if (unlock && level >= PlayerPrefs::GetInt(unlockedKey, 0)) {
        PlayerPrefs::SetInt(unlockedKey, PlayerPrefs::GetInt(unlockedKey, 0) + 1);
    }
    if (level == 15) {
        Show(g->CompleteCongratesPanel, true);
    }
    PlayerPrefs::SetInt(keys::Coins, PlayerPrefs::GetInt(keys::Coins, 0) + coins);
    // Saved before the advert calls, so the unlock and the coins are already written when an
    // advert takes over.
    PlayerPrefs::Save();
    if (priorityAd) {
        g->PriorityAd();
    }
    PauseAllSounds();
    hidebanner();
    StartCoroutine(ShowInterstitialDelay());
    Show(g->_TextMore, true);
    SetText(g->_TextMore, std::to_string(coins));
    LevelReport::Completed(g->mode, level, g->levelSeconds(), g->CollisionAmountDone, coins);
}

// With no mission or no record for the current level the reward is 0, but the unlock and the
// completion panel go ahead.
void SimpleCarController::FinishLevel() {
    if (!BeginCompletion()) {
        return;
    }
    // The reward of the level that was built, at the index every per-level list uses.
    const MyPassengerSystem* mission = MyPassengerSystem::Instance;
    const MyPassengerSystem::Levels* record = mission ? mission->CurrentLevel() : nullptr;
    PayCompletion(keys::PD_CurrentLevel, keys::LevelsUnlocked_s, record ? record->LevelReward : 0,
                  true, true, true);
}

void SimpleCarController::Parking_FinishLevel() {
    if (!BeginCompletion()) {
        return;
    }
    const int level = PlayerPrefs::GetInt(keys::Parking_CurrentLevel, 0);
    // Unlocking ends with level 9: finishing it with 9 stored writes 10, while later levels still
    // pay 500 coins and leave the number alone.
    PayCompletion(keys::Parking_CurrentLevel, keys::Parking_LevelsUnlocked_s, 500, level <= 9,
                  false, false);
}

// Pays a flat 1000 coins and, unlike parking, puts no upper limit on the levels that can unlock
// the next.
void SimpleCarController::FinishLevel_CheckPoint() {
    if (!BeginCompletion()) {
        return;
    }
    PayCompletion(keys::CheckPoint_CurrentLevel, keys::CheckPoint_LevelsUnlocked_s, 1000, true,
                  true, true);
}

void SimpleCarController::hidebanner() {
    if (adsManager* ads = adsManager::instance) {
        ads->HideBanner();
    }
}

Routine SimpleCarController::ShowInterstitialDelay() {
    // Counted in real time, so the wait also runs out while game time is stopped.
    co_await WaitForSecondsRealtime{0.3f};
    if (adsManager* ads = adsManager::instance) {
        ads->ShowIntersitial();
    }
}

}  // namespace kerbside
