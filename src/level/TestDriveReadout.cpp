/*
 * Measures the test drive from the bus's position each frame and watches for it tipping over.
 * Tipping and the driver's own finish both go through ShowEnd, whose flag lets only the first of
 * them show a panel. The read-outs keep updating after that, while the tipping check stops.
 */
#include "level/TestDriveReadout.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "bus/TestCarController.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

namespace kerbside {
namespace {

std::string Kilometres(float metres) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f km", metres / 1000.0f);
    return text;
}

void SetText(Text* text, const std::string& value) {
    if (text) {
        text->text = value;
    }
}

}  // namespace

void TestDriveReadout::Update() {
    TestCarController* bus = TestCarController::Instance;
    if (!bus) {
        return;
    }
    const Vector3 at = bus->transform()->position();
    // The first frame has no earlier position to measure from; without this check the distance
    // would start with the bus's offset from the origin.
    if (placed_) {
        distance_ += Vec3::Magnitude(Vector3(at.x - last_.x, 0.0f, at.z - last_.z));
    }
    last_ = at;
    placed_ = true;
    // The speed read-out shows twice the bus's speed, as the level's does.
    const float shown = bus->CurrentSpeed * 2.0f;
    topSpeed_ = std::max(topSpeed_, shown);
    SetText(Speed_txt, std::to_string(static_cast<int>(shown)) + " km/h");
    SetText(Distance_txt, Kilometres(distance_));
    SetText(Gear_txt, bus->direction() == -1 ? "R" : "GEAR " + std::to_string(bus->gearNumber + 1));

    if (ended_) {
        return;
    }
    const Vector3 up = bus->transform()->rotation() * Vec3::up;
    // An up component below 0.35 means a lean of more than about 70 degrees. Righting the bus
    // resets the timer, so separate short tips do not add up.
    tipped_ = up.y < 0.35f ? tipped_ + Time::deltaTime() : 0.0f;
    if (tipped_ >= tippedSeconds) {
        ShowEnd(TippedPanel);
    }
}

void TestDriveReadout::FinishDrive() {
    if (ended_) {
        return;
    }
    if (TestCarController* bus = TestCarController::Instance) {
        bus->ToggleAccelerate(false);
        bus->ToggleBrake(true);
    }
    SetText(Summary_txt, Kilometres(distance_) + " driven, top speed " +
                             std::to_string(static_cast<int>(topSpeed_)) + " km/h");
    ShowEnd(SummaryPanel);
}

void TestDriveReadout::ShowEnd(GameObject* panel) {
    ended_ = true;
    if (Controls) {
        Controls->SetActive(false);
    }
    if (panel) {
        panel->SetActive(true);
    }
}

}  // namespace kerbside
