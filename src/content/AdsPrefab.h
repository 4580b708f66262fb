#pragma once

namespace kerbside {

class GameObject;

// Builds the ad manager's object: the three advert placements, the demo advert and banner
// views over every screen, and the return reminders. The first one built stays for the whole
// run; later ones remove themselves.
GameObject* CreateAdsManager();

}  // namespace kerbside
