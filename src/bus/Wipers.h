#pragma once

#include <array>
#include <memory>

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

class Texture;
class Transform;

// The windscreen in bad weather: two wiper arms sweep while it rains or snows, and in rain
// drops gather on the glass between sweeps, each arm clearing the fan it passes over.
class Wipers : public Behaviour {
public:
    // Arms turn about their local Z (the glass's normal); 0° stands straight up.
    std::array<Transform*, 2> arms{};
    float armLength = 1.0f;
    // Pivots on the glass, in metres from its bottom-left corner; the glass is `glassSize`.
    std::array<Vector2, 2> pivots{};
    Vector2 glassSize{2.0f, 1.0f};
    std::shared_ptr<Texture> drops;  // over the glass; alpha is water
    float parkedAngle = 88.0f;       // lying along the bottom of the glass
    float sweptAngle = -2.0f;        // the far end of a sweep
    float sweepSeconds = 1.3f;       // there and back

    void Update() override;

    float angle() const { return angle_; }

private:
    void Sweep(float from, float to);
    void Rain(float dt);

    float angle_ = 88.0f;
    float phase_ = 0.0f;
    unsigned seed_ = 1u;
};

}  // namespace kerbside
