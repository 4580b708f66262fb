#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

// On an indicator lamp group: while the group is shown its lamps flash on and off.
class IndicatorBlink : public Behaviour {
public:
    float period = 0.7f;  // seconds for one on-off cycle

    void OnEnable() override;
    void Update() override;

    bool lampsLit() const { return lit_; }

private:
    void SetLit(bool lit);
    float clock_ = 0.0f;
    bool lit_ = true;
};

}  // namespace kerbside
