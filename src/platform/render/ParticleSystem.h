#pragma once

#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

enum class ParticleKind { Rain, Snow };

// Falling rain or snow in a box that follows the drawing camera; the GPU moves the particles.
class ParticleSystem : public Behaviour {
public:
    ParticleKind kind = ParticleKind::Rain;
    int count = 4000;
    Vector3 area{40.0f, 20.0f, 40.0f};
    float fallSpeed = 12.0f;  // metres per second (snow: about 1.5)
    Vector3 wind{0.5f, 0.0f, 0.3f};
    Vector4 color{0.75f, 0.8f, 0.9f, 0.45f};
    float size = 0.02f;  // width of a drop or a flake's radius, metres

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_ && isActiveAndEnabled(); }

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<ParticleSystem*>& All();

private:
    bool playing_ = true;
};

}  // namespace kerbside
