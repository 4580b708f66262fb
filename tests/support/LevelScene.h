#pragma once

#include <functional>

#include "content/BuildList.h"
#include "core/PrefKeys.h"
#include "level/AutoDriver.h"
#include "level/GamePlay.h"
#include "level/LevelReport.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace kerbside::test {

// The gameplay scene as the menu opens it: a mode and that mode's current level written
// first, then scene 2 built and stepped at the physics rate.
class LevelScene {
public:
    static constexpr float kStep = 0.02f;

    LevelScene(int mode, int level, bool handsFree) {
        AutoDriver::Enable(handsFree);
        LevelReport::Clear();
        engine.prefs().SetInt(keys::FirstTime, 1);
        engine.prefs().SetInt(keys::Mode, mode);
        if (const char* key = mode == 1   ? keys::PD_CurrentLevel
                              : mode == 2 ? keys::Parking_CurrentLevel
                              : mode == 3 ? keys::CheckPoint_CurrentLevel
                                          : nullptr) {
            engine.prefs().SetInt(key, level);
        }
        RegisterScenes(engine.scenes());
    }
    ~LevelScene() { AutoDriver::Enable(false); }

    // Builds the scene and runs its first frame (creation and start steps).
    GamePlay& Open() {
        engine.Boot(2);
        engine.Step(kStep);
        return *GamePlay::instance;
    }

    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) {
            engine.Step(kStep);
        }
    }

    // Steps until `done` holds or `seconds` of frames have passed; true when it held.
    bool RunUntil(const std::function<bool()>& done, float seconds,
                  const std::function<void()>& eachStep = {}) {
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            if (done()) {
                return true;
            }
            engine.Step(kStep);
            if (eachStep) {
                eachStep();
            }
        }
        return done();
    }

    static bool Shown(const GameObject* panel) { return panel && panel->activeSelf(); }

    Engine engine;
};

}  // namespace kerbside::test
