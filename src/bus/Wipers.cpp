/*
 * Moves both arms from one phase that runs from 0 to 1 over a there-and-back sweep, and edits the
 * drops texture texel by texel. Each frame Update sets the angle, lets Rain add drops in night
 * rain, and has Sweep erase the band between the old and new angle. Without a texture only the
 * arms move.
 */
#include "bus/Wipers.h"

#include <algorithm>
#include <cmath>

#include "environment/LightMapSwitcher.h"
#include "platform/object/GameObject.h"
#include "platform/render/Texture.h"
#include "platform/time/Time.h"

namespace kerbside {
namespace {

constexpr float kDropsPerSecond = 70.0f;

}  // namespace

void Wipers::Update() {
    const LightMapSwitcher* weather = LightMapSwitcher::Shown();
    const Weather shown = weather ? weather->applied() : Weather::Day;
    const float dt = Time::deltaTime();
    const float before = angle_;
    // The exact comparison works because the end of a day sweep sets phase_ to precisely 0.
    if (shown == Weather::Day && phase_ == 0.0f) {
        angle_ = parkedAngle;
    } else {
        // A day level parks the arms at the end of the sweep they are in.
        phase_ += dt / std::max(sweepSeconds, 0.1f);
        if (shown == Weather::Day && phase_ >= 1.0f) {
            phase_ = 0.0f;
        }
        phase_ -= std::floor(phase_);
        // The cosine slows the arms at both ends. With 88 and -2 degrees, phase 0.25 gives a swing
        // of 0.5 and an angle of 43.
        const float swing = 0.5f - 0.5f * std::cos(phase_ * 2.0f * Mathf::PI);
        angle_ = parkedAngle + (sweptAngle - parkedAngle) * swing;
    }
    for (Transform* arm : arms) {
        if (arm) {
            arm->SetLocalEulerAngles({0.0f, 0.0f, angle_});
        }
    }
    if (!drops) {
        return;
    }
    if (shown == Weather::NightRain) {
        Rain(dt);
    }
    Sweep(before, angle_);
    drops->Apply();
}

// New drops land anywhere on the glass, a few texels across.
void Wipers::Rain(float dt) {
    const int w = drops->width(), h = drops->height();
    const int count = static_cast<int>(kDropsPerSecond * dt + Textures::Hash(seed_, 7u, 3u));
    for (int i = 0; i < count; ++i) {
        ++seed_;
        const int x = static_cast<int>(Textures::Hash(seed_, 1u, 11u) * static_cast<float>(w));
        const int y = static_cast<int>(Textures::Hash(seed_, 2u, 11u) * static_cast<float>(h));
        const int r = 1 + static_cast<int>(Textures::Hash(seed_, 3u, 11u) * 2.0f);
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                // For r = 2 a texel two steps away gets d = 0.8 and weight 0.36; the corner, at
                // about 1.13, is left out, which rounds the drop.
                const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy)) / (r + 0.5f);
                if (d < 1.0f && x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h) {
                    drops->BlendPixel(x + dx, y + dy, {0.85f, 0.9f, 1.0f, 0.55f}, 1.0f - d * d);
                }
            }
        }
    }
}

// Clears the fan each arm passed over this frame.
void Wipers::Sweep(float from, float to) {
    if (from == to) {
        return;
    }
    // The angle falls on the way out and rises on the way back, so the ends are sorted.
    const float lo = std::min(from, to), hi = std::max(from, to);
    const int w = drops->width(), h = drops->height();
    const Vector2 texel{glassSize.x / static_cast<float>(w), glassSize.y / static_cast<float>(h)};
    for (const Vector2& pivot : pivots) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Taken in metres, so the arm's reach stays a circle even when texels are not
                // square.
                const Vector2 p = Vector2((x + 0.5f) * texel.x, (y + 0.5f) * texel.y) - pivot;
                if (glm::dot(p, p) > armLength * armLength) {
                    continue;
                }
                // Measured as the arms turn: from straight up toward the left.
                const float a = std::atan2(-p.x, p.y) * Mathf::Rad2Deg;
                // The extra degree on each side makes the bands of successive frames overlap.
                if (a >= lo - 1.0f && a <= hi + 1.0f) {
                    drops->SetPixel(x, y, Vector4(0.0f));
                }
            }
        }
    }
}

}  // namespace kerbside
