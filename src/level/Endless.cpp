/*
 * Runs the pause, restart and menu flow of a drive and the loading panel between scenes. Awake
 * looks up the canvases and binds the panel buttons to the methods here. Restart and Next go
 * through a short Invoke to RestartGame, while MainMenu loads directly; both ways meet in
 * StartLoad, which holds the new scene back and starts LoadingWait to move the bar and let the
 * scene in.
 */
#include "level/Endless.h"

#include <string>

#include <spdlog/spdlog.h>

#include "core/GameMode.h"
#include "core/PrefKeys.h"
#include "platform/audio/AudioListener.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Application.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kerbside {
namespace {

// The bus's root carries the same tag as the driving controls; the controls are the one that
// holds a canvas.
GameObject* FindControls() {
    GameObject* first = nullptr;
    for (GameObject* o : GameObject::FindGameObjectsWithTag("Player")) {
        if (o->GetComponent<Canvas>()) {
            return o;
        }
        // Kept as the fallback when no tagged object holds a canvas.
        if (!first) {
            first = o;
        }
    }
    return first;
}

// Passes null through, so lookups can be nested without a test at each level.
Transform* Child(Transform* parent, int index) {
    return parent ? parent->GetChild(index) : nullptr;
}

void Show(GameObject* object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

}  // namespace

void Endless::Awake() {
    Time::SetTimeScale(1.0f);
    Screen::SetSleepTimeout(Screen::NeverSleep);
    ControlCanvas = FindControls();
    GamePlayCanvas = GameObject::FindWithTag("UI");
    // With both missing, the message names the driving controls.
    if (!ControlCanvas || !GamePlayCanvas) {
        spdlog::warn(
            "Endless drive: no {} found; its buttons stay unwired",
            ControlCanvas ? "UI root tagged \"UI\"" : "driving controls tagged \"Player\"");
    }
    Wire(0, 1, &Endless::Resume);
    Wire(0, 2, &Endless::Restart);
    Wire(0, 3, &Endless::MainMenu);
    Wire(1, 1, &Endless::Restart);
    Wire(1, 2, &Endless::MainMenu);
    Wire(2, 1, &Endless::Next);
    Wire(2, 2, &Endless::Restart);
    Wire(2, 3, &Endless::MainMenu);

    Transform* root = GamePlayCanvas ? GamePlayCanvas->transform() : nullptr;
    Transform* loading = Child(root, 4);
    Loading = loading ? loading->gameObject() : nullptr;
    Transform* bar = Child(loading, 0);
    Transform* text = Child(loading, 2);
    LoadingBar = bar ? bar->gameObject()->GetComponent<Image>() : nullptr;
    LoadingBarTex = text ? text->gameObject()->GetComponent<Text>() : nullptr;
}

// Both numbers are child indexes: Wire(0, 2, ...) takes the UI root's first child, then that one's
// third child. A missing root was already reported in Awake, so the warning here is kept for a
// root that lacks the expected button.
void Endless::Wire(int panel, int child, void (Endless::*operation)()) {
    Transform* at =
        Child(Child(GamePlayCanvas ? GamePlayCanvas->transform() : nullptr, panel), child);
    auto* button = at ? at->gameObject()->GetComponent<Button>() : nullptr;
    if (!button) {
        if (GamePlayCanvas) {
            spdlog::warn("Endless drive: no button at child {} of panel {}", child, panel);
        }
        return;
    }
    button->onClick.AddListener([this, operation] { (this->*operation)(); });
}

void Endless::Pause() {
    AudioListener::SetPause(true);
    Show(ControlCanvas, false);
    Time::SetTimeScale(0.0f);
}

void Endless::Resume() {
    // Sound stays paused unless the preference is stored as something other than 0; an unset one
    // reads as 0.
    AudioListener::SetPause(PlayerPrefs::GetInt(keys::SoundEnabled, 0) == 0);
    // Invoke counts game time, so the scale must leave 0 or ResumeGame would not come and the
    // controls would stay hidden.
    Time::SetTimeScale(1.0f);
    Invoke(&Endless::ResumeGame, 0.1f);
}

void Endless::ResumeGame() {
    Show(ControlCanvas, true);
}

void Endless::Restart() {
    // The delayed restart needs running game time too, as the pause panel can call this at scale
    // 0.
    Time::SetTimeScale(1.0f);
    Show(Loading, true);
    Invoke(&Endless::RestartGame, 0.1f);
}

void Endless::Next() {
    Invoke(&Endless::RestartGame, 0.1f);
}

void Endless::RestartGame() {
    StartLoad(SceneManager::GetActiveSceneBuildIndex());
}

void Endless::MainMenu() {
    Time::SetTimeScale(1.0f);
    Show(Loading, true);
    StartLoad(scenes::Startup);
}

void Endless::StartLoad(int buildIndex) {
    load = SceneManager::LoadSceneAsync(buildIndex);
    if (load) {
        // Holds the loaded scene back until LoadingWait has shown the full bar.
        load->allowSceneActivation = false;
        StartCoroutine(LoadingWait());
    }
}

LoadingShow ShowLoading(float progress) {
    LoadingShow show;
    // Scaled so that the held value fills the bar: 0.45 gives a fill of 0.5. The text uses the raw
    // progress cut to a whole number, so it steps from at most 89% to 100%.
    show.fill = progress / 0.9f;
    if (progress < 0.9f) {
        show.text = std::to_string(static_cast<int>(progress * 100.0f)) + "%";
    } else {
        show.text = "100%";
        show.release = true;
    }
    return show;
}

// Polls the load once a frame after a short wait in game time. Releasing the activation does not
// end the loop; it goes on until the load reports done, and setting the flag again on later frames
// changes nothing.
Routine Endless::LoadingWait() {
    co_await WaitForSeconds{0.3f};
    while (true) {
        if (load->isDone()) {
            co_await NextFrame{};
            co_return;
        }
        const LoadingShow show = ShowLoading(load->progress());
        if (LoadingBar) {
            LoadingBar->SetFillAmount(show.fill);
        }
        if (LoadingBarTex) {
            LoadingBarTex->text = show.text;
        }
        if (show.release) {
            load->allowSceneActivation = true;
        }
        co_await NextFrame{};
    }
}

}  // namespace kerbside
