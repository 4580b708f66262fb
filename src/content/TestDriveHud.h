#pragma once

namespace kerbside {

class Endless;
class GameObject;
class TestCarController;
class TestDriveReadout;

// The test drive's UI root, tagged "UI", its panels in the places the endless controller
// wires them: 0 pause, 1 bus tipped over, 2 drive summary, 3 the read-out bar, 4 loading.
// The read-out bar's component shows panels 1 and 2; the pause button shows panel 0, and its
// resume button hides it again.
struct TestDrivePanels {
    GameObject* pause = nullptr;
    TestDriveReadout* readout = nullptr;
};
TestDrivePanels BuildTestDrivePanels();

// The test drive's own driving controls, on a canvas tagged "Player" and wired straight to
// the bus: pedals, paddles, forward and reverse, camera, headlights, pause and finish.
GameObject* BuildTestDriveControls(TestCarController* bus, Endless* endless,
                                   const TestDrivePanels& panels);

}  // namespace kerbside
