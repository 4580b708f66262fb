#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/GameMode.h"
#include "platform/object/Behaviour.h"

namespace kerbside {

class Button;
class GameObject;
class Image;
class Material;
class Sprite;
class Text;
class Texture;

// The menu scene's controller: the panels from the main menu through mode and level choice
// into a level, the sound switch, the exit dialog and web pages, and the garage where buses
// are browsed, bought and painted.
class UI_Manager : public Behaviour {
public:
    // One bus of the garage; its position in `Buses` is its bus number everywhere.
    struct Vehicle {
        GameObject* Bus = nullptr;
        int Price = 0;
        std::vector<std::shared_ptr<Material>> Materials;
        std::vector<std::shared_ptr<Texture>> Textures;
    };

    static UI_Manager* Instance;

    std::shared_ptr<Sprite> SoundOn, SoundOff;
    Image* SoundImage = nullptr;
    std::shared_ptr<Sprite> PickDropSprite, ParkingSprite, LongRouteSprite;
    Image* LevelS_mode = nullptr;
    Text* LevelS_mode_txt = nullptr;
    Text* MM_Coins = nullptr;
    GameObject* MainMenuPanel = nullptr;
    GameObject* ModeSelectionPanel = nullptr;
    GameObject* LevelSelectionPanel = nullptr;
    GameObject* WeatherSelectionPanel = nullptr;
    GameObject* LoadingPanel = nullptr;
    GameObject* NoTouchPanel = nullptr;
    GameObject* LevelS_ComingSoon = nullptr;
    std::vector<GameObject*> Level_Locks;
    int AfterAnimation = 0;

    // Garage.
    std::vector<Vehicle> Buses;
    std::vector<GameObject*> ColorADImage;
    Button* G_Next = nullptr;
    Button* G_Previous = nullptr;
    Button* G_Play_btn = nullptr;
    Button* G_UnlockBtn = nullptr;
    GameObject* BusPricePanel = nullptr;
    Text* G_CarPriceText = nullptr;
    GameObject* GetColorPanel = nullptr;
    GameObject* noVideo = nullptr;

    // Web pages, from the game's settings; empty: the button does nothing.
    std::string privacyPolicyUrl;
    std::string storeUrl;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Initialize(int index);
    void InitializePickAndDrop();
    void InitializeParking();
    void InitializeLongRoute();
    void InitializeFreeMode();
    void ModeSelectionAfterAnimation();
    void Back_From_LevelS_To_ModeS();
    void LoadLevelNo(int lvl);
    void LoadFreeRun(int weather);
    void Map2();
    void EndlessMode();
    void menuplaybtn();
    void exitbtn();
    void exitno();
    void ApplicationQuit_Yes();
    void PrivacyPolicy();
    void More();
    void RateUs();
    void ToggleSound();
    void ToggleGarageFX(bool on);
    void ButtonClickSound();
    void BlockClickSound();
    void showbanner();
    void hidebanner();
    void showIntersitial();

    void InitializeGarage();
    void NextCar();
    void PreviousCar();
    void UnlockCar();
    // Drives the bus on show, owned or not, on the test drive's endless road.
    void TestDrive();
    void DeductPriceAndUnlock();
    void unlockBus();
    void InitializeColors();
    void ChooseBusColor(int k);
    void WatchAdForColorUnlock();
    void TakeReward_ColorUnlock();
    void RewardsCoin();
    void RewardsCoinAdd();

    // The weather a level button writes for level `lvl`.
    static int WeatherForLevel(int lvl);

private:
    void LayOutLocks(const char* unlockedKey, int open, int entries);
    void SetBadge(const std::shared_ptr<Sprite>& sprite, const char* title);
    void ShowLoadingAndLoad();
    void ShowLockState();
    void HidePrice();
    void ShowBus(bool shown);
    void PaintShownBus(int colour);
    void ShowCoins(int coins);
    bool ValidBus(int bus) const;

    int SoundEnabled = 1;
    GameMode mode = GameMode::FreeMode;
    int carIndex = 0;
    int colorIndex = 0;
};

}  // namespace kerbside
