/*
 * Animates numbers over time. The public functions wrap a target in a job of closures that read
 * the start value, apply a new one and report the end; the current engine's TweenRunner steps the
 * jobs once per RunTweens call. Slider and graphic targets are held through Ref, and a job whose
 * target is gone is dropped without calling onComplete. Without a current engine, starting a tween
 * returns 0 and the other calls do nothing or report none.
 */
#include "platform/ui/Tween.h"

#include <algorithm>
#include <vector>

#include "platform/object/Ref.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"

namespace kerbside {
namespace {

// Each curve maps 0 to 0 and 1 to 1, up to rounding. OutBack passes the end value before settling:
// at t = 0.5 it gives about 1.09, which is why the caller interpolates unclamped.
float Eased(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::OutBack: {
            const float c = 1.70158f;
            float u = t - 1.0f;
            return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
        }
    }
    return t;
}

// Runs the tweens of one engine at the start of each frame.
class TweenRunner : public EngineModule {
public:
    static constexpr ModuleSlot kSlot = ModuleSlot::Tweens;

    // The functions that start tweens fill the first six fields by position, so their order
    // matters.
    struct Job {
        Tween::Id id;
        float from;
        float to;
        float duration;
        float elapsed;
        TweenOptions options;
        // Reads the start value on the first step, so a tween starts from where its
        // target is when it begins (after any delay).
        std::function<bool(float&)> begin;
        std::function<bool(float)> apply;  // false: the target is gone
        std::function<void()> onComplete;
        bool begun = false;
    };

    void RunTweens() override {
        // Callbacks may start tweens, which appends to jobs_, so the loop walks a separate list
        // that this cannot disturb. Jobs with time left are moved back, and tweens started in a
        // callback take their first step on the next call.
        std::vector<Job> jobs;
        jobs.swap(jobs_);
        for (Job& job : jobs) {
            // Catches a job that an earlier callback in this pass cancelled while it waited in the
            // local list, where Cancel cannot erase it.
            if (cancelled(job.id)) {
                continue;
            }
            float dt = job.options.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
            job.elapsed += dt;
            // The elapsed time includes the delay, so time beyond the delay counts towards the
            // first step.
            if (job.elapsed < job.options.delay) {
                jobs_.push_back(std::move(job));
                continue;
            }
            if (!job.begun) {
                job.begun = true;
                if (job.begin && !job.begin(job.from)) {
                    continue;
                }
            }
            // With a delay of 0.5, a duration of 2 and 1.5 elapsed, t is 0.5. A duration of zero
            // or less finishes on the first step after the delay.
            float t = job.duration > 0.0f
                          ? Mathf::Clamp01((job.elapsed - job.options.delay) / job.duration)
                          : 1.0f;
            float v = Mathf::LerpUnclamped(job.from, job.to, Eased(job.options.ease, t));
            // The last step passes the exact target, free of rounding from the interpolation.
            if (!job.apply(t >= 1.0f ? job.to : v)) {
                continue;
            }
            if (t >= 1.0f) {
                if (job.onComplete) {
                    // The job is already out of jobs_ here, so IsRunning is false for it and the
                    // callback can start a follow-up tween.
                    job.onComplete();
                }
                continue;
            }
            jobs_.push_back(std::move(job));
        }
        // Tweens started by callbacks above were added to jobs_ directly.
        cancelled_.clear();
    }

    // Ids count up from 1, which leaves 0 to mean that no tween was started.
    Tween::Id Add(Job job) {
        job.id = nextId_++;
        Tween::Id id = job.id;
        jobs_.push_back(std::move(job));
        return id;
    }
    // Erasing handles jobs at rest between steps; the recorded id handles those in the list being
    // stepped. onComplete is not called for a job dropped this way.
    void Cancel(Tween::Id id) {
        jobs_.erase(
            std::remove_if(jobs_.begin(), jobs_.end(), [id](const Job& j) { return j.id == id; }),
            jobs_.end());
        cancelled_.push_back(id);
    }
    bool Running(Tween::Id id) const {
        return std::any_of(jobs_.begin(), jobs_.end(), [id](const Job& j) { return j.id == id; });
    }
    int count() const { return static_cast<int>(jobs_.size()); }

private:
    bool cancelled(Tween::Id id) const {
        return std::find(cancelled_.begin(), cancelled_.end(), id) != cancelled_.end();
    }
    std::vector<Job> jobs_;
    std::vector<Tween::Id> cancelled_;
    Tween::Id nextId_ = 1;
};

TweenRunner* Runner() {
    return Engine::HasCurrent() ? &Engine::Current().Module<TweenRunner>() : nullptr;
}

}  // namespace

Tween::Id Tween::Value(Slider* slider, float to, float duration, std::function<void()> onComplete,
                       TweenOptions options) {
    TweenRunner* runner = Runner();
    if (!runner || !slider) {
        return 0;
    }
    Ref<Slider> target(slider);
    TweenRunner::Job job{0, 0.0f, to, duration, 0.0f, options};
    job.begin = [target](float& from) {
        Slider* s = target.Get();
        if (s) {
            from = s->value();
        }
        return s != nullptr;
    };
    job.apply = [target](float v) {
        Slider* s = target.Get();
        if (s) {
            // SetValue clamps and tells the slider's listeners of each change. The value comes
            // from the start and the elapsed time, so a drag during the tween is overwritten on
            // the next step.
            s->SetValue(v);
        }
        return s != nullptr;
    };
    job.onComplete = std::move(onComplete);
    return runner->Add(std::move(job));
}

Tween::Id Tween::Fade(Graphic* graphic, float toAlpha, float duration,
                      std::function<void()> onComplete, TweenOptions options) {
    TweenRunner* runner = Runner();
    if (!runner || !graphic) {
        return 0;
    }
    Ref<Graphic> target(graphic);
    TweenRunner::Job job{0, 0.0f, toAlpha, duration, 0.0f, options};
    job.begin = [target](float& from) {
        Graphic* g = target.Get();
        if (g) {
            from = g->color.a;
        }
        return g != nullptr;
    };
    job.apply = [target](float v) {
        Graphic* g = target.Get();
        if (g) {
            // Only alpha is written, so the other channels can change while the fade runs.
            g->color.a = v;
        }
        return g != nullptr;
    };
    job.onComplete = std::move(onComplete);
    return runner->Add(std::move(job));
}

Tween::Id Tween::Float(float from, float to, float duration, std::function<void(float)> onUpdate,
                       std::function<void()> onComplete, TweenOptions options) {
    TweenRunner* runner = Runner();
    if (!runner) {
        return 0;
    }
    TweenRunner::Job job{0, from, to, duration, 0.0f, options};
    // There is no target to lose, so the job runs until it ends or is cancelled, and whatever
    // onUpdate refers to must live that long. With no `begin`, the given start value stands.
    job.apply = [onUpdate = std::move(onUpdate)](float v) {
        if (onUpdate) {
            onUpdate(v);
        }
        return true;
    };
    job.onComplete = std::move(onComplete);
    return runner->Add(std::move(job));
}

void Tween::Cancel(Id id) {
    if (TweenRunner* runner = Runner()) {
        runner->Cancel(id);
    }
}

bool Tween::IsRunning(Id id) {
    TweenRunner* runner = Runner();
    return runner && runner->Running(id);
}

// Tweens still waiting out their delay are counted too.
int Tween::runningCount() {
    TweenRunner* runner = Runner();
    return runner ? runner->count() : 0;
}

}  // namespace kerbside
