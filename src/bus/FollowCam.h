#pragma once

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

class Transform;

// The driving view: eases towards a point in the followed object's frame and keeps looking
// at it.
class FollowCam : public Behaviour {
public:
    static FollowCam* Instance;

    Transform* objectToFollow = nullptr;
    Vector3 offset{0.0f, 4.0f, -12.0f};
    float followSpeed = 10.0f;
    float lookSpeed = 10.0f;

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;
};

}  // namespace kerbside
