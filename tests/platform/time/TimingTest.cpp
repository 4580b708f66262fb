/*
 * Checks delayed and repeating method calls, fixed steps and the clock by stepping an engine by
 * hand and counting what was called. Each test owns a fresh engine, so its first Step is frame
 * one, which adds no game time. Calls are identified by behaviour and member function together,
 * and they run on scaled time, as the time scale tests show.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

class Counter : public Behaviour {
public:
    int ticks = 0;
    int once = 0;
    void Tick() { ++ticks; }
    void Once() { ++once; }
};

class TimingTest : public ::testing::Test {
protected:
    void Run(int frames, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) {
            engine.Step(dt);
        }
    }
    Engine engine;
};

TEST_F(TimingTest, InvokeFiresOnceAfterItsDelay) {
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    engine.Step(0.02f);
    // Set after the first frame, so the delay counts in full frames: 0.08 s after four, 0.12 s
    // after six.
    c->Invoke(&Counter::Once, 0.1f);
    EXPECT_TRUE(c->IsInvoking(&Counter::Once));
    EXPECT_FALSE(c->IsInvoking(&Counter::Tick));
    Run(4);
    EXPECT_EQ(c->once, 0);
    Run(2);
    EXPECT_EQ(c->once, 1);
    Run(20);
    EXPECT_EQ(c->once, 1);
    EXPECT_FALSE(c->IsInvoking());
}

TEST_F(TimingTest, RepeatingCallsKeepTheirRateUntilCancelled) {
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    engine.Step(0.02f);
    c->InvokeRepeating(&Counter::Tick, 0.0f, 0.1f);
    Run(50);  // one second
    // 1 s at one call per 0.1 s gives ten; the slack of one covers a call falling on the edge of
    // the span.
    EXPECT_NEAR(c->ticks, 10, 1);
    c->CancelInvoke(&Counter::Tick);
    int before = c->ticks;
    Run(50);
    EXPECT_EQ(c->ticks, before);
}

TEST_F(TimingTest, CancelAllStopsEveryCallOfThatBehaviourOnly) {
    auto* a = GameObject::Create("a")->AddComponent<Counter>();
    auto* b = GameObject::Create("b")->AddComponent<Counter>();
    a->Invoke(&Counter::Once, 0.1f);
    a->InvokeRepeating(&Counter::Tick, 0.1f, 0.1f);
    b->Invoke(&Counter::Once, 0.1f);
    a->CancelInvoke();
    Run(20);
    // The sum catches either kind of call surviving, the single or the repeating one.
    EXPECT_EQ(a->once + a->ticks, 0);
    EXPECT_EQ(b->once, 1);
}

TEST_F(TimingTest, DelayedCallsStandStillAtTimeScaleZero) {
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    c->Invoke(&Counter::Once, 0.1f);
    c->InvokeRepeating(&Counter::Tick, 0.1f, 0.1f);
    Time::SetTimeScale(0.0f);
    Run(100);
    EXPECT_EQ(c->once, 0);
    EXPECT_EQ(c->ticks, 0);
    Time::SetTimeScale(1.0f);
    // Six frames are 0.12 s, enough for the 0.1 s delay only if the 100 frozen frames neither used
    // it up nor lengthened it.
    Run(6);
    EXPECT_EQ(c->once, 1);
}

TEST_F(TimingTest, CallsOfADestroyedObjectAreDropped) {
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    c->Invoke(&Counter::Once, 0.1f);
    Destroy(c->gameObject());
    Run(20);  // must not call into freed memory (the sanitizer build would say so)
    SUCCEED();
}

TEST_F(TimingTest, FixedStepsFollowScaledTime) {
    struct Fixed : Behaviour {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* f = GameObject::Create("f")->AddComponent<Fixed>();
    Run(60, 1.0f / 60.0f);  // one second
    // Fixed steps are 0.02 s apart whatever the frame length, so 60 frames yield about 50 steps.
    // At half scale the same frames cover 0.5 s, hence 25.
    EXPECT_NEAR(f->steps, 50, 1);
    Time::SetTimeScale(0.0f);
    int before = f->steps;
    Run(60, 1.0f / 60.0f);
    EXPECT_EQ(f->steps, before);
    Time::SetTimeScale(0.5f);
    Run(60, 1.0f / 60.0f);
    EXPECT_NEAR(f->steps - before, 25, 1);
}

TEST_F(TimingTest, FirstFrameStartsAtZeroAndTimeSumsFrameTimes) {
    engine.Step(0.016f);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FLOAT_EQ(Time::time(), 0.0f);
    // Of ten frames nine have added time: 9 * 0.016 = 0.144 s. The ten frozen frames below raise
    // real time alone, to 19 * 0.016 = 0.304 s.
    Run(9, 0.016f);
    EXPECT_NEAR(Time::time(), 9 * 0.016f, 1e-5f);
    Time::SetTimeScale(0.0f);
    Run(10, 0.016f);
    EXPECT_NEAR(Time::time(), 9 * 0.016f, 1e-5f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 19 * 0.016f, 1e-5f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.016f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
}

}  // namespace
}  // namespace kerbside
