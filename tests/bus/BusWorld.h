#pragma once

#include "audio/AudioManager.h"
#include "bus/SimpleCarController.h"
#include "content/AudioManagerPrefab.h"
#include "content/BusData.h"
#include "content/BusPrefabs.h"
#include "level/GamePlay.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

namespace kerbside::testing {

// Flat ground, the level controller, the audio manager and one bus, as the gameplay scene
// has them, stepped at the physics rate.
struct BusWorld {
    static constexpr float kDt = 0.02f;

    Engine engine;
    GamePlay* controls = nullptr;
    SimpleCarController* bus = nullptr;

    explicit BusWorld(int index = 0, int camIndex = 0) {
        Build(index);
        // The view the bus starts in (set after the controller woke, as the cycle would).
        controls->camIndex = camIndex;
    }

    void Build(int index) {
        World::BuildScope scope(engine.world());
        GameObject* ground = GameObject::Create("Ground");
        ground->SetTag("Grounds");
        auto* box = ground->AddComponent<BoxCollider>();
        box->SetSize({2000.0f, 1.0f, 2000.0f});
        box->SetCenter({0.0f, -0.5f, 0.0f});
        controls = GameObject::Create("GamePlay")->AddComponent<GamePlay>();
        CreateAudioManager();
        GameObject* root = MakeBusPrefab(BusCatalog().at(index), index)
                               .Instantiate(Vector3(0.0f, 0.3f, 0.0f), Quat::identity);
        bus = root->GetComponent<SimpleCarController>();
        controls->_currentCar = bus;
    }

    AudioManager& audio() { return *AudioManager::instance; }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Step(kDt);
        }
    }
    // Steps until `done` holds or `limit` steps have run; returns whether it held.
    template <class Done>
    bool StepUntil(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            engine.Step(kDt);
        }
        return done();
    }
    void Pedals(bool accelerate, bool brake) {
        controls->Accelerate = accelerate;
        controls->Brake = brake;
    }
};

}  // namespace kerbside::testing
