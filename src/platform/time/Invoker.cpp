#include "platform/time/Invoker.h"

#include <algorithm>

#include "platform/time/Time.h"

namespace kerbside {
namespace {
Invoker fallbackInvoker;
// A repeating call that fell far behind (a long stall) catches up at most this many times.
constexpr int kMaxCatchUp = 100;
}  // namespace

Invoker* Invoker::current_ = &fallbackInvoker;

Invoker& Invoker::Current() {
    return *current_;
}
void Invoker::Bind(Invoker* invoker) {
    current_ = invoker ? invoker : &fallbackInvoker;
}

void Invoker::Add(ObjectId owner, InvokeKey key, std::function<void()> call, float delay,
                  float rate) {
    entries_.push_back(
        Entry{owner, key, std::move(call), Time::timeAsDouble() + std::max(delay, 0.0f), rate});
}

void Invoker::Cancel(ObjectId owner, const InvokeKey& key) {
    for (Entry& e : entries_) {
        if (e.owner == owner && e.key == key) {
            e.cancelled = true;
        }
    }
}

void Invoker::CancelAll(ObjectId owner) {
    for (Entry& e : entries_) {
        if (e.owner == owner) {
            e.cancelled = true;
        }
    }
}

bool Invoker::IsInvoking(ObjectId owner, const InvokeKey& key) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.cancelled && e.owner == owner && e.key == key;
    });
}

bool Invoker::IsInvoking(ObjectId owner) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.cancelled && e.owner == owner; });
}

void Invoker::RunDue(double now) {
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        for (int n = 0; n < kMaxCatchUp; ++n) {
            Entry& e = entries_[i];
            if (e.cancelled || e.due > now) {
                break;
            }
            if (!ObjectIds::IsLive(e.owner)) {
                e.cancelled = true;
                break;
            }
            if (e.rate < 0.0f) {
                e.cancelled = true;
            } else {
                // A zero rate would spin: it fires once per frame instead.
                e.due = e.rate > 0.0f ? e.due + e.rate : now + 1e-9;
            }
            // The call may add entries and so move the vector: copy it out first.
            std::function<void()> call = e.call;
            call();
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

}  // namespace kerbside
