#pragma once

#include <string>

#include "platform/base/ObjectId.h"

namespace kerbside {

// Base of everything that has a lifetime in a scene: game objects and their components.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId GetInstanceID() const { return id_; }
    // A component shares the name of its game object.
    virtual const std::string& name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }

    // The live object behind an id, or null once it is gone.
    static Object* Find(ObjectId id);

private:
    ObjectId id_;
    std::string name_;
};

}  // namespace kerbside
