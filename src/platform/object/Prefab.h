#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/object/Math.h"

namespace kerbside {

class GameObject;
class Transform;

// A template object: a named factory that builds a fresh object tree. Instantiating runs the
// factory inside a build scope, so the new components wake only once the whole tree and its
// fields are in place.
class Prefab {
public:
    using Factory = std::function<GameObject*(Transform* parent)>;

    Prefab() = default;
    Prefab(std::string name, Factory factory)
        : name_(std::move(name)), factory_(std::move(factory)) {}

    const std::string& name() const { return name_; }
    explicit operator bool() const { return static_cast<bool>(factory_); }
    GameObject* Instantiate(Transform* parent = nullptr) const;
    GameObject* Instantiate(const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr) const;

private:
    std::string name_;
    Factory factory_;
};

}  // namespace kerbside
