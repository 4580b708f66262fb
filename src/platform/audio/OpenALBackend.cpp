/*
 * Copies the game's play state onto OpenAL sources. Sync runs once per audio update and visits
 * every source: Apply creates, loads, starts or pauses its device voices, and Hush winds down a
 * main voice that is no longer playing. Serials link the two sides, since a changed serial means a
 * new start to load. After loading, the device keeps its own play position. Buffers are shared by
 * all voices of a clip and live as long as the backend, while voices go when their one-shot ends
 * or their source is forgotten.
 */
#include "platform/audio/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <spdlog/spdlog.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/object/GameObject.h"

namespace kerbside {
namespace {

// Sends standard error to nowhere while it lives.
class QuietStderr {
public:
    QuietStderr() {
        // Text already buffered must reach the real stream before descriptor 2 is redirected. The
        // redirection covers the whole process, so other threads' error output is lost too while
        // this object lives.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int sink = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && sink >= 0) {
            dup2(sink, STDERR_FILENO);
        }
        if (sink >= 0) {
            // Descriptor 2 now refers to the same open file, so this extra descriptor can go.
            close(sink);
        }
    }
    ~QuietStderr() {
        if (saved_ >= 0) {
            // Flushed while still redirected, so text buffered in the meantime does not appear
            // once the stream is restored.
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// OpenAL is right-handed with -Z ahead; the game has +Z ahead.
void ToAl(const Vector3& v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

}  // namespace

std::unique_ptr<OpenALBackend> OpenALBackend::Open() {
    ALCdevice* device = nullptr;
    {
        // Without a sound card the sound libraries print a page of errors while they look for
        // one; the audio system says it in one line instead.
        QuietStderr quiet;
        device = alcOpenDevice(nullptr);
    }
    if (!device) {
        return nullptr;
    }
    // The device's limiter keeps the mix from clipping when loud sounds pile up.
    const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        return nullptr;
    }
    // Distance fades are computed by the audio system so the mixer and the device agree;
    // positions only steer panning here.
    alDistanceModel(AL_NONE);
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    spdlog::info("Audio: OpenAL on {}", name ? name : "the default device");
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(device, context));
}

OpenALBackend::OpenALBackend(void* device, void* context) : device_(device), context_(context) {}

OpenALBackend::~OpenALBackend() {
    // Order matters: OpenAL refuses to delete a buffer still attached to a source, a context
    // should not be current when destroyed, and a device cannot be closed while it has contexts.
    for (auto& [source, mirror] : mirrors_) {
        Release(mirror.main);
        for (DeviceVoice& v : mirror.oneShots) {
            Release(v);
        }
    }
    for (auto& [clip, entry] : buffers_) {
        alDeleteBuffers(1, &entry.second);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

unsigned OpenALBackend::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto found = buffers_.find(clip.get());
    if (found != buffers_.end()) {
        return found->second.second;
    }
    // Asking for the data makes it if needed, which could stall the frame; Apply calls here only
    // once the clip is ready.
    std::vector<std::int16_t> pcm(clip->data().size());
    std::transform(clip->data().begin(), clip->data().end(), pcm.begin(), [](float s) {
        return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * 2),
                 clip->frequency());
    // The entry holds the clip itself, so its address cannot be reused by another clip and match
    // the wrong buffer.
    buffers_[clip.get()] = {clip, buffer};
    return buffer;
}

// Brings one device voice in line with the game's state. It returns false only when no device
// source could be created; the voice then has no source, and the next Sync tries again.
bool OpenALBackend::Apply(DeviceVoice& voice, const std::shared_ptr<AudioClip>& clip,
                          std::uint32_t serial, double offset, bool loop, bool audible, float gain,
                          float pitch, bool positioned, const Vector3& position) {
    if (!voice.source) {
        // Clears any earlier error, so the check below reports on alGenSources alone.
        alGetError();
        alGenSources(1, &voice.source);
        if (alGetError() != AL_NO_ERROR) {
            voice.source = 0;
            return false;
        }
    }
    const ALuint s = voice.source;
    if (voice.serial != serial) {
        // A clip still being made starts a frame or two late, at the place it has reached,
        // rather than holding up the frame.
        if (!clip->ready()) {
            // The serial is left unmatched, so later calls come back here until the clip is ready,
            // then load it at the offset of that moment.
            return true;
        }
        // A buffer can only be swapped on a source that is not playing or paused, so the stop
        // comes first.
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
        alSourcei(s, AL_SAMPLE_OFFSET, static_cast<ALint>(offset));
        voice.serial = serial;
        voice.seen = false;
    }
    ALint state = AL_INITIAL;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    // Pausing goes through one frame at zero gain, which the device glides to, so a pause
    // does not cut the wave mid-swing. Resuming mid-clip starts from zero gain and glides up.
    const bool hushing = !audible && state == AL_PLAYING;
    // A voice that was started and is now stopped has run out on the device. The game's position
    // may reach the end slightly later, and without the seen test the clip would start again in
    // that gap.
    const bool starting = audible && state != AL_PLAYING && !(voice.seen && state == AL_STOPPED);
    const bool midClip = state == AL_PAUSED || offset > 0.0;
    // A start from zero gain lasts one call: the next one finds the source playing and sets the
    // full gain.
    alSourcef(s, AL_GAIN, hushing || (starting && midClip) ? 0.0f : gain);
    alSourcef(s, AL_PITCH, std::max(pitch, 0.01f));
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // An unpositioned source is placed relative to the listener at the origin, so it stays centred
    // wherever the listener goes.
    alSourcei(s, AL_SOURCE_RELATIVE, positioned ? AL_FALSE : AL_TRUE);
    float p[3] = {0.0f, 0.0f, 0.0f};
    if (positioned) {
        ToAl(position, p);
    }
    alSourcefv(s, AL_POSITION, p);
    if (starting) {
        alSourcePlay(s);
        voice.seen = true;
    } else if (hushing) {
        // Pausing takes two calls: the first sets zero gain and marks the voice hushed, the second
        // pauses it and clears the mark for the next pause.
        if (voice.hushed) {
            alSourcePause(s);
        }
        voice.hushed = !voice.hushed;
    }
    return true;
}

void OpenALBackend::Hush(DeviceVoice& voice) {
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    // The first call on a playing voice only silences it; the next one, or a first call on a voice
    // that is not playing, stops it. Serial 0 then makes any later start load afresh.
    if (state == AL_PLAYING && !voice.hushed) {
        alSourcef(voice.source, AL_GAIN, 0.0f);
        voice.hushed = true;
        return;
    }
    alSourceStop(voice.source);
    voice.hushed = false;
    voice.serial = 0;
}

void OpenALBackend::Release(DeviceVoice& voice) {
    if (voice.source) {
        alSourceStop(voice.source);
        alDeleteSources(1, &voice.source);
        // Zero marks the voice as having no device source, so releasing it again does nothing and
        // Apply would create a new one.
        voice.source = 0;
    }
}

void OpenALBackend::Sync(const std::vector<AudioSource*>& sources, const AudioSystem& system) {
    const ListenerPose pose = system.listenerPose();
    float at[6];
    float pos[3];
    ToAl(pose.position, pos);
    // OpenAL takes the orientation as six floats, the forward vector followed by up.
    ToAl(pose.forward, at);
    ToAl(pose.up, at + 3);
    alListenerfv(AL_POSITION, pos);
    alListenerfv(AL_ORIENTATION, at);
    alListenerf(AL_GAIN, system.listenerVolume());
    const bool paused = system.quiet();

    for (AudioSource* source : sources) {
        Mirror& mirror = mirrors_[source];
        const float gain = system.GainOf(*source, pose);
        // Panning switches on at a blend of 0.5, while the distance fade applies to any blend
        // above 0: at 0.4 a source stays centred but still gets quieter with distance.
        const bool positioned = source->spatialBlend >= 0.5f && pose.present;
        const Vector3 where = positioned ? source->transform()->position() : Vector3{0.0f};
        if (source->playing_ && source->main_.clip) {
            Apply(mirror.main, source->main_.clip, source->main_.serial, source->main_.position,
                  source->loop, !paused && !source->paused_, gain, source->pitch, positioned,
                  where);
        } else if (mirror.main.source) {
            Hush(mirror.main);
        }
        // One device voice per live one-shot, matched by serial.
        std::erase_if(mirror.oneShots, [&](DeviceVoice& v) {
            const bool live = std::any_of(source->oneShots_.begin(), source->oneShots_.end(),
                                          [&](const auto& o) { return o.serial == v.key; });
            if (!live) {
                Release(v);
            }
            return !live;
        });
        for (const auto& shot : source->oneShots_) {
            auto it = std::find_if(mirror.oneShots.begin(), mirror.oneShots.end(),
                                   [&](const DeviceVoice& v) { return v.key == shot.serial; });
            if (it == mirror.oneShots.end()) {
                mirror.oneShots.push_back({});
                it = std::prev(mirror.oneShots.end());
                // The key names the one-shot from the outset, while the voice's serial stays 0
                // until its buffer is loaded; matching on the serial would add another voice every
                // update during that wait.
                it->key = shot.serial;
            }
            if (!Apply(*it, shot.clip, shot.serial, shot.position, false,
                       !paused && !source->paused_, gain * shot.scale, source->pitch, positioned,
                       where)) {
                // Dropping the voice loses nothing: the one-shot is still in the source's list, so
                // the next Sync adds a voice again at the position reached by then.
                mirror.oneShots.erase(it);
            }
        }
    }
}

void OpenALBackend::Forget(AudioSource* source) {
    auto found = mirrors_.find(source);
    if (found == mirrors_.end()) {
        return;
    }
    Release(found->second.main);
    for (DeviceVoice& v : found->second.oneShots) {
        Release(v);
    }
    // Without this, a new source allocated at the same address would inherit the old one's voices.
    // The clips' buffers stay for others to use.
    mirrors_.erase(found);
}

}  // namespace kerbside
