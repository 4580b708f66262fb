#pragma once

namespace kerbside {

// The clock of the running engine. Frames are stepped with a given unscaled frame time, by
// the window loop from the wall clock or by tests and the headless mode with a fixed `dt`, so
// every timing rule can be tested without sleeping.
struct TimeState {
    double time = 0.0;          // scaled game time at the start of this frame
    double unscaledTime = 0.0;  // unscaled
    double realtime = 0.0;      // real seconds since start-up (sum of frame times)
    double fixedTime = 0.0;     // game time of the last fixed step
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  // a long stall does not become one huge step
    int frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0.0;
};

class Time {
public:
    // Inside a fixed step deltaTime is the fixed step and time is the fixed-step time.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static double realtimeAsDouble();
    static float fixedTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    static void SetTimeScale(float scale);  // negative values are taken as 0
    static int frameCount();
    static bool inFixedTimeStep();

    static TimeState& State();
    static void Bind(TimeState* state);

private:
    static TimeState* state_;
};

}  // namespace kerbside
