/*
 * Holds a clip's samples, either given outright or made by a function on the first data() call.
 * The length is fixed at construction both ways, and call_once lets several threads ask while one
 * makes the data.
 */
#include "platform/audio/AudioClip.h"

#include <spdlog/spdlog.h>

namespace kerbside {

AudioClip::AudioClip(std::string name, int frequency, std::vector<float> samples)
    : name_(std::move(name)),
      frequency_(frequency),
      samples_(static_cast<int>(samples.size())),
      data_(std::move(samples)),
      ready_(true) {}

AudioClip::AudioClip(std::string name, int frequency, int samples, Maker make)
    : name_(std::move(name)),
      frequency_(frequency),
      samples_(samples),
      make_(std::move(make)),
      ready_(false) {}

const std::vector<float>& AudioClip::data() const {
    std::call_once(made_, [this] {
        if (!make_) {
            ready_ = true;
            return;
        }
        data_ = make_();
        if (static_cast<int>(data_.size()) != samples_) {
            // Play positions were worked out from the promised length; keep to it.
            spdlog::error("Audio: clip \"{}\" came out {} samples long instead of {}", name_,
                          data_.size(), samples_);
            // A short result is padded with silence and a long one loses its end.
            data_.resize(static_cast<std::size_t>(samples_), 0.0f);
        }
        // Set last, so the flag goes up only once the samples are complete.
        ready_ = true;
    });
    return data_;
}

}  // namespace kerbside
