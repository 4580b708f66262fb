#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/HierarchyCache.h"

namespace kerbside {

class MeshRenderer;
class Transform;

enum class AnimatedProperty {
    PositionX,
    PositionY,
    PositionZ,
    RotationX,  // local Euler angles, degrees
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    Opacity,  // the CanvasGroup of the target (added when missing)
};

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
};

// One property of one object (the animator's own, or a child found by `path`) over time,
// eased smoothly between keys.
struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::PositionX;
    std::vector<Keyframe> keys;
    float Evaluate(float time) const;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string name;
    std::function<void()> callback;
};

// A named state: tracks that move, turn, scale or fade, and events at chosen times.
struct AnimatorState {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    AnimatorState& Track(AnimatedProperty property, std::vector<Keyframe> keys,
                         std::string path = {});
    AnimatorState& Event(float time, std::function<void()> callback, std::string name = {});
};

enum class AnimatorCullingMode {
    AlwaysAnimate,
    // While none of the renderers under the animator was drawn (or cast a shadow into view)
    // in the last frame, play, states and events run on but nothing is moved; the pose of the
    // moment is applied once they are drawn again.
    CullUpdateTransforms,
};

// Plays named states on an object and its children. `Play` starts a state from its beginning;
// each event fires once each time play passes its time.
class Animator : public Behaviour {
public:
    float speed = 1.0f;
    bool useUnscaledTime = false;  // menus animate while the game is paused
    std::string defaultState;      // played when the animator is enabled, if set
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;

    void AddState(AnimatorState state);
    bool HasState(const std::string& name) const;
    void Play(const std::string& state);
    const std::string& currentStateName() const;
    float stateTime() const { return time_; }
    bool isPlaying() const { return current_ >= 0 && playing_; }

    // Moves play on by `seconds` (times `speed`), applies the tracks and fires due events.
    void Advance(float seconds);

    void OnEnable() override;
    void Update() override;

private:
    // Applies the tracks at the current time, or leaves them for later when nobody sees them.
    void Pose();
    bool InView() const;
    void Apply();
    Transform* Target(const std::string& path) const;
    // What the current state's tracks move, one per track; looked up again when the state or
    // the world's structure changes, not every frame.
    const std::vector<Transform*>& Targets();
    std::vector<AnimatorState> states_;
    std::vector<Transform*> targets_;
    int targetsState_ = -1;
    std::uint64_t targetsVersion_ = 0;
    HierarchyCache<std::vector<MeshRenderer*>> renderers_;
    int current_ = -1;
    float time_ = 0.0f;
    bool playing_ = false;
    bool fresh_ = false;  // events at time 0 are still due
    bool stale_ = false;  // the objects do not show the current pose
};

}  // namespace kerbside
