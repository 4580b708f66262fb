#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioSystem.h"

namespace kerbside {

class AudioClip;

// The sound card, through OpenAL Soft. Mirrors the state the audio system keeps: starts,
// pauses and stops device sources as the game's sources change, and sets their gain, pitch,
// loop flag and position every frame.
class OpenALBackend {
public:
    // Null when no device can be opened.
    static std::unique_ptr<OpenALBackend> Open();
    ~OpenALBackend();

    void Sync(const std::vector<AudioSource*>& sources, const AudioSystem& system);
    void Forget(AudioSource* source);

private:
    struct DeviceVoice {
        unsigned source = 0;
        std::uint32_t key = 0;     // the one-shot it plays
        std::uint32_t serial = 0;  // the start it has loaded; 0 before its clip is ready
        bool seen = false;
        bool hushed = false;  // at zero gain for a frame before it pauses or stops
    };
    struct Mirror {
        DeviceVoice main;
        std::vector<DeviceVoice> oneShots;
    };

    OpenALBackend(void* device, void* context);
    unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);
    bool Apply(DeviceVoice& voice, const std::shared_ptr<AudioClip>& clip, std::uint32_t serial,
               double offset, bool loop, bool audible, float gain, float pitch, bool positioned,
               const Vector3& position);
    // Stops a voice after one frame at zero gain.
    void Hush(DeviceVoice& voice);
    void Release(DeviceVoice& voice);

    void* device_;
    void* context_;
    std::unordered_map<const AudioClip*, std::pair<std::shared_ptr<AudioClip>, unsigned>> buffers_;
    std::unordered_map<AudioSource*, Mirror> mirrors_;
};

}  // namespace kerbside
