/*
 * Lets one instance survive scene loads and destroys any other that awakes while it lives.
 */
#include "environment/EnvironmentSpawner.h"

#include "platform/object/GameObject.h"

namespace kerbside {

EnvironmentSpawner* EnvironmentSpawner::Instance = nullptr;

void EnvironmentSpawner::Awake() {
    if (Instance && Instance != this) {
        Destroy(gameObject());
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject());
}

void EnvironmentSpawner::OnDestroy() {
    // A rejected copy is destroyed too and must not clear the survivor's pointer.
    if (Instance == this) {
        Instance = nullptr;
    }
}

}  // namespace kerbside
