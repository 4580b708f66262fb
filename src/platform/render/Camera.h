#pragma once

#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

enum class CameraClearFlags { Skybox, SolidColor };

// A view into the world. The enabled camera of highest depth draws the frame. Screen points
// are in pixels with (0, 0) at the bottom left; z of a screen point is the distance in front
// of the camera.
class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    Vector4 backgroundColor{0.45f, 0.62f, 0.85f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    unsigned cullingMask = 0xffffffffu;  // bit per layer

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 projectionMatrix(float aspect) const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const {
        return ScreenPointToRay(Vector3(screen, 0.0f));
    }

    void OnEnable() override;
    void OnDisable() override;

    // The enabled camera tagged "MainCamera", else the one that draws; null when none.
    static Camera* main();
    // The enabled camera of highest depth (the first enabled wins a tie).
    static Camera* current();
    static const std::vector<Camera*>& allCameras();
};

}  // namespace kerbside
