/*
 * Keeps the build list and turns load requests into scene switches. The static load calls only
 * record a request on the bound manager: one number for an immediate load, a shared operation for
 * an asynchronous one. EndOfFrame advances those operations and makes at most one switch, through
 * Activate, which clears the old scene before it builds the new one. Bind must run before the
 * static calls, since they all go through current_.
 */
#include "platform/scene/SceneManager.h"

#include <spdlog/spdlog.h>

#include "platform/object/World.h"

namespace kerbside {

SceneManager* SceneManager::current_ = nullptr;

SceneManager& SceneManager::Current() {
    return *current_;
}
void SceneManager::Bind(SceneManager* manager) {
    current_ = manager;
}

int SceneManager::AddScene(SceneDefinition definition) {
    scenes_.push_back(std::move(definition));
    return static_cast<int>(scenes_.size()) - 1;
}

// If two scenes share a name, the first added wins. The -1 for an unknown name fails Valid, so
// loading by a wrong name is logged and ignored.
int SceneManager::BuildIndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool SceneManager::Valid(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        spdlog::error("Scene {} is not in the build list ({} scenes); the load is ignored",
                      buildIndex, sceneCount());
        return false;
    }
    return true;
}

void SceneManager::LoadScene(int buildIndex) {
    SceneManager& m = Current();
    if (m.Valid(buildIndex)) {
        // A later request in the same frame replaces this one: after LoadScene(1) and
        // LoadScene(2), only 2 is built.
        m.pendingImmediate_ = buildIndex;
    }
}

void SceneManager::LoadScene(const std::string& name) {
    LoadScene(Current().BuildIndexOf(name));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    SceneManager& m = Current();
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    if (!m.Valid(buildIndex)) {
        // Marked done so that a caller waiting on isDone does not wait forever; progress stays 0
        // and no switch follows.
        op->done_ = true;
        return op;
    }
    if (const auto& prepare = m.scenes_[buildIndex].prepare) {
        op->preparing_ = true;
        op->preparation_ = std::async(std::launch::async, prepare);
    }
    m.loads_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    return LoadSceneAsync(Current().BuildIndexOf(name));
}

int SceneManager::GetActiveSceneBuildIndex() {
    return Current().active_;
}

std::string SceneManager::GetActiveSceneName() {
    const SceneManager& m = Current();
    return m.active_ >= 0 ? m.scenes_[m.active_].name : std::string();
}

void SceneManager::EndOfFrame() {
    std::shared_ptr<AsyncOperation> activating;
    for (auto& op : loads_) {
        if (op->preparing_ &&
            op->preparation_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            // A future gives up its result only once, so clearing preparing_ keeps later frames
            // from asking again.
            op->preparation_.get();
            op->preparing_ = false;
        }
        if (!op->preparing_) {
            op->progress_ = 0.9f;
            // The earliest request that allows activation wins; the loop goes on so that the
            // others still advance.
            if (op->allowSceneActivation && !activating) {
                activating = op;
            }
        }
    }
    if (activating) {
        std::erase(loads_, activating);
        Activate(activating->buildIndex_);
        activating->progress_ = 1.0f;
        activating->done_ = true;
    } else if (pendingImmediate_) {
        int index = *pendingImmediate_;
        Activate(index);
    }
    // Cleared in either case, so an immediate request is dropped when an asynchronous load
    // activates in the same frame.
    pendingImmediate_.reset();
}

void SceneManager::Activate(int buildIndex) {
    if (!Valid(buildIndex)) {
        return;
    }
    World& world = World::Current();
    world.UnloadSceneObjects();
    // Loads still pending belong to the scene being left.
    for (auto& op : loads_) {
        // Blocks until running preparation ends, so that abandoned work does not overlap the new
        // build. Clearing the list alone may not wait, because a caller can still hold the
        // operation and its future.
        if (op->preparing_) {
            op->preparation_.wait();
        }
    }
    loads_.clear();
    active_ = buildIndex;
    world.SetActiveScene(buildIndex);
    {
        // The braces end the build scope before onSceneActivated is called.
        World::BuildScope scope(world);
        if (scenes_[buildIndex].build) {
            scenes_[buildIndex].build();
        }
    }
    if (onSceneActivated) {
        onSceneActivated(buildIndex);
    }
}

}  // namespace kerbside
