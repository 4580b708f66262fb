/*
 * Forwards a component's transform, name and tag to its game object, so renaming a component
 * renames the object. GameObject::Attach sets that link, so a component's constructor cannot use
 * these calls.
 */
#include "platform/object/Component.h"

#include "platform/object/GameObject.h"

namespace kerbside {

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
void Component::SetName(std::string name) {
    gameObject_->SetName(std::move(name));
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(const std::string& tag) const {
    return gameObject_->CompareTag(tag);
}

}  // namespace kerbside
