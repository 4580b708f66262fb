#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kerbside {

class RegistryBase {
public:
    virtual ~RegistryBase() = default;

protected:
    // Each registered kind gets a slot number the first time it is named.
    static std::size_t NextSlot();
};

// The enabled components of one kind (lights, cameras, canvases...), in the order they were
// enabled. The world owns one per kind, so two engines never see each other's.
template <class T>
class Registry : public RegistryBase {
public:
    void Add(T* item) { items_.push_back(item); }
    void Remove(T* item) {
        items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    }
    const std::vector<T*>& items() const { return items_; }

    static std::size_t Slot() {
        static const std::size_t slot = NextSlot();
        return slot;
    }

private:
    std::vector<T*> items_;
};

// One T per world, made on first use: what a world's components share (an index of its
// static objects), so two engines never see each other's.
template <class T>
class WorldShared : public RegistryBase {
public:
    T value{};

    static std::size_t Slot() {
        static const std::size_t slot = NextSlot();
        return slot;
    }
};

}  // namespace kerbside
