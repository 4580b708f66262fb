#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <typeindex>
#include <vector>

#include "platform/base/ObjectId.h"

namespace kerbside {

// Names a delayed call by its member pointer, so "the same operation" is decided by the
// compiler rather than by matching strings.
struct InvokeKey {
    std::type_index type{typeid(void)};
    std::array<unsigned char, 16> bytes{};

    template <class T>
    static InvokeKey Of(void (T::*method)()) {
        static_assert(sizeof(method) <= 16);
        InvokeKey key;
        key.type = typeid(T);
        std::memcpy(key.bytes.data(), &method, sizeof(method));
        return key;
    }
    bool operator==(const InvokeKey&) const = default;
};

// Delayed and repeating calls on game time. A call belongs to an object and is dropped when
// the object is destroyed; it keeps running while the object is inactive or disabled.
class Invoker {
public:
    void Add(ObjectId owner, InvokeKey key, std::function<void()> call, float delay, float rate);
    void Cancel(ObjectId owner, const InvokeKey& key);
    void CancelAll(ObjectId owner);
    bool IsInvoking(ObjectId owner, const InvokeKey& key) const;
    bool IsInvoking(ObjectId owner) const;
    // Fires what is due at game time `now`; calls added meanwhile wait for the next frame.
    void RunDue(double now);
    void Clear() { entries_.clear(); }

    static Invoker& Current();
    static void Bind(Invoker* invoker);

private:
    struct Entry {
        ObjectId owner;
        InvokeKey key;
        std::function<void()> call;
        double due;
        float rate;  // < 0: once
        bool cancelled = false;
    };
    std::vector<Entry> entries_;
    static Invoker* current_;
};

}  // namespace kerbside
