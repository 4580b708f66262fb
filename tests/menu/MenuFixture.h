/*
 * Gives menu tests a running engine, a store file of their own and a menu controller wired by
 * hand. The folder is emptied and created before the engine starts on it; a test then sets its
 * preferences, calls Open to build the controller, acts on `ui` and uses Run to let time pass. The
 * Saved readers go to the file and not to the running engine's preferences, which is how a test
 * tells a committed value from one still in memory.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <string>

#include "ads/adsManager.h"
#include "content/AdsPrefab.h"
#include "menu/UI_Manager.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/services/AdService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kerbside {

// A menu controller with plain objects for its panels, six buses of five paints each and,
// when asked, the ad manager; the store is a file in a fresh folder, so a test can read back
// what was committed.
class MenuFixture : public ::testing::Test {
protected:
    static constexpr int kBuses = 6;
    // Indexed by bus. Tests repeat these numbers as coin balances and price texts, so a change
    // here has to be made there too.
    static constexpr int kPrices[kBuses] = {0, 4000, 9000, 18000, 30000, 50000};

    // The process id and the test's name keep the folders of tests running side by side apart.
    MenuFixture()
        : dir(std::filesystem::temp_directory_path() /
              ("kerbside-menu-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          engine(Prepare(dir)) {}
    ~MenuFixture() override { std::filesystem::remove_all(dir); }

    // Builds the controller; `withAds` adds the ad manager and waits until a rewarded advert
    // is ready.
    void Open(bool withAds = false) {
        // The ad manager is created first and given two seconds of steps, so an advert is ready by
        // the time the controller exists.
        if (withAds) {
            CreateAdsManager();
            Run(2.0f);
        }
        // Lives until Open returns, so the controller and the objects below are created and its
        // fields filled within one build scope.
        World::BuildScope scope(World::Current());
        GameObject* o = GameObject::Create("UI_Manager");
        ui = o->AddComponent<UI_Manager>();
        // Each panel object is named after the field it fills. The list takes its type from the
        // first entry, so whichever entry stands first has to spell out std::pair.
        for (auto [field, name] : {std::pair{&UI_Manager::MainMenuPanel, "MainMenuPanel"},
                                   {&UI_Manager::ModeSelectionPanel, "ModeSelectionPanel"},
                                   {&UI_Manager::LevelSelectionPanel, "LevelSelectionPanel"},
                                   {&UI_Manager::WeatherSelectionPanel, "WeatherSelectionPanel"},
                                   {&UI_Manager::LoadingPanel, "LoadingPanel"},
                                   {&UI_Manager::NoTouchPanel, "NoTouchPanel"},
                                   {&UI_Manager::LevelS_ComingSoon, "LevelS_ComingSoon"},
                                   {&UI_Manager::BusPricePanel, "BusPricePanel"},
                                   {&UI_Manager::GetColorPanel, "GetColorPanel"},
                                   {&UI_Manager::noVideo, "noVideo"}}) {
            ui->*field = GameObject::Create(name);
        }
        // These four start hidden, so a test that finds one shown knows the controller did it.
        ui->LoadingPanel->SetActive(false);
        ui->NoTouchPanel->SetActive(false);
        ui->noVideo->SetActive(false);
        ui->GetColorPanel->SetActive(false);
        // One lock for each level button; a level counts as open when its lock is hidden.
        for (int i = 0; i < 15; ++i) {
            ui->Level_Locks.push_back(GameObject::Create("Lock"));
        }
        ui->MM_Coins = GameObject::Create("Coins")->AddComponent<Text>();
        ui->G_CarPriceText = GameObject::Create("Price")->AddComponent<Text>();
        ui->LevelS_mode_txt = GameObject::Create("Title")->AddComponent<Text>();
        for (auto field : {&UI_Manager::G_Next, &UI_Manager::G_Previous, &UI_Manager::G_Play_btn,
                           &UI_Manager::G_UnlockBtn}) {
            ui->*field = GameObject::Create("Button")->AddComponent<Button>();
        }
        // Colours 1 to 4 get a badge and colour 0 gets none, so the badge of colour k is at index
        // k - 1.
        for (int k = 1; k < 5; ++k) {
            ui->ColorADImage.push_back(GameObject::Create("Badge"));
        }
        for (int b = 0; b < kBuses; ++b) {
            UI_Manager::Vehicle v;
            v.Bus = GameObject::Create("Bus");
            v.Price = kPrices[b];
            // One material for each bus and five separate textures. Paint returns the texture
            // pointer, so tests can tell the paints apart although each is a single pixel.
            v.Materials.push_back(Material::Create());
            for (int k = 0; k < 5; ++k) {
                v.Textures.push_back(Texture::Create(1, 1));
            }
            ui->Buses.push_back(v);
        }
    }

    void Run(float seconds, float dt = 0.05f) {
        // Any positive time takes at least one step, and zero takes none.
        for (float t = 0.0f; t < seconds; t += dt) {
            engine.Step(dt);
        }
    }

    // What the store file holds now, as a fresh start would read it.
    int SavedInt(const std::string& key, int fallback = -1) const {
        // A second store on the same file, so a change that was set but not saved does not show.
        // The fallback of -1 tells a missing key from a stored 0.
        PrefsStore saved;
        saved.Open(dir / "prefs.sqlite");
        return saved.GetInt(key, fallback);
    }
    std::string SavedString(const std::string& key) const {
        PrefsStore saved;
        saved.Open(dir / "prefs.sqlite");
        // Tells a missing key from a stored empty text.
        return saved.GetString(key, "(absent)");
    }

    bool Shown(const GameObject* o) const { return o->activeSelf(); }
    int OpenLevels() const {
        int open = 0;
        for (GameObject* lock : ui->Level_Locks) {
            open += !lock->activeSelf();
        }
        return open;
    }
    std::shared_ptr<Texture> Paint(int bus) const {
        return ui->Buses[bus].Materials[0]->mainTexture;
    }

    // Must stay declared before `engine`: members are initialised in this order, and Prepare(dir)
    // reads the path while the engine is being built.
    std::filesystem::path dir;
    Engine engine;
    // Null until Open; a further Open replaces it with a new controller.
    UI_Manager* ui = nullptr;

private:
    static EngineConfig Prepare(const std::filesystem::path& dir) {
        // Clears whatever an earlier run left under the same name, so a test starts with no stored
        // preferences.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return EngineConfig{true, dir};
    }
};

}  // namespace kerbside
