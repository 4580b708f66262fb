#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kerbside {

// A mono sound: float samples in -1..1 at `frequency` samples per second. A clip may be made
// on first use of its samples; its length is known before that.
class AudioClip {
public:
    using Maker = std::function<std::vector<float>()>;

    AudioClip(std::string name, int frequency, std::vector<float> samples);
    AudioClip(std::string name, int frequency, int samples, Maker make);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int samples() const { return samples_; }
    float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0; }
    // The samples, made now if they have not been yet; safe from any thread.
    const std::vector<float>& data() const;
    // True once the samples exist, so data() returns at once.
    bool ready() const { return ready_; }

private:
    std::string name_;
    int frequency_;
    int samples_;
    Maker make_;
    mutable std::once_flag made_;
    mutable std::vector<float> data_;
    mutable std::atomic<bool> ready_;
};

}  // namespace kerbside
