#pragma once

namespace kerbside {

class Endless;
class GameObject;
class TestCarController;
class TestDriveReadout;

// The test drive's UI root, tagged "UI", its panels in the places the endless controller
// wires them: 0 pause, 1 bus tipped over, 2 drive summary, 3 the read-out bar, 4 loading.
// Returns the read-out bar's component, which shows panels 1 and 2.
TestDriveReadout* BuildTestDrivePanels();

// The test drive's own driving controls, on a canvas tagged "Player" and wired straight to
// the bus: pedals, paddles, forward and reverse, camera, headlights, pause and finish.
GameObject* BuildTestDriveControls(TestCarController* bus, Endless* endless,
                                   TestDriveReadout* readout);

}  // namespace kerbside
