#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/MixLimiter.h"
#include "platform/object/Math.h"
#include "platform/scene/Engine.h"

namespace kerbside {

class AudioListener;
class AudioSource;
class OpenALBackend;

// Where the listener is, for positioned sources and the device.
struct ListenerPose {
    bool present = false;
    Vector3 position{0.0f};
    Vector3 forward{0.0f, 0.0f, 1.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
};

// Keeps the play state of every source and advances it with real time; hands it to OpenAL
// when a device is open. Without one (headless, no sound card) the state alone runs, which is
// the silent backend: tests read what plays, and the mixer can write it to a WAV file.
class AudioSystem : public EngineModule {
public:
    static constexpr ModuleSlot kSlot = ModuleSlot::Audio;

    static constexpr int kMixRate = 44100;

    AudioSystem();
    ~AudioSystem() override;

    static AudioSystem& Current();

    void UpdateAudio() override;
    bool silent() const { return device_ == nullptr; }

    bool listenerPaused() const { return listenerPaused_; }
    // Nothing is heard while the listener is paused or the game is in the background.
    bool quiet() const { return listenerPaused_ || inBackground_; }
    void OnApplicationPause(bool paused) override { inBackground_ = paused; }
    void SetListenerPaused(bool paused) { listenerPaused_ = paused; }
    float listenerVolume() const { return listenerVolume_; }
    void SetListenerVolume(float volume);
    ListenerPose listenerPose() const;
    // The player's volume for a group of sources (0 to 1), over each source's own volume.
    float groupVolume(AudioGroup group) const { return groupVolume_[static_cast<int>(group)]; }
    void SetGroupVolume(AudioGroup group, float volume);

    // Mixes everything heard from now on into a 16-bit mono WAV file until FinishDump (or the
    // end of the game), through a limiter as the device's output is. Returns false (and logs
    // why) when the file cannot be written.
    bool StartDump(const std::filesystem::path& file);
    void FinishDump();
    bool dumping() const { return dump_.is_open(); }

    // The gain a source plays at: its volume times its group's, faded by distance as far as it
    // is positioned.
    float GainOf(const AudioSource& source, const ListenerPose& pose) const;

    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);

private:
    void Mix(int frames, float* out);

    std::unique_ptr<OpenALBackend> device_;
    std::jthread warmup_;  // makes the clips while the game starts
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;  // the last one hears
    bool listenerPaused_ = false;
    bool inBackground_ = false;
    float listenerVolume_ = 1.0f;
    float groupVolume_[2] = {1.0f, 1.0f};
    double frameRemainder_ = 0.0;
    std::vector<float> block_;
    MixLimiter limiter_;
    std::ofstream dump_;
    std::filesystem::path dumpPath_;
    std::uint32_t dumpFrames_ = 0;
    float dumpPeak_ = 0.0f;
};

}  // namespace kerbside
