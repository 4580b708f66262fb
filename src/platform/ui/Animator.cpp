/*
 * Plays named keyframe states on an object and its children. Play selects a state, rewinds it and
 * poses it at once; each Advance moves the time on, poses again and fires the events it passed.
 * While the object is culled, posing only marks the pose stale, and the tracks are written once it
 * is seen again. Tracks and their cached targets are paired by index, so the cache has to match
 * the current state. Event callbacks may call Play, which changes the members Advance works with.
 */
#include "platform/ui/Animator.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"

namespace kerbside {

float AnimationTrack::Evaluate(float time) const {
    if (keys.empty()) {
        return 0.0f;
    }
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    // Finds the first key at or after `time`, which needs keys in ascending time order. Outside
    // the keys the first or last value holds.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (time <= keys[i].time) {
            const Keyframe& a = keys[i - 1];
            const Keyframe& b = keys[i];
            // With keys 0 at time 0 and 10 at time 2, time 0.5 gives t = 0.25, eased to 0.15625,
            // and so the value 1.5625.
            float t = (time - a.time) / std::max(b.time - a.time, 1e-6f);
            t = t * t * (3.0f - 2.0f * t);  // ease in and out
            return Mathf::LerpUnclamped(a.value, b.value, t);
        }
    }
    return keys.back().value;
}

AnimatorState& AnimatorState::Track(AnimatedProperty property, std::vector<Keyframe> keys,
                                    std::string path) {
    tracks.push_back({std::move(path), property, std::move(keys)});
    return *this;
}

AnimatorState& AnimatorState::Event(float time, std::function<void()> callback, std::string name) {
    events.push_back({time, std::move(name), std::move(callback)});
    return *this;
}

void Animator::AddState(AnimatorState state) {
    // A replaced state keeps its index but may have other tracks, so the index check in Targets
    // alone would keep outdated targets.
    targetsState_ = -1;
    for (AnimatorState& s : states_) {
        if (s.name == state.name) {
            // Overwriting in place leaves the other indices, and so current_, valid.
            s = std::move(state);
            return;
        }
    }
    states_.push_back(std::move(state));
}

bool Animator::HasState(const std::string& name) const {
    return std::any_of(states_.begin(), states_.end(),
                       [&](const AnimatorState& s) { return s.name == name; });
}

void Animator::Play(const std::string& state) {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == state) {
            current_ = static_cast<int>(i);
            time_ = 0.0f;
            playing_ = true;
            // Play fires no events itself. This flag lets the next Advance include those at time
            // 0, which a plain "later than from" test would miss.
            fresh_ = true;
            Pose();
            return;
        }
    }
    spdlog::warn("Animator on '{}' has no state '{}'", name(), state);
}

const std::string& Animator::currentStateName() const {
    // Static, so the returned reference stays valid when no state is current.
    static const std::string none;
    return current_ >= 0 ? states_[current_].name : none;
}

void Animator::OnEnable() {
    if (!defaultState.empty() && HasState(defaultState)) {
        Play(defaultState);
    }
}

