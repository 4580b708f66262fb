#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace kerbside {

// A list of listeners called in the order they were added; what a UI control reports to.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    void Invoke(Args... args) const {
        // A copy, so a listener may add or clear listeners while being called.
        auto listeners = listeners_;
        for (auto& listener : listeners) {
            listener(args...);
        }
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace kerbside
