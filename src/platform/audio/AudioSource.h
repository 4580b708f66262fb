#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/object/Behaviour.h"

namespace kerbside {

class AudioSystem;

// The groups the player sets a volume for.
enum class AudioGroup { Effects, Music };

// Plays one clip (and any one-shots) from its object. Play positions advance with real time
// at the source's pitch; a disabled source stops.
class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1.0f;
    AudioGroup group = AudioGroup::Effects;
    float pitch = 1.0f;
    float spatialBlend = 0.0f;  // 0 flat, 1 positioned in the world
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    // Starts the clip from its beginning (a playing source restarts).
    void Play();
    void Pause();
    void UnPause();
    void Stop();
    // True while the clip plays and is not paused; the listener's pause does not change it.
    bool isPlaying() const { return playing_ && !paused_; }
    // Plays `oneShot` over whatever this source plays, at `volume` × `volumeScale`.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    // Position in the clip, seconds.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    friend class OpenALBackend;

    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double position = 0.0;  // in clip samples
        float scale = 1.0f;
        std::uint32_t serial = 0;  // changes on every (re)start
        float mixGain = -1.0f;     // the gain the mixer last used; -1 before the first block
        int played = 0;            // samples mixed so far, for the fade-in
    };

    bool CanPlay() const;

    AudioSystem* system_;
    Voice main_;
    bool playing_ = false;
    bool paused_ = false;
    std::vector<Voice> oneShots_;
};

}  // namespace kerbside
