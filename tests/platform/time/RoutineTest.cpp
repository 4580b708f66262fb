/*
 * Drives coroutines on a behaviour through hand-stepped engine frames and compares the order of
 * the strings they leave behind. The fixture makes one engine and one active behaviour per test,
 * then spends the first frame in SetUp. A test starts a routine, which runs to its first wait
 * inside StartCoroutine, and then calls Run to let time pass. With frames of 0.02 s, waits are
 * checked a frame either side of their due time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

class Runner : public Behaviour {
public:
    std::vector<std::string> marks;
    int fixedSteps = 0;

    void FixedUpdate() override { ++fixedSteps; }

    Routine Scaled(float seconds) {
        marks.push_back("begin");
        co_await WaitForSeconds{seconds};
        marks.push_back("scaled");
    }
    Routine Realtime(float seconds) {
        co_await WaitForSecondsRealtime{seconds};
        marks.push_back("realtime");
    }
    // Stores the frame number at each resume, so both a skipped frame and a double resume show in
    // the marks.
    Routine Frames() {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame{};
            marks.push_back("frame" + std::to_string(Time::frameCount()));
        }
    }
    // The mark carries the step count at the moment of resuming, which tells whether the wait
    // ended before or after FixedUpdate.
    Routine AfterFixed() {
        co_await WaitForFixedUpdate{};
        marks.push_back("fixed" + std::to_string(fixedSteps));
    }
    Routine Child() {
        marks.push_back("child-begin");
        co_await WaitForSeconds{0.1f};
        marks.push_back("child-end");
    }
    Routine Parent() {
        marks.push_back("parent-begin");
        co_await Child();
        marks.push_back("parent-end");
    }
    Routine Forever() {
        while (true) {
            co_await NextFrame{};
            marks.push_back("tick");
        }
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        runner = GameObject::Create("runner")->AddComponent<Runner>();
        // The first frame adds no game time, so using it up here makes every later frame count its
        // full 0.02 s.
        engine.Step(0.02f);
    }
    void Run(int frames, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) {
            engine.Step(dt);
        }
    }
    Engine engine;
    Runner* runner = nullptr;
};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
    runner->StartCoroutine(runner->Scaled(0.1f));
    EXPECT_EQ(runner->marks, std::vector<std::string>{"begin"});
    // Four frames make 0.08 s, short of the 0.1 s wait; two more make 0.12 s. The fifth frame is
    // left unchecked because rounding decides whether 0.1 s is reached there.
    Run(4);
    EXPECT_EQ(runner->marks.size(), 1u);
    Run(2);
    EXPECT_EQ(runner->marks.back(), "scaled");
}

TEST_F(RoutineTest, ScaledWaitsStandStillAtTimeScaleZeroWhileRealtimeWaitsRun) {
    runner->StartCoroutine(runner->Scaled(0.1f));
    runner->StartCoroutine(runner->Realtime(0.1f));
    Time::SetTimeScale(0.0f);
    // 20 frames are 0.4 s of real time, but no scaled time passes.
    Run(20);
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"begin", "realtime"}));
    Time::SetTimeScale(1.0f);
    Run(10);
    EXPECT_EQ(runner->marks.back(), "scaled");
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    int start = Time::frameCount();
    runner->StartCoroutine(runner->Frames());
    // Two frames more than the three waits, so a fourth mark would be noticed.
    Run(5);
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"frame" + std::to_string(start + 1),
                                                       "frame" + std::to_string(start + 2),
                                                       "frame" + std::to_string(start + 3)}));
}

TEST_F(RoutineTest, FixedWaitResumesAfterTheNextFixedStep) {
    int before = runner->fixedSteps;
    runner->StartCoroutine(runner->AfterFixed());
    Run(1);
    EXPECT_EQ(runner->marks, std::vector<std::string>{"fixed" + std::to_string(before + 1)});
}

TEST_F(RoutineTest, AwaitedRoutineRunsToItsEndFirst) {
    runner->StartCoroutine(runner->Parent());
    // Awaiting a routine starts it in the same call, hence the child's mark before any frame has
    // run.
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"parent-begin", "child-begin"}));
    Run(10);
    EXPECT_EQ(runner->marks,
              (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-end"}));
}

TEST_F(RoutineTest, DeactivationEndsRoutinesAndDisablingDoesNot) {
    runner->StartCoroutine(runner->Forever());
    Run(2);
    runner->SetEnabled(false);
    // A disabled behaviour keeps its routines: two ticks before and two now give the four
    // expected.
    Run(2);
    EXPECT_EQ(runner->marks.size(), 4u);
    runner->SetEnabled(true);
    runner->gameObject()->SetActive(false);
    Run(3);
    // Reactivating must not revive the routine, so the count stays at four.
    runner->gameObject()->SetActive(true);
    Run(3);
    EXPECT_EQ(runner->marks.size(), 4u);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StopCoroutineEndsOnlyThatRoutine) {
    Coroutine forever = runner->StartCoroutine(runner->Forever());
    runner->StartCoroutine(runner->Scaled(0.1f));
    // Forever is already waiting on its first frame, so a failed stop would add "tick" to the
    // marks.
    runner->StopCoroutine(forever);
    Run(10);
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"begin", "scaled"}));
}

TEST_F(RoutineTest, InactiveObjectCannotStartARoutine) {
    runner->gameObject()->SetActive(false);
    // Calling Scaled only creates the routine; its body has not run, which is why even "begin" is
    // missing after the refusal.
    EXPECT_FALSE(runner->StartCoroutine(runner->Scaled(0.1f)));
    EXPECT_TRUE(runner->marks.empty());
}

TEST_F(RoutineTest, DestroyedOwnerEndsItsRoutines) {
    runner->StartCoroutine(runner->Forever());
    Destroy(runner->gameObject());
    Run(3);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

}  // namespace
}  // namespace kerbside
