#pragma once

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

class GameObject;
class Text;

// The test drive's read-outs and its two ends: speed, distance and gear of the bus the test
// drive controller drives; a panel when the bus has lain on its side for a while, and a
// summary when the driver ends the drive.
class TestDriveReadout : public Behaviour {
public:
    Text* Speed_txt = nullptr;
    Text* Distance_txt = nullptr;
    Text* Gear_txt = nullptr;
    GameObject* Controls = nullptr;
    GameObject* TippedPanel = nullptr;
    GameObject* SummaryPanel = nullptr;
    Text* Summary_txt = nullptr;
    // How long the bus may lie on its side before the panel comes up.
    float tippedSeconds = 3.0f;

    void Update() override;
    // Brings the bus to a stop and shows the summary.
    void FinishDrive();

    float distance() const { return distance_; }
    float topSpeed() const { return topSpeed_; }

private:
    void ShowEnd(GameObject* panel);

    float distance_ = 0.0f;  // metres along the ground
    float topSpeed_ = 0.0f;  // as the speed read-out shows it
    float tipped_ = 0.0f;
    bool ended_ = false;
    bool placed_ = false;
    Vector3 last_{0.0f};
};

}  // namespace kerbside
