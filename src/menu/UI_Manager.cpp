/*
 * Runs the main menu: panels, modes and levels, the garage, paints, coins, sound and adverts.
 * Initialize picks a mode, lays out its locks and starts its animation;
 * ModeSelectionAfterAnimation then swaps in the level list, and LoadLevelNo stores the level under
 * that mode's key and starts the gameplay scene. Choices pass to later scenes and later visits
 * through PlayerPrefs. The garage functions share carIndex and colorIndex, so buying, painting and
 * rewards act on the bus on show and the paint last chosen.
 */
#include "menu/UI_Manager.h"

#include <string>

#include <spdlog/spdlog.h>

#include "ads/adsManager.h"
#include "audio/AudioManager.h"
#include "core/GameMode.h"
#include "core/PrefKeys.h"
#include "platform/audio/AudioListener.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Material.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Application.h"
#include "platform/time/Time.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kerbside {

UI_Manager* UI_Manager::Instance = nullptr;

namespace {

constexpr int kLevelButtons = 15;
// Index of the bus whose price NextCar hides while that bus is locked.
constexpr int kLastPricedBus = 5;
constexpr int kCoinReward = 2000;

// A null object is skipped here and in the helpers below, so a menu without one of its parts still
// works with the rest.
void Show(GameObject* object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

void Show(Button* button, bool shown) {
    if (button) {
        button->gameObject()->SetActive(shown);
    }
}

void SetInteractable(Button* button, bool interactable) {
    if (button) {
        button->interactable = interactable;
    }
}

void SetText(Text* text, const std::string& value) {
    if (text) {
        text->text = value;
    }
}

// A bus with no stored entry counts as locked, bus 0 included.
bool BusOwned(int bus) {
    return PlayerPrefs::GetString(keys::Vehicle(bus), keys::Locked) == keys::Unlocked;
}

}  // namespace

// Menu opening.
void UI_Manager::Awake() {
    Instance = this;
    ShowCoins(PlayerPrefs::GetInt(keys::Coins, 0));
    InitializeGarage();
    SoundEnabled = PlayerPrefs::GetInt(keys::SoundEnabled, 1);
    if (SoundEnabled == 1) {
        AudioListener::SetPause(false);
        if (SoundImage) {
            SoundImage->sprite = SoundOn;
        }
    } else {
        AudioListener::SetPause(true);
        if (SoundImage) {
            SoundImage->sprite = SoundOff;
        }
    }
    PlayerPrefs::SetString(keys::DOB, "1990/1/1");
    PlayerPrefs::SetString(keys::Name, keys::PlaceholderName);
    // Puts time back to normal speed, whatever scale was in force before the menu opened.
    Time::SetTimeScale(1.0f);
    const int cameFrom = PlayerPrefs::GetInt(keys::CameFromScene, 0);
    // A player coming from anywhere but the main panel goes straight to a level list: pick and
    // drop for PickDropList, parking for any other value. The list is laid out before its panel is
    // shown.
    if (cameFrom != camefrom::MainPanel) {
        Show(NoTouchPanel, true);
        if (cameFrom == camefrom::PickDropList) {
            InitializePickAndDrop();
        } else {
            InitializeParking();
        }
        Show(MainMenuPanel, false);
        Show(LevelSelectionPanel, true);
    } else {
        Show(MainMenuPanel, true);
        Show(LevelSelectionPanel, false);
    }
    InitializeColors();
    Screen::SetSleepTimeout(Screen::NeverSleep);
}

void UI_Manager::OnEnable() {
    hidebanner();
    showbanner();
}

void UI_Manager::OnDestroy() {
    // Another menu may have put itself here in its own Awake before this one is destroyed, and its
    // pointer must stay.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void UI_Manager::Initialize(int index) {
    // Has to come before the switch: LayOutLocks reads a missing key as 0, which would leave even
    // the first pick and drop level locked on a new profile.
    if (!PlayerPrefs::HasKey(keys::LevelsUnlocked_s)) {
        PlayerPrefs::SetInt(keys::LevelsUnlocked_s, 1);
        PlayerPrefs::Save();
    }
    PlayerPrefs::SetInt(keys::mode11, index);
    const char* animation = nullptr;
    switch (index) {
        case 1:
            InitializePickAndDrop();
            animation = "PickDrop";
            break;
        case 2:
            InitializeParking();
            animation = "Parking";
            break;
        case 3:
            InitializeFreeMode();
            animation = "FreeMode";
            break;
        case 4:
            InitializeLongRoute();
            animation = "LongRoute";
            break;
        default:
            // An index outside 1 to 4 starts no animation and leaves AfterAnimation as it was.
            return;
    }
    AfterAnimation = index;
    if (ModeSelectionPanel) {
        if (auto* animator = ModeSelectionPanel->GetComponent<Animator>()) {
            animator->Play(animation);
        }
    }
    if (index == 3) {
        showIntersitial();
    }
}

// Hides the locks of opened levels and shows the others. With 4 levels unlocked and open at 14,
// locks 0 to 3 go and locks 4 and up stay. Level_Locks may hold fewer than entries, so the loop
// checks both limits.
void UI_Manager::LayOutLocks(const char* unlockedKey, int open, int entries) {
    const int n = PlayerPrefs::GetInt(unlockedKey, 0);
    const int opened = std::min(n, open);
    for (int i = 0; i < entries && i < static_cast<int>(Level_Locks.size()); ++i) {
        Show(Level_Locks[i], i >= opened);
    }
}

void UI_Manager::SetBadge(const std::shared_ptr<Sprite>& sprite, const char* title) {
    if (LevelS_mode) {
        LevelS_mode->sprite = sprite;
    }
    SetText(LevelS_mode_txt, title);
}

void UI_Manager::InitializePickAndDrop() {
    mode = GameMode::PickDrop;
    PlayerPrefs::SetInt(keys::Mode, static_cast<int>(mode));
    LayOutLocks(keys::LevelsUnlocked_s, kLevelButtons, static_cast<int>(Level_Locks.size()));
    SetBadge(PickDropSprite, "Pick And Drop");
    Show(LevelS_ComingSoon, false);
}

void UI_Manager::InitializeParking() {
    mode = GameMode::Parking;
    PlayerPrefs::SetInt(keys::Mode, static_cast<int>(mode));
    // The limit is one below the number of entries, so the fifteenth lock stays up however many
    // levels are unlocked.
    LayOutLocks(keys::Parking_LevelsUnlocked_s, kLevelButtons - 1, kLevelButtons);
    SetBadge(ParkingSprite, "Parking");
}

void UI_Manager::InitializeLongRoute() {
    mode = GameMode::LongRoute;
    PlayerPrefs::SetInt(keys::Mode, static_cast<int>(mode));
    LayOutLocks(keys::CheckPoint_LevelsUnlocked_s, kLevelButtons - 1, kLevelButtons);
    SetBadge(LongRouteSprite, "Racing");
}

void UI_Manager::InitializeFreeMode() {
    // Free mode has no level list to lay out, so storing the mode is enough here.
    PlayerPrefs::SetInt(keys::Mode, static_cast<int>(GameMode::FreeMode));
}

// Expects the locks and the badge to be in place already, which Initialize sees to before it
// starts the animation.
void UI_Manager::ModeSelectionAfterAnimation() {
    Show(ModeSelectionPanel, false);
    Show(LevelSelectionPanel, true);
}

void UI_Manager::Back_From_LevelS_To_ModeS() {
    Show(ModeSelectionPanel, true);
    Show(LevelSelectionPanel, false);
}

// A fixed table: 3, 6, 9, 12 and 14 fall to the default and give 2, as does any number outside 1
// to 15.
int UI_Manager::WeatherForLevel(int lvl) {
    switch (lvl) {
        case 1:
        case 4:
        case 7:
        case 10:
        case 15:
            return 0;
        case 2:
        case 5:
        case 8:
        case 11:
        case 13:
            return 1;
        default:
            return 2;
    }
}

void UI_Manager::LoadLevelNo(int lvl) {
    PlayerPrefs::SetInt(keys::Weather, WeatherForLevel(lvl));
    // Loads only when the current mode has a key for its level and lvl is at most 15. The weather
    // and level11 are stored in either case.
    if (const char* key = CurrentLevelKey(mode); key && lvl <= kLevelButtons) {
        PlayerPrefs::SetInt(key, lvl);
        ShowLoadingAndLoad();
    }
    PlayerPrefs::SetInt(keys::level11, lvl);
}

void UI_Manager::LoadFreeRun(int weather) {
    // All three values are stored before the load starts, so they are in place when the new scene
    // opens.
    PlayerPrefs::SetInt(keys::MAP, 0);
    PlayerPrefs::SetInt(keys::Weather, weather);
    PlayerPrefs::SetInt(keys::Mode, static_cast<int>(GameMode::FreeMode));
    ShowLoadingAndLoad();
}

void UI_Manager::Map2() {
    PlayerPrefs::SetInt(keys::Mode, static_cast<int>(GameMode::PickDrop));
    ShowLoadingAndLoad();
}

void UI_Manager::EndlessMode() {
    mode = GameMode::FreeMode;
    ShowLoadingAndLoad();
}

void UI_Manager::ShowLoadingAndLoad() {
    // The panel goes up first because the load runs on while the menu is still on screen.
    Show(LoadingPanel, true);
    SceneManager::LoadSceneAsync(scenes::Gameplay);
}

void UI_Manager::menuplaybtn() {
    showIntersitial();
}

void UI_Manager::exitbtn() {}

void UI_Manager::exitno() {
    hidebanner();
}

void UI_Manager::ApplicationQuit_Yes() {
    Application::Quit();
}

void UI_Manager::PrivacyPolicy() {
    if (privacyPolicyUrl.empty()) {
        spdlog::warn("No privacy-policy address is set");
        return;
    }
    Application::OpenURL(privacyPolicyUrl);
}

void UI_Manager::More() {
    if (storeUrl.empty()) {
        spdlog::warn("No store-page address is set");
        return;
    }
    Application::OpenURL(storeUrl);
}

void UI_Manager::RateUs() {
    More();
}

void UI_Manager::ToggleSound() {
    // The member, the stored value, the icon and the listener change together, and Awake sets the
    // same things again from the stored value. A value other than 1 counts as off, so the next
    // toggle turns the sound on.
    if (SoundEnabled == 1) {
        SoundEnabled = 0;
        PlayerPrefs::SetInt(keys::SoundEnabled, 0);
        if (SoundImage) {
            SoundImage->sprite = SoundOff;
        }
        AudioListener::SetPause(true);
    } else {
        SoundEnabled = 1;
        PlayerPrefs::SetInt(keys::SoundEnabled, 1);
        if (SoundImage) {
            SoundImage->sprite = SoundOn;
        }
        AudioListener::SetPause(false);
    }
}

void UI_Manager::ToggleGarageFX(bool on) {
    AudioManager* audio = AudioManager::instance;
    if (!audio) {
        return;
    }
    // The music plays at 0.2 under the engine sound and goes back to 0.5 when the engine stops.
    audio->Engine(on);
    if (audio->Music) {
        audio->Music->volume = on ? 0.2f : 0.5f;
    }
}

void UI_Manager::ButtonClickSound() {
    if (AudioManager::instance) {
        AudioManager::instance->PlayButtonClick();
    }
}

void UI_Manager::BlockClickSound() {
    if (AudioManager::instance) {
        AudioManager::instance->PlayBlockClick();
    }
}

// Without an ads manager the banner and interstitial calls do nothing, and the menu carries on.
void UI_Manager::showbanner() {
    if (adsManager::instance) {
        adsManager::instance->ShowBanner();
    }
}

void UI_Manager::hidebanner() {
    if (adsManager::instance) {
        adsManager::instance->HideBanner();
    }
}

void UI_Manager::showIntersitial() {
    if (adsManager::instance) {
        adsManager::instance->ShowIntersitial();
    }
}

// Garage.

bool UI_Manager::ValidBus(int bus) const {
    // An index has to pass this before it is used on Buses. In an empty garage every index fails.
    return bus >= 0 && bus < static_cast<int>(Buses.size());
}

void UI_Manager::ShowCoins(int coins) {
    SetText(MM_Coins, std::to_string(coins));
}

void UI_Manager::ShowBus(bool shown) {
    if (ValidBus(carIndex)) {
        Show(Buses[carIndex].Bus, shown);
    }
}

void UI_Manager::HidePrice() {
    SetText(G_CarPriceText, "");
    Show(BusPricePanel, false);
}

// Sets the unlock button, Play and the price together from ownership, so Play cannot be pressed on
// a locked bus. It shows the price panel for each locked bus, so a caller that wants the price
// hidden must call HidePrice afterwards.
void UI_Manager::ShowLockState() {
    if (BusOwned(carIndex)) {
        Show(G_UnlockBtn, false);
        SetInteractable(G_Play_btn, true);
        Show(BusPricePanel, false);
        SetText(G_CarPriceText, "");
    } else {
        Show(G_UnlockBtn, true);
        SetInteractable(G_Play_btn, false);
        SetText(G_CarPriceText, ValidBus(carIndex) ? std::to_string(Buses[carIndex].Price) : "");
        Show(BusPricePanel, true);
    }
}

void UI_Manager::InitializeGarage() {
    Show(G_UnlockBtn, false);
    SetInteractable(G_Play_btn, true);
    // Hides each bus first, whatever the scene had switched on, so that ShowBus at the end leaves
    // just one on view.
    for (const Vehicle& v : Buses) {
        Show(v.Bus, false);
    }
    carIndex = PlayerPrefs::GetInt(keys::SelectedVehicle, 0);
    if (!ValidBus(carIndex)) {
        // The saved value stays as it is; the garage shows the first bus.
        spdlog::warn("Saved bus {} is not in the garage; showing bus 0", carIndex);
        carIndex = 0;
    }
    const int last = static_cast<int>(Buses.size()) - 1;
    ShowLockState();
    if (!BusOwned(carIndex) && carIndex == last) {
        HidePrice();
    }
    // With a single bus last is 0, so neither arrow is shown.
    if (carIndex == 0) {
        Show(G_Previous, false);
        Show(G_Next, last > 0);
    } else {
        Show(G_Previous, true);
        Show(G_Next, carIndex != last);
    }
    ShowBus(true);
}

void UI_Manager::NextCar() {
    if (!ValidBus(carIndex + 1)) {
        return;
    }
    // ShowBus works on carIndex, so the old bus must be hidden before the index moves, or it would
    // stay on view beside the new one.
    ShowBus(false);
    ++carIndex;
    Show(G_Previous, true);
    ShowLockState();
    if (!BusOwned(carIndex) && carIndex == kLastPricedBus) {
        HidePrice();
    }
    if (carIndex == static_cast<int>(Buses.size()) - 1) {
        Show(G_Next, false);
    }
    ShowBus(true);
    // Stored even if the bus is locked, so the garage opens on the bus last looked at.
    PlayerPrefs::SetInt(keys::SelectedVehicle, carIndex);
    PlayerPrefs::Save();
}

void UI_Manager::PreviousCar() {
    if (!ValidBus(carIndex - 1)) {
        return;
    }
    ShowBus(false);
    --carIndex;
    if (carIndex == 0) {
        Show(G_Previous, false);
    }
    // Next was hidden only on the last bus, so it comes back when stepping off it: with 6 buses,
    // on arriving at index 4.
    if (carIndex == static_cast<int>(Buses.size()) - 2) {
        Show(G_Next, true);
    }
    ShowLockState();
    ShowBus(true);
    PlayerPrefs::SetInt(keys::SelectedVehicle, carIndex);
    PlayerPrefs::Save();
}

void UI_Manager::TestDrive() {
    if (!ValidBus(carIndex)) {
        return;
    }
    // Ownership is not asked here, so a locked bus can be driven too.
    PlayerPrefs::SetInt(keys::SelectedVehicle, carIndex);
    Show(LoadingPanel, true);
    SceneManager::LoadSceneAsync(scenes::TestDrive);
}

void UI_Manager::UnlockCar() {
    if (!ValidBus(carIndex)) {
        return;
    }
    // Coins are tried first, then a rewarded advert, then the notice that there is no video. An
    // exact balance is enough: 5000 coins buy a bus priced at 5000.
    if (PlayerPrefs::GetInt(keys::Coins, 0) >= Buses[carIndex].Price) {
        DeductPriceAndUnlock();
        return;
    }
    if (adsManager::instance && adsManager::instance->IsRewardedLoaded()) {
        // The reward comes later, when this menu may be gone, so the callback holds a Ref and does
        // nothing if it no longer leads to a menu.
        Ref<UI_Manager> self(this);
        adsManager::instance->ShowRewarded([self] {
            if (UI_Manager* menu = self.Get()) {
                menu->unlockBus();
            }
        });
        return;
    }
    Show(noVideo, true);
}

void UI_Manager::DeductPriceAndUnlock() {
    if (!ValidBus(carIndex)) {
        return;
    }
    // The balance is not compared with the price here. The caller has to do that first, as
    // UnlockCar does, or the stored coins could fall below zero.
    const int balance = PlayerPrefs::GetInt(keys::Coins, 0) - Buses[carIndex].Price;
    PlayerPrefs::SetInt(keys::Coins, balance);
    ShowCoins(balance);
    PlayerPrefs::SetString(keys::Vehicle(carIndex), keys::Unlocked);
    // Coins and bus in one commit: a crash now never keeps one without the other.
    PlayerPrefs::Save();
    Show(G_UnlockBtn, false);
    SetInteractable(G_Play_btn, true);
    SetText(G_CarPriceText, "");
}

void UI_Manager::unlockBus() {
    // The advert pays for the bus, so the coins are left alone.
    PlayerPrefs::SetString(keys::Vehicle(carIndex), keys::Unlocked);
    PlayerPrefs::Save();
    Show(G_UnlockBtn, false);
    SetInteractable(G_Play_btn, true);
    Show(BusPricePanel, false);
}

// Changes only the look and stores nothing, which lets ChooseBusColor try out a paint that is
// still locked. A colour this bus does not have leaves its paint as it is.
void UI_Manager::PaintShownBus(int colour) {
    if (!ValidBus(carIndex)) {
        return;
    }
    const Vehicle& v = Buses[carIndex];
    if (colour < 0 || colour >= static_cast<int>(v.Textures.size())) {
        return;
    }
    for (const auto& material : v.Materials) {
        material->mainTexture = v.Textures[colour];
    }
}

void UI_Manager::InitializeColors() {
    // Paints are counted from 1 here and images from 0, so paint 3 uses image 2, and paint 0 has
    // no advert image.
    for (int k = 1; k <= static_cast<int>(ColorADImage.size()); ++k) {
        Show(ColorADImage[k - 1], PlayerPrefs::GetInt(keys::ColorUnlocked(k), 0) != 1);
    }
    colorIndex = PlayerPrefs::GetInt(keys::ColorIndex, 0);
    for (int n = 0; n < static_cast<int>(Buses.size()); ++n) {
        const Vehicle& v = Buses[n];
        int t = PlayerPrefs::GetInt(keys::BusColor(n), 0);
        // Buses may have different numbers of paints, so the stored number is checked against this
        // bus's own list. An empty list fails for any number, even the 0 set here, and so the bus
        // is skipped before its textures are indexed.
        if (t < 0 || t >= static_cast<int>(v.Textures.size())) {
            spdlog::warn("Saved colour {} of bus {} is not one of its paints; showing paint 0", t,
                         n);
            t = 0;
        }
        if (v.Textures.empty()) {
            continue;
        }
        for (const auto& material : v.Materials) {
            material->mainTexture = v.Textures[t];
        }
    }
}

void UI_Manager::ChooseBusColor(int k) {
    // Kept even for a locked paint, because TakeReward_ColorUnlock unlocks whichever paint this
    // names.
    colorIndex = k;
    PaintShownBus(k);
    Show(GetColorPanel, false);
    // Only an unlocked paint is stored for the bus. A locked one stays on view while the panel
    // offers it, but the stored paint does not change.
    if (PlayerPrefs::GetInt(keys::ColorUnlocked(k), 0) != 0) {
        PlayerPrefs::SetInt(keys::ColorIndex, k);
        Show(G_Play_btn, true);
        PlayerPrefs::SetInt(keys::BusColor(carIndex), k);
    } else {
        Show(GetColorPanel, true);
        // Play is hidden for a locked paint but only made not interactable for a locked bus, so
        // the two states do not overwrite each other.
        Show(G_Play_btn, false);
    }
}

void UI_Manager::WatchAdForColorUnlock() {
    if (!adsManager::instance) {
        return;
    }
    Ref<UI_Manager> self(this);
    adsManager::instance->ShowRewarded([self] {
        if (UI_Manager* menu = self.Get()) {
            menu->TakeReward_ColorUnlock();
        }
    });
}

void UI_Manager::TakeReward_ColorUnlock() {
    // The unlock, the chosen paint and this bus's paint go into one save. ChooseBusColor has
    // already painted the bus, so only the panel, the advert image and Play need to change.
    PlayerPrefs::SetInt(keys::ColorUnlocked(colorIndex), 1);
    PlayerPrefs::SetInt(keys::ColorIndex, colorIndex);
    PlayerPrefs::SetInt(keys::BusColor(carIndex), colorIndex);
    PlayerPrefs::Save();
    Show(GetColorPanel, false);
    if (colorIndex >= 1 && colorIndex <= static_cast<int>(ColorADImage.size())) {
        Show(ColorADImage[colorIndex - 1], false);
    }
    Show(G_Play_btn, true);
}

void UI_Manager::RewardsCoin() {
    if (adsManager::instance && adsManager::instance->IsRewardedLoaded()) {
        Ref<UI_Manager> self(this);
        adsManager::instance->ShowRewarded([self] {
            if (UI_Manager* menu = self.Get()) {
                menu->RewardsCoinAdd();
            }
        });
        return;
    }
    Show(noVideo, true);
}

void UI_Manager::RewardsCoinAdd() {
    // Adds to the stored balance rather than to the number on screen: 1500 becomes 3500.
    const int balance = PlayerPrefs::GetInt(keys::Coins, 0) + kCoinReward;
    PlayerPrefs::SetInt(keys::Coins, balance);
    ShowCoins(balance);
    PlayerPrefs::Save();
}

}  // namespace kerbside
