#pragma once

#include <cstdint>
#include <string>

namespace kerbside {

// Identity of a runtime object: a slot index plus the generation the slot had when the object
// took it. A slot is reused only with a new generation, so a stale id never finds an object.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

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
