/*
 * Compares each wheel's ground height between physics steps and turns a sudden change into an
 * impulse, a thud and a camera offset. FixedUpdate finds the step and hands it to Bump, which
 * records its strength and time. CameraOffset works from those two values alone, so it can be
 * polled at any rate.
 */
#include "bus/KerbBump.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/AudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/time/Time.h"

namespace kerbside {
namespace {

constexpr float kFullKerb = 0.15f;     // metres; the bump's strength scales to this
constexpr float kRingSeconds = 0.45f;  // how long the cameras feel it
constexpr float kCameraLift = 0.12f;   // metres at a full kerb

}  // namespace

void KerbBump::FixedUpdate() {
    auto* body = GetComponent<Rigidbody>();
    const bool moving = body && Vec3::Magnitude(body->velocity()) > 0.5f;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        WheelHit hit;
        const bool grounded = wheels[i] && wheels[i]->GetGroundHit(hit);
        // Contact in the previous step is needed too; otherwise a landing, or the first step with
        // lastGround_ still zero, would pass for a kerb.
        if (grounded && grounded_[i] && moving) {
            const float step = hit.point.y - lastGround_[i];
            if (std::abs(step) >= kStep) {
                Bump(wheels[i], step);
            }
        }
        grounded_[i] = grounded;
        if (grounded) {
            lastGround_[i] = hit.point.y;
        }
    }
}

void KerbBump::Bump(WheelCollider* wheel, float step) {
    ++bumps_;
    // Dropping off a kerb lands softer than climbing one.
    const float strength =
        std::clamp(std::abs(step) / kFullKerb, 0.0f, 1.0f) * (step > 0.0f ? 1.0f : 0.6f);
    if (auto* body = GetComponent<Rigidbody>()) {
        body->AddForceAtPosition(Vec3::up * (0.25f * body->mass() * jolt * strength),
                                 wheel->transform()->position(), ForceMode::Impulse);
    }
    strength_ = strength;
    bumpedAt_ = Time::timeAsDouble();
    const AudioManager* audio = AudioManager::instance;
    if (thudSource && audio && audio->FXVolume != 0) {
        thudSource->volume = 0.5f + 0.5f * strength;
        thudSource->Play();
    }
}

float KerbBump::CameraOffset() const {
    // The negative start value means no bump has happened yet.
    if (bumpedAt_ < 0.0) {
        return 0.0f;
    }
    const auto t = static_cast<float>(Time::timeAsDouble() - bumpedAt_);
    if (t >= kRingSeconds) {
        return 0.0f;
    }
    // One quick lift and a smaller dip, dying away.
    const float wave = std::sin(2.0f * std::numbers::pi_v<float> * t / 0.22f);
    // At full strength and t = 0.055 s the sine is 1 and the decay about 0.63, a lift of roughly
    // 0.076 m.
    return kCameraLift * strength_ * wave * std::exp(-t / 0.12f);
}

}  // namespace kerbside
