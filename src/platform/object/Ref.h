#pragma once

#include "platform/object/Object.h"

namespace kerbside {

// A weak handle to an object that may be destroyed before the holder: it reads as null once
// its target is gone, so nothing that outlives a scene object ever dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? target->GetInstanceID() : ObjectId{}) {}

    T* Get() const { return static_cast<T*>(Object::Find(id_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return id_ == other.id_; }
    bool operator==(const T* other) const { return Get() == other; }
    ObjectId id() const { return id_; }

private:
    ObjectId id_;
};

}  // namespace kerbside
