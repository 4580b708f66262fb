#include "platform/object/Object.h"

#include <vector>

namespace kerbside {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// All objects live on the main thread, so the table needs no lock.
struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so a zero id never resolves
    std::vector<std::uint32_t> free;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

Object::Object() {
    Registry& r = registry();
    std::uint32_t index;
    if (!r.free.empty()) {
        index = r.free.back();
        r.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.push_back(Slot{});
    }
    r.slots[index].object = this;
    id_ = ObjectId{index, r.slots[index].generation};
}

Object::~Object() {
    Registry& r = registry();
    Slot& slot = r.slots[id_.index];
    slot.object = nullptr;
    ++slot.generation;
    r.free.push_back(id_.index);
}

Object* Object::Find(ObjectId id) {
    Registry& r = registry();
    if (id.index == 0 || id.index >= r.slots.size()) {
        return nullptr;
    }
    const Slot& slot = r.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace kerbside
