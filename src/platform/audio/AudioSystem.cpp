/*
 * Advances sources in real time and passes their state on. Each update turns elapsed time into a
 * whole number of 44.1 kHz frames, runs the voices over them, limits and writes the block if a
 * dump is open, then lets the device copy the resulting state. Voices move on by the same rules
 * with or without an output buffer, so play state does not depend on a device or a dump. Sources
 * and listeners are held as raw pointers and must be removed before they die.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/audio/SoundBank.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"

namespace kerbside {
namespace {

constexpr std::uint32_t kWavHeaderBytes = 44;
// A voice fades in over its first samples, so a clip that starts mid-wave does not click.
constexpr int kStartFade = 64;

// Four-point Hermite interpolation; a looping clip wraps, a one-shot reads silence outside.
float SampleAt(const std::vector<float>& data, double position, bool loop) {
    const auto n = static_cast<std::int64_t>(data.size());
    const auto i = static_cast<std::int64_t>(std::floor(position));
    const float t = static_cast<float>(position - static_cast<double>(i));
    auto at = [&](std::int64_t k) -> float {
        if (loop) {
            k %= n;
            // The remainder of a negative index is negative in C++: with n = 100, index -1 stays
            // -1 and becomes 99, the sample before the loop point.
            return data[static_cast<std::size_t>(k < 0 ? k + n : k)];
        }
        return k >= 0 && k < n ? data[static_cast<std::size_t>(k)] : 0.0f;
    };
    // Position 10.25 gives i = 10 and t = 0.25, reads samples 9 to 12 and returns a value between
    // samples 10 and 11 in time; at t = 0 the result is exactly y1.
    const float y0 = at(i - 1), y1 = at(i), y2 = at(i + 1), y3 = at(i + 2);
    const float c1 = 0.5f * (y2 - y0);
    const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
    const float c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
    return ((c3 * t + c2) * t + c1) * t + y1;
}

// Plays `frames` output frames of one voice into `out` (when given) and moves it on. The gain
// glides from the last block's value so volume changes never click. False once it has ended.
template <class Voice>
bool RunVoice(Voice& voice, bool loop, float gain, float pitch, float* out, int frames) {
    const double n = voice.clip->samples();
    if (n <= 0.0) {
        return false;
    }
    // Clip samples per output frame: a 22050 Hz clip at pitch 1 moves 0.5 a frame. A negative
    // pitch counts as 0, which holds the position.
    const double step = std::max(pitch, 0.0f) * voice.clip->frequency() /
                        static_cast<double>(AudioSystem::kMixRate);
    const float from = voice.mixGain < 0.0f ? gain : voice.mixGain;
    voice.mixGain = gain;
    bool ended = false;
    if (out) {
        const std::vector<float>& data = voice.clip->data();
        for (int f = 0; f < frames; ++f) {
            if (!loop && voice.position >= n) {
                ended = true;
                break;
            }
            // Using f + 1 lands the last frame exactly on the target: from 0 to 1 over four frames
            // gives 0.25, 0.5, 0.75 and 1.
            float g = from + (gain - from) * static_cast<float>(f + 1) / frames;
            if (voice.played < kStartFade) {
                g *= static_cast<float>(++voice.played) / kStartFade;
            }
            out[f] += g * SampleAt(data, voice.position, loop);
            voice.position += step;
            if (loop && voice.position >= n) {
                // The remainder keeps the fractional position, and also copes with a step longer
                // than the whole clip.
                voice.position = std::fmod(voice.position, n);
            }
        }
    } else {
        // With no output only the clip's length is needed, so this path never forces its samples
        // to be made.
        voice.position += step * frames;
        if (loop) {
            voice.position = std::fmod(voice.position, n);
        }
    }
    return !ended && (loop || voice.position < n);
}

void WriteU32(std::ofstream& out, std::uint32_t v) {
    const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    out.write(bytes, 4);
}
void WriteU16(std::ofstream& out, std::uint16_t v) {
    const char bytes[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

void WriteWavHeader(std::ofstream& out, std::uint32_t frames) {
    const std::uint32_t dataBytes = frames * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44100 frames are 88200 data bytes, giving 36
    // + 88200 = 88236.
    WriteU32(out, kWavHeaderBytes - 8 + dataBytes);
    out.write("WAVEfmt ", 8);
    WriteU32(out, 16);
    WriteU16(out, 1);  // PCM
    WriteU16(out, 1);  // mono
    WriteU32(out, AudioSystem::kMixRate);
    WriteU32(out, AudioSystem::kMixRate * 2);
    WriteU16(out, 2);
    WriteU16(out, 16);
    out.write("data", 4);
    WriteU32(out, dataBytes);
}

}  // namespace

AudioSystem::AudioSystem() {
    const bool headless = !Engine::HasCurrent() || Engine::Current().config().headless;
    if (!headless) {
        device_ = OpenALBackend::Open();
    }
    if (device_) {
        // The lambda takes no stop token, so destroying the system waits until MakeAll has
        // returned.
        warmup_ = std::jthread([] { SoundBank::MakeAll(); });
    } else {
        spdlog::info("Audio: {}; sound is silent (play state is still kept)",
                     headless ? "headless run" : "no sound device could be opened");
    }
}

AudioSystem::~AudioSystem() {
    FinishDump();
}

AudioSystem& AudioSystem::Current() {
    return Engine::Current().Module<AudioSystem>();
}

void AudioSystem::SetGroupVolume(AudioGroup group, float volume) {
    groupVolume_[static_cast<int>(group)] = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::SetListenerVolume(float volume) {
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

ListenerPose AudioSystem::listenerPose() const {
    ListenerPose pose;
    if (listeners_.empty()) {
        return pose;
    }
    const Transform* t = listeners_.back()->transform();
    pose.present = true;
    pose.position = t->position();
    pose.forward = t->forward();
    pose.up = t->up();
    return pose;
}

float AudioSystem::GainOf(const AudioSource& source, const ListenerPose& pose) const {
    const float volume = std::clamp(source.volume, 0.0f, 1.0f) * groupVolume(source.group);
    const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
    if (blend <= 0.0f || !pose.present) {
        return volume;
    }
    // Inverse-distance fade from minDistance, held at its maxDistance value beyond that.
    const float minD = std::max(source.minDistance, 0.01f);
    // std::clamp needs its lower bound no greater than its upper, and the 0.01 floor on minD keeps
    // d above zero for the division below.
    const float maxD = std::max(source.maxDistance, minD);
    const float d =
        std::clamp(Vec3::Distance(source.transform()->position(), pose.position), minD, maxD);
    const float fade = minD / d;
    // Only the blended share fades: at volume 1, blend 0.5, minDistance 1 and distance 4, the fade
    // is 0.25 and the gain 0.5 + 0.125 = 0.625.
    return volume * (1.0f - blend + blend * fade);
}

void AudioSystem::Register(AudioSource* source) {
    sources_.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) {
    // Both the list and the device's mirrors are keyed by this pointer, so both must drop it
    // before the source is gone.
    std::erase(sources_, source);
    if (device_) {
        device_->Forget(source);
    }
}

void AudioSystem::AddListener(AudioListener* listener) {
    // Erasing first keeps a listener from being listed twice and moves one added again to the end,
    // where it hears.
    std::erase(listeners_, listener);
    listeners_.push_back(listener);
}

void AudioSystem::RemoveListener(AudioListener* listener) {
    std::erase(listeners_, listener);
}

void AudioSystem::Mix(int frames, float* out) {
    const ListenerPose pose = listenerPose();
    for (AudioSource* source : sources_) {
        // A paused source is skipped whole, so its one-shots freeze along with its main clip.
        if (source->paused_ || (!source->playing_ && source->oneShots_.empty())) {
            continue;
        }
        // The listener volume is multiplied in here because GainOf leaves it out; the device
        // applies it on its own listener instead.
        const float gain = GainOf(*source, pose) * listenerVolume_;
        if (source->playing_ &&
            !RunVoice(source->main_, source->loop, gain, source->pitch, out, frames)) {
            source->playing_ = false;
            source->main_.position = 0.0;
        }
        std::erase_if(source->oneShots_, [&](AudioSource::Voice& v) {
            return !RunVoice(v, false, gain * v.scale, source->pitch, out, frames);
        });
    }
}

void AudioSystem::UpdateAudio() {
    // The fraction of a frame is carried over so rounding does not drift: 0.0125 s is 551.25
    // frames, so four such updates run 551, 551, 551 and 552.
    const double wanted = frameRemainder_ + Time::unscaledDeltaTime() * double(kMixRate);
    const int frames = static_cast<int>(std::floor(wanted));
    frameRemainder_ = wanted - frames;
    if (frames > 0) {
        float* out = nullptr;
        if (dumping()) {
            block_.assign(static_cast<std::size_t>(frames), 0.0f);
            out = block_.data();
        }
        // While quiet, positions stand still, but an open dump still receives a block of zeros, so
        // the file keeps pace with real time.
        if (!quiet()) {
            Mix(frames, out);
        }
        if (out) {
            limiter_.Process(out, frames);
            for (float s : block_) {
                dumpPeak_ = std::max(dumpPeak_, std::abs(s));
                WriteU16(dump_, static_cast<std::uint16_t>(static_cast<std::int16_t>(
                                    std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
            }
            dumpFrames_ += static_cast<std::uint32_t>(frames);
        }
    }
    if (device_) {
        // This comes after mixing, so the device sees sources that have just ended, and it runs
        // even when no whole frame has elapsed.
        device_->Sync(sources_, *this);
    }
}

bool AudioSystem::StartDump(const std::filesystem::path& file) {
    FinishDump();
    dump_.open(file, std::ios::binary | std::ios::trunc);
    if (!dump_) {
        spdlog::error("Audio: cannot write {}; no sound dump", file.string());
        dump_ = std::ofstream();
        return false;
    }
    dumpPath_ = file;
    dumpFrames_ = 0;
    dumpPeak_ = 0.0f;
    limiter_ = MixLimiter();
    // A placeholder that reserves the 44 header bytes; the sizes are not known until FinishDump
    // writes the header again over it.
    WriteWavHeader(dump_, 0);
    return true;
}

void AudioSystem::FinishDump() {
    if (!dumping()) {
        return;
    }
    dump_.seekp(0);
    WriteWavHeader(dump_, dumpFrames_);
    dump_.close();
    // Stream errors stick, so this one check covers failed sample writes, the seek and the final
    // flush in close.
    if (dump_.fail()) {
        spdlog::error("Audio: writing {} failed", dumpPath_.string());
    } else {
        // The floor keeps log10 off zero: a silent dump reports -180 dBFS, and a peak of 0.5 about
        // -6.
        spdlog::info("Audio: wrote {} ({:.2f} s, peak {:.1f} dBFS)", dumpPath_.string(),
                     dumpFrames_ / double(kMixRate), 20.0 * std::log10(std::max(dumpPeak_, 1e-9f)));
    }
    dump_ = std::ofstream();
}

}  // namespace kerbside
