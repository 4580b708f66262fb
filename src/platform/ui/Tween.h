#pragma once

#include <cstdint>
#include <functional>

namespace kerbside {

class Slider;
class Graphic;

enum class Ease { Linear, InOutQuad, OutQuad, OutBack };

struct TweenOptions {
    Ease ease = Ease::Linear;
    float delay = 0.0f;
    bool ignoreTimeScale = false;
};

// Value changes over time with a completion callback. A tween whose target is destroyed
// stops quietly without calling back.
class Tween {
public:
    using Id = std::uint64_t;
    static Id Value(Slider* slider, float to, float duration, std::function<void()> onComplete = {},
                    TweenOptions options = {});
    // Tweens the alpha of a sprite's (or text's) colour.
    static Id Fade(Graphic* graphic, float toAlpha, float duration,
                   std::function<void()> onComplete = {}, TweenOptions options = {});
    static Id Float(float from, float to, float duration, std::function<void(float)> onUpdate,
                    std::function<void()> onComplete = {}, TweenOptions options = {});
    static void Cancel(Id id);
    static bool IsRunning(Id id);
    static int runningCount();
};

}  // namespace kerbside
