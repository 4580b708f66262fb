#pragma once

#include <memory>
#include <vector>

#include "platform/object/Math.h"

namespace kerbside {

class GameObject;
class Material;
class Transform;

// Street furniture every street builder shares: trees and lamp posts, solid where a bus
// meets them, so the bus stops at a post and the driving cameras keep out of both.
struct StreetPropLook {
    std::shared_ptr<Material> trunk, leaves, pole, lampGlass;
    // Facades whose texture alpha marks the windows lit after dark.
    std::vector<std::shared_ptr<Material>> litWindows;

    static StreetPropLook Make();
    // Lamp heads and lit windows glow at night; by day the heads are frosted glass and the
    // windows plain glass.
    void SetNight(bool night) const;
};

// Crowns stop the cameras' sight line but nothing that moves: their layer collides with no
// other.
inline constexpr int kFoliageLayer = 15;

// A tree standing on `base` (the ground at its foot).
GameObject* BuildStreetTree(Transform* parent, const Vector3& base, const StreetPropLook& look);
// A lamp post on `base` whose arm reaches out over the road along `towardsRoad`.
GameObject* BuildLampPost(Transform* parent, const Vector3& base, const Vector3& towardsRoad,
                          const StreetPropLook& look);

}  // namespace kerbside
