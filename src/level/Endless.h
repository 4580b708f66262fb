#pragma once

#include <memory>
#include <string>

#include "platform/object/Behaviour.h"

namespace kerbside {

class AsyncOperation;
class GameObject;
class Image;
class Text;

// What the loading panel shows for a load's progress: the bar's fill, the percentage, and
// whether the held activation is released. The engine holds a held load at 0.9, so 0.9
// counts as complete.
struct LoadingShow {
    float fill = 0.0f;
    std::string text;
    bool release = false;
};
LoadingShow ShowLoading(float progress);

// The endless drive's scene controller: pause and resume, restart, next (which restarts) and
// the way back to the start-up scene, with a loading panel showing the percentage. It needs
// no references from the scene: it finds the driving controls by the tag "Player" and the UI
// root by the tag "UI", and wires the panels' buttons by their place under the UI root:
//
//   child 0, pause panel:       1 Resume, 2 Restart, 3 MainMenu
//   child 1, two-button panel:  1 Restart, 2 MainMenu
//   child 2, next panel:        1 Next, 2 Restart, 3 MainMenu
//   child 4, loading panel:     0 the bar (a filled image), 2 the percentage text
class Endless : public Behaviour {
public:
    void Awake() override;

    void Pause();
    void Resume();
    void ResumeGame();
    void Restart();
    void RestartGame();
    void Next();
    void MainMenu();

    GameObject* controlCanvas() const { return ControlCanvas; }
    GameObject* gamePlayCanvas() const { return GamePlayCanvas; }
    GameObject* loading() const { return Loading; }

private:
    void Wire(int panel, int child, void (Endless::*operation)());
    void StartLoad(int buildIndex);
    Routine LoadingWait();

    GameObject* ControlCanvas = nullptr;
    GameObject* GamePlayCanvas = nullptr;
    GameObject* Loading = nullptr;
    Image* LoadingBar = nullptr;
    Text* LoadingBarTex = nullptr;
    std::shared_ptr<AsyncOperation> load;
};

}  // namespace kerbside
