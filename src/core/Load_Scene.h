#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

// The start-up scene's controller: first-run values, quality by memory, then the menu after
// eight seconds of game time.
class Load_Scene : public Behaviour {
public:
    void Start() override;
    void Initialize_SavedKeys();

    // Device memory from which the high quality preset is used.
    static constexpr int kHighQualityMemoryMb = 2300;
    // The preset for this device's memory: 5 (high) or 0 (low).
    static int QualityForDevice();

private:
    Routine LoadingRoutine();
};

}  // namespace kerbside
