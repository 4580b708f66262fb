#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kerbside {

// An asynchronous scene load. Progress reaches 0.9 once the scene's content is prepared and
// holds there while activation is held; it becomes 1 and isDone when the scene is active.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    int buildIndex_ = -1;
    float progress_ = 0.0f;
    bool done_ = false;
    bool preparing_ = false;
    std::future<void> preparation_;
};

// One entry of the build list. `prepare` (optional) makes heavy content off the main thread;
// `build` then creates the scene's objects on the main thread, inside a build scope.
struct SceneDefinition {
    std::string name;
    std::function<void()> build;
    std::function<void()> prepare;
};

// The build list and the pending switch. A switch happens at the end of the frame.
class SceneManager {
public:
    int AddScene(SceneDefinition definition);  // returns its build number
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    int BuildIndexOf(const std::string& name) const;  // -1 if absent

    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static int GetActiveSceneBuildIndex();
    static std::string GetActiveSceneName();

    // Called by the engine at the end of each frame: advances loads and switches scenes.
    void EndOfFrame();
    // Builds a scene at once; used to boot the first scene.
    void Activate(int buildIndex);
    int activeScene() const { return active_; }

    // Called after each switch with the new build number (logging, modules).
    std::function<void(int)> onSceneActivated;

    static SceneManager& Current();
    static void Bind(SceneManager* manager);

private:
    bool Valid(int buildIndex) const;

    std::vector<SceneDefinition> scenes_;
    std::optional<int> pendingImmediate_;
    std::vector<std::shared_ptr<AsyncOperation>> loads_;
    int active_ = -1;
    static SceneManager* current_;
};

}  // namespace kerbside