void Animator::Update() {
    Advance(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::Advance(float seconds) {
    if (current_ < 0) {
        return;
    }
    if (!playing_) {
        // A finished state gets no more time steps, so a pose skipped while out of view is retried
        // here until it can be applied.
        if (stale_) {
            Pose();
        }
        return;
    }
    // Remembered so the event loop can tell when a callback switched to another state.
    const int playing = current_;
    const AnimatorState& state = states_[playing];
    float from = time_;
    float to = time_ + seconds * speed;
    bool first = fresh_;
    fresh_ = false;
    // Keeps fmod from dividing by zero when a looping state has no length.
    float length = std::max(state.length, 1e-6f);
    bool wrapped = false;
    if (to >= length) {
        if (state.loop) {
            wrapped = true;
        } else {
            to = length;
            playing_ = false;
        }
    }
    time_ = wrapped ? std::fmod(to, length) : to;
    Pose();
    // Copies: an event may play another state or destroy this object.
    std::vector<AnimationEvent> due;
    for (const AnimationEvent& e : state.events) {
        // The start is exclusive and the end inclusive, so an event on the boundary fires in one
        // call, not two. After a wrap the range has two parts: with length 1, from 0.9 and a step
        // of 0.35, time_ becomes 0.25, so events at 0.95 and 0.1 fire and one at 0.5 does not.
        bool passed = wrapped ? (e.time > from || (first && e.time <= 0.0f) || e.time <= time_)
                              : ((e.time > from || (first && e.time <= from)) && e.time <= to);
        if (passed) {
            due.push_back(e);
        }
    }
    std::sort(due.begin(), due.end(),
              [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    for (const AnimationEvent& e : due) {
        if (e.callback) {
            e.callback();
        }
        // The remaining events belong to the state that was left, so they are dropped.
        if (current_ != playing) {
            break;
        }
    }
}

Transform* Animator::Target(const std::string& path) const {
    return path.empty() ? transform() : transform()->Find(path);
}

const std::vector<Transform*>& Animator::Targets() {
    const std::uint64_t version = gameObject()->world().structureVersion();
    if (targetsState_ != current_ || targetsVersion_ != version) {
        targets_.clear();
        for (const AnimationTrack& track : states_[current_].tracks) {
            // Null results are stored as well, to keep targets in step with the tracks; Apply
            // skips them.
            targets_.push_back(Target(track.path));
        }
        targetsState_ = current_;
        targetsVersion_ = version;
    }
    return targets_;
}

void Animator::Pose() {
    stale_ = !InView();
    if (!stale_) {
        Apply();
    }
}

bool Animator::InView() const {
    if (cullingMode == AnimatorCullingMode::AlwaysAnimate) {
        return true;
    }
    const std::vector<MeshRenderer*>& renderers = renderers_.Get(gameObject()->world(), [this] {
        return gameObject()->GetComponentsInChildren<MeshRenderer>(true);
    });
    // The previous frame is enough, because this frame may not have been drawn yet: in frame 10, a
    // renderer last seen in frame 9 counts. With no renderers at all the result is false.
    const int lastFrame = Time::frameCount() - 1;
    return std::any_of(renderers.begin(), renderers.end(), [lastFrame](const MeshRenderer* r) {
        return r->lastSeenFrame() >= lastFrame;
    });
}

void Animator::Apply() {
    if (current_ < 0) {
        return;
    }
    const std::vector<AnimationTrack>& tracks = states_[current_].tracks;
    const std::vector<Transform*>& targets = Targets();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const AnimationTrack& track = tracks[i];
        Transform* t = targets[i];
        if (!t) {
            continue;
        }
        float v = track.Evaluate(time_);
        // Relies on the enum listing X, Y, Z in groups of three from 0: RotationY is 4, and 4 % 3
        // gives axis 1. Opacity does not use it.
        int axis = static_cast<int>(track.property) % 3;
        switch (track.property) {
            case AnimatedProperty::PositionX:
            case AnimatedProperty::PositionY:
            case AnimatedProperty::PositionZ: {
                Vector3 p = t->localPosition();
                // Replaces one component and keeps the other two, so separate tracks can drive
                // separate axes.
                p[axis] = v;
                t->SetLocalPosition(p);
                break;
            }
            case AnimatedProperty::RotationX:
            case AnimatedProperty::RotationY:
            case AnimatedProperty::RotationZ: {
                Vector3 e = t->localEulerAngles();
                e[axis] = v;
                t->SetLocalEulerAngles(e);
                break;
            }
            case AnimatedProperty::ScaleX:
            case AnimatedProperty::ScaleY:
            case AnimatedProperty::ScaleZ: {
                Vector3 s = t->localScale();
                s[axis] = v;
                t->SetLocalScale(s);
                break;
            }
            case AnimatedProperty::Opacity: {
                GameObject* object = t->gameObject();
                CanvasGroup* group = object->GetComponent<CanvasGroup>();
                if (!group) {
                    group = object->AddComponent<CanvasGroup>();
                }
                group->alpha = Mathf::Clamp01(v);
                break;
            }
        }
    }
}

}  // namespace kerbside
