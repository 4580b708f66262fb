/*
 * Turns a camera's transform, field of view and clip planes into view and projection matrices, and
 * uses them to carry points between world, viewport and pixels. Nothing is cached: each call reads
 * the transform, the fields and the screen size afresh. Enabling a camera adds it to its world's
 * registry and disabling removes it; the static lookups search the current world's registry, so
 * they find only enabled cameras.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/object/GameObject.h"
#include "platform/services/Application.h"

#include "platform/object/World.h"

namespace kerbside {
float Camera::aspect() const {
    // A height of 0 counts as 1 pixel, which keeps the division and the projection finite.
    return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(pixelHeight(), 1));
}

int Camera::pixelWidth() const {
    return Screen::width();
}

int Camera::pixelHeight() const {
    return Screen::height();
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Position and rotation only: a scaled camera object does not squash the view.
    Matrix4x4 world = glm::translate(Matrix4x4(1.0f), transform()->position()) *
                      glm::mat4_cast(transform()->rotation());
    return glm::inverse(world);
}

Matrix4x4 Camera::projectionMatrix() const {
    return projectionMatrix(aspect());
}

Matrix4x4 Camera::projectionMatrix(float aspectRatio) const {
    // Left-handed: the camera looks along its +Z, +X shows to the right.
    return glm::perspectiveLH_NO(fieldOfView * Mathf::Deg2Rad, aspectRatio, nearClipPlane,
                                 farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
    Vector4 clip = projectionMatrix() * view;
    // w is the depth in front of the camera. Near 0 it becomes 1e-6 to avoid dividing by zero; a
    // clearly negative w, behind the camera, is kept, so callers must check that z is positive.
    float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    return Vector3(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    return Vector3(v.x * pixelWidth(), v.y * pixelHeight(), v.z);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    Ray ray = ScreenPointToRay(screen);
    // z is the distance along the camera's forward, not along the ray.
    float along = glm::dot(ray.direction, transform()->forward());
    return ray.origin + ray.direction * (screen.z / std::max(along, 1e-6f));
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    // Pixels become -1..1 across the screen: x = 600 of 800 gives 0.5.
    float x = screen.x / std::max(pixelWidth(), 1) * 2.0f - 1.0f;
    float y = screen.y / std::max(pixelHeight(), 1) * 2.0f - 1.0f;
    float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    // Local z is 1, so scaling the rotated vector by nearClipPlane lands exactly on the near
    // plane, at the edges of the screen too.
    Vector3 local{x * t * aspect(), y * t, 1.0f};
    Vector3 direction = transform()->rotation() * local;
    Vector3 origin = transform()->position() + direction * nearClipPlane;
    return Ray(origin, direction);
}

void Camera::OnEnable() {
    gameObject()->world().registry<Camera>().Add(this);
}

void Camera::OnDisable() {
    gameObject()->world().registry<Camera>().Remove(this);
}

Camera* Camera::current() {
    Camera* best = nullptr;
    for (Camera* c : World::Current().registry<Camera>().items()) {
        if (!best || c->depth > best->depth) {
            best = c;
        }
    }
    return best;
}

Camera* Camera::main() {
    // The first tagged camera wins here, whatever its depth.
    for (Camera* c : World::Current().registry<Camera>().items()) {
        if (c->CompareTag("MainCamera")) {
            return c;
        }
    }
    return current();
}

const std::vector<Camera*>& Camera::allCameras() {
    return World::Current().registry<Camera>().items();
}

}  // namespace kerbside
