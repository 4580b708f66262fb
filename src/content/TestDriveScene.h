#pragma once

namespace kerbside {

// Scene 3: any bus on an endless country road, driven by the test drive's own controls, with
// no level, clock or crash rule.
void BuildTestDriveScene();

}  // namespace kerbside
