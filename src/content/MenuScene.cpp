/*
 * Assembles the whole menu scene in one pass. Audio, ads and the garage room come first, then a
 * canvas and one controller object carrying the menu's components. A local MenuBuild carries
 * pointers to these through the panel builders, so it must be filled before the first of them
 * runs. Room buses, catalog entries and garage view entries are matched purely by index, so their
 * orders must agree.
 */
#include "content/MenuScene.h"

#include "bus/BusLivery.h"
#include "content/AdsPrefab.h"
#include "content/AudioManagerPrefab.h"
#include "content/BusData.h"
#include "content/GarageRoom.h"
#include "content/MenuPanels.h"
#include "content/MenuSettings.h"
#include "content/SettingsPanel.h"
#include "content/StoreNoticeToast.h"
#include "content/UiTheme.h"
#include "menu/AnimationCompleted.h"
#include "menu/GarageView.h"
#include "menu/MenuNavigation.h"
#include "menu/MenuScreens.h"
#include "menu/NativeShare.h"
#include "menu/UI_Manager.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"

namespace kerbside {

void BuildMenuScene() {
    CreateAudioManager();
    CreateAdsManager();
    const GarageRoom room = BuildGarageRoom();
    const std::vector<BusDesign>& buses = BusCatalog();
    const MenuSettings& settings = GameMenuSettings();

    GameObject* canvasObject = GameObject::Create("MenuCanvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();

    // The controller is created before its panels and wakes after them, when the scene's
    // build scope closes, so its opening sees every field set.
    GameObject* controller = GameObject::Create("UI_Manager");
    MenuBuild m;
    m.ui = controller->AddComponent<UI_Manager>();
    m.ui->privacyPolicyUrl = settings.privacyPolicyUrl;
    m.ui->storeUrl = settings.storeUrl;
    m.hooks = controller->AddComponent<AnimationCompleted>();
    m.nav = controller->AddComponent<MenuNavigation>();
    m.screens = controller->AddComponent<MenuScreens>();
    m.garageView = controller->AddComponent<GarageView>();
    m.share = controller->AddComponent<NativeShare>();
    m.share->subject = settings.shareSubject;
    m.share->ShareMessage = settings.shareMessage;
    m.canvas = canvasObject->transform();

    // Stops at the shorter list: five room buses and four designs give four vehicles. liveries has
    // no bounds check of its own, so it needs an entry, possibly null, for each index used; a null
    // one leaves Materials and Textures empty.
    for (std::size_t i = 0; i < room.buses.size() && i < buses.size(); ++i) {
        UI_Manager::Vehicle v;
        v.Bus = room.buses[i];
        v.Price = buses[i].garage.Price;
        if (BusLivery* livery = room.liveries[i]) {
            v.Materials.push_back(livery->bodyMaterial);
            v.Textures = livery->textures;
        }
        m.ui->Buses.push_back(v);
    }

    BuildMainMenuPanel(m);
    BuildGaragePanel(m, buses);
    // Fills in only entries that already exist, so it has to follow the garage panel's builder.
    for (std::size_t i = 0; i < room.buses.size() && i < m.garageView->buses.size(); ++i) {
        m.garageView->buses[i].bus = room.buses[i];
    }
    BuildModeSelectionPanel(m);
    BuildLevelSelectionPanel(m);
    BuildWeatherSelectionPanel(m);
    BuildTopBar(m);
    BuildNoVideoNotice(m);
    BuildExitDialog(m);
    // Its place in the sequence puts the settings above the exit dialog but below the toast.
    BuildMenuSettings(m);
    m.share->toast = BuildToast(m);
    BuildLoadingPanel(m);
    BuildNoTouchPanel(m);

    // Created after the panels so that the ring is drawn over them.
    m.nav->focusRing = BuildFocusRing(m.canvas);
    BuildStoreNotice();
}

}  // namespace kerbside
