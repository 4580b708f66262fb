#pragma once

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

class Canvas;
class GameObject;

// A UI marker that follows an object of the world on screen.
class WorldToScreenPoint : public Behaviour {
public:
    GameObject* Player = nullptr;
    Canvas* canvas = nullptr;

    void Update() override;
    // The point of the canvas that shows `world` through the main camera; false when the
    // point is behind the camera.
    static bool worldToUISpace(Canvas* canvas, const Vector3& world, Vector2& local);
};

}  // namespace kerbside
