#include "platform/base/ObjectId.h"

#include <vector>

namespace kerbside::ObjectIds {
namespace {

struct Slot {
    void* owner = nullptr;
    std::uint32_t generation = 1;
};

// All objects live on the main thread, so the table needs no lock.
struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so a zero id never resolves
    std::vector<std::uint32_t> free;
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

ObjectId Acquire(void* owner) {
    Table& t = table();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].owner = owner;
    return ObjectId{index, t.slots[index].generation};
}

void Release(ObjectId id) {
    Table& t = table();
    Slot& slot = t.slots[id.index];
    slot.owner = nullptr;
    ++slot.generation;
    t.free.push_back(id.index);
}

void* Find(ObjectId id) {
    Table& t = table();
    if (id.index == 0 || id.index >= t.slots.size()) {
        return nullptr;
    }
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.owner : nullptr;
}

}  // namespace kerbside::ObjectIds
