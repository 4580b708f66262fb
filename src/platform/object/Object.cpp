/*
 * Registers each object under an id while it lives, so Find can look it up.
 */
#include "platform/object/Object.h"

namespace kerbside {

Object::Object() : id_(ObjectIds::Acquire(this)) {}

Object::~Object() {
    ObjectIds::Release(id_);
}

Object* Object::Find(ObjectId id) {
    return static_cast<Object*>(ObjectIds::Find(id));
}

}  // namespace kerbside
