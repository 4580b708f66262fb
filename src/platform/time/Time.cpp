/*
 * Reads the engine's clock through one shared TimeState pointer, which Bind aims at the given
 * state or, on null, at a built-in fallback. Nothing here advances the clock. During a fixed step
 * deltaTime and timeAsDouble switch to the fixed-step values, so code built on them works
 * unchanged in both kinds of update.
 */
#include "platform/time/Time.h"

#include <algorithm>

namespace kerbside {
namespace {
TimeState fallbackState;
}

TimeState* Time::state_ = &fallbackState;

TimeState& Time::State() {
    return *state_;
}
void Time::Bind(TimeState* state) {
    state_ = state ? state : &fallbackState;
}

float Time::deltaTime() {
    return state_->inFixedStep ? state_->fixedDeltaTime : state_->deltaTime;
}
float Time::unscaledDeltaTime() {
    return state_->unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    return state_->inFixedStep ? state_->fixedTime : state_->time;
}
float Time::unscaledTime() {
    return static_cast<float>(state_->unscaledTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(state_->realtime);
}
double Time::realtimeAsDouble() {
    return state_->realtime;
}
float Time::fixedTime() {
    return static_cast<float>(state_->fixedTime);
}
float Time::fixedDeltaTime() {
    return state_->fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // The floor keeps the step above zero: a request for 0 stores 0.0001 seconds.
    state_->fixedDeltaTime = std::max(seconds, 1e-4f);
}
float Time::timeScale() {
    return state_->timeScale;
}
void Time::SetTimeScale(float scale) {
    state_->timeScale = std::max(scale, 0.0f);
}
int Time::frameCount() {
    return state_->frameCount;
}
bool Time::inFixedTimeStep() {
    return state_->inFixedStep;
}

}  // namespace kerbside
