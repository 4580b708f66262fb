/*
 * Drives road-junction signals through simulated time and compares what the lamps show with what
 * the traffic lines and crossings allow. Each test makes an Engine and adds a scene whose callback
 * fills a local fixture by reference, so the fixture's pointers are null until Boot builds the
 * scene. Steps of game time then move the timers on, and the checks read lamps, lines and
 * crossings at chosen moments. One group covers a manager that opens one line at a time, the next
 * a two-direction semaphore with and without its cycle driver, and the last a pair of mirrored
 * lamp heads.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Random.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Engine.h"
#include "signals/SemaphoreCycle.h"
#include "signals/SemaphorePeopleMY.h"
#include "signals/SemaphoreSimulatorMY.h"
#include "signals/TLGraphicsControlMY.h"
#include "signals/TrafficSignal.h"
#include "signals/TrafficSignalManager.h"
#include "support/RunFor.h"

namespace kerbside {
namespace {

// A lamp with its three lights as child objects, starting hidden.
TLGraphicsControlMY* Lamp(const char* name) {
    GameObject* o = GameObject::Create(name);
    auto* lamp = o->AddComponent<TLGraphicsControlMY>();
    // The pointers to members let one loop body build the three lights alike. The loop only hides
    // the objects; the flags that Shows reads are not touched here.
    for (GameObject* TLGraphicsControlMY::*light :
         {&TLGraphicsControlMY::green, &TLGraphicsControlMY::yellow, &TLGraphicsControlMY::red}) {
        lamp->*light = GameObject::Create("Light", o->transform());
        (lamp->*light)->SetActive(false);
    }
    return lamp;
}

// "G", "Y", "R" for the lit lights, in that order.
std::string Shows(const TLGraphicsControlMY* l) {
    // Reads the flags, not whether the light objects are active, so a blinking lamp keeps its
    // letter. Two lit lights give two letters: yellow with red is "YR", green with red is "GR".
    return std::string(l->greenOn ? "G" : "") + (l->yellowOn ? "Y" : "") + (l->redOn ? "R" : "");
}

// Index i means the same line in the three vectors. The pointers are plain references to scene
// objects, and nothing here deletes them.
struct Junction {
    TrafficSignalManager* manager = nullptr;
    std::vector<TrafficSignal*> player, traffic;
    std::vector<TLGraphicsControlMY*> lamps;
};

// Builds a manager with the given number of lines, each starting red on both signals and its lamp,
// so a green seen later was switched after the build. The manager gets its own lists: a test can
// clear those and still reach the signals through the returned struct.
Junction LineJunction(int lines) {
    Junction j;
    j.manager = GameObject::Create("Manager")->AddComponent<TrafficSignalManager>();
    for (int i = 0; i < lines; ++i) {
        j.player.push_back(GameObject::Create("Signal")->AddComponent<TrafficSignal>());
        j.traffic.push_back(GameObject::Create("SignalEnemy")->AddComponent<TrafficSignal>());
        j.lamps.push_back(Lamp("Lamp"));
        j.player.back()->IsRed = j.traffic.back()->IsRed = true;
        j.lamps.back()->EnableRed();
    }
    j.manager->Signals = j.player;
    j.manager->SignalsForTraffic = j.traffic;
    j.manager->TrafficSignalLights = j.lamps;
    return j;
}

// Returns the index of the green line, or -1 when all are red. On the way it checks that the
// player signal, the traffic signal and the lamp of each line agree. A second green fails the test
// but does not stop the scan, so the last green index is returned.
int OpenLine(const Junction& j) {
    int open = -1;
    for (std::size_t i = 0; i < j.traffic.size(); ++i) {
        const bool green = !j.traffic[i]->IsRed;
        EXPECT_EQ(green, !j.player[i]->IsRed) << i;
        EXPECT_EQ(Shows(j.lamps[i]), green ? "G" : "R") << i;
        if (green) {
            EXPECT_EQ(open, -1) << "two lines open";
            open = static_cast<int>(i);
        }
    }
    return open;
}

TEST(TrafficSignalManager, ThreeLinesTakeTenSecondTurnsInListOrderFromARandomStart) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        Engine engine;
        Junction j;
        engine.scenes().AddScene({"junction", [&] { j = LineJunction(3); }});
        // Seeded before Boot and the first step, so the random start is the same on each run of a
        // given seed.
        Random::InitState(seed);
        engine.Boot(0);
        engine.Step(0.02f);
        const int first = OpenLine(j);
        ASSERT_GE(first, 0);
        EXPECT_EQ(j.manager->turn, first);
        RunFor(engine, 5.0f);  // half way through each turn from here on
        for (int k = 1; k <= 4; ++k) {
            RunFor(engine, 10.0f);
            // The modulo wraps the turn past the last line: with first = 2 and k = 1, (2 + 1) % 3
            // = 0.
            EXPECT_EQ(OpenLine(j), (first + k) % 3) << "after " << k * 10 << " s";
            // Sampling in mid-turn leaves about 5 of the 10 seconds, and the tolerance is a little
            // over one 0.02 s frame.
            EXPECT_NEAR(j.manager->secondsToNextLine(), 5.0f, 0.03f);
        }
    }
}

// Checks each of 1600 frames, 32 s of game time, because a red lasting a single frame when the
// line hands over to itself would slip through coarser sampling.
TEST(TrafficSignalManager, ASingleLineNeverReadsClosed) {
    Engine engine;
    Junction j;
    engine.scenes().AddScene({"junction", [&] { j = LineJunction(1); }});
    engine.Boot(0);
    for (int i = 0; i < 1600; ++i) {
        engine.Step(0.02f);
        ASSERT_FALSE(j.traffic[0]->IsRed) << "frame " << i;
    }
}

TEST(TrafficSignalManager, TrafficOnlyJunctionsNeedNoPlayerLinesOrLampsAndNoLinesIsIdle) {
    Engine engine;
    Junction j, empty;
    engine.scenes().AddScene(
        {"junction", [&] {
             j = LineJunction(2);
             j.manager->OnlyforTraffic = true;
             j.manager->Signals.clear();
             j.manager->TrafficSignalLights.clear();
             // Nothing is asserted on this manager; it passes by stepping along with its lists
             // left unfilled.
             empty.manager = GameObject::Create("Empty")->AddComponent<TrafficSignalManager>();
         }});
    engine.Boot(0);
    engine.Step(0.02f);
    const int first = j.traffic[0]->IsRed ? 1 : 0;
    EXPECT_TRUE(j.traffic[1 - first]->IsRed);
    EXPECT_TRUE(j.player[0]->IsRed && j.player[1]->IsRed) << "player lines are not switched";
    // About 15 s in lies between the changes at 10 s and 20 s, so the two lines have swapped
    // exactly once.
    RunFor(engine, 15.0f);
    EXPECT_TRUE(j.traffic[first]->IsRed);
    EXPECT_FALSE(j.traffic[1 - first]->IsRed);
}

// Handles to one two-direction semaphore. The cycle and the four line pointers stay null when it
// is built without its driver, so only driven tests may use them.
struct Semaphore {
    SemaphoreSimulatorMY* sim = nullptr;
    SemaphoreCycle* cycle = nullptr;
    TLGraphicsControlMY *fwd = nullptr, *lr = nullptr, *fwdPeople = nullptr, *lrPeople = nullptr;
    SemaphorePeopleMY *fwdZebra = nullptr, *lrZebra = nullptr;
    TrafficSignal *fwdLine = nullptr, *lrLine = nullptr;
    TrafficSignal *fwdBusLine = nullptr, *lrBusLine = nullptr;
};

// Green 10 s, yellow 2 s, break 1 s, people 5 s, FWD first; with the junction's cycle driver
// unless `driven` is false.
Semaphore BuildSemaphore(bool driven = true) {
    Semaphore s;
    GameObject* o = GameObject::Create("Semaphore");
    s.sim = o->AddComponent<SemaphoreSimulatorMY>();
    s.sim->Configure(10.0f, 2.0f, 1.0f, 5.0f, false);
    s.fwd = Lamp("Fwd");
    s.lr = Lamp("LR");
    s.fwdPeople = Lamp("FwdPeople");
    s.lrPeople = Lamp("LRPeople");
    s.fwdZebra = GameObject::Create("FwdZebra")->AddComponent<SemaphorePeopleMY>();
    s.lrZebra = GameObject::Create("LRZebra")->AddComponent<SemaphorePeopleMY>();
    s.sim->FWDlights = {s.fwd};
    s.sim->LRlights = {s.lr};
    s.sim->FWDpeopleLight = {s.fwdPeople};
    s.sim->LRpeopleLight = {s.lrPeople};
    s.sim->FWDpeopleZebra = {s.fwdZebra};
    s.sim->LRpeopleZebra = {s.lrZebra};
    if (driven) {
        s.fwdLine = GameObject::Create("FwdLine")->AddComponent<TrafficSignal>();
        s.lrLine = GameObject::Create("LRLine")->AddComponent<TrafficSignal>();
        s.fwdBusLine = GameObject::Create("FwdBusLine")->AddComponent<TrafficSignal>();
        s.lrBusLine = GameObject::Create("LRBusLine")->AddComponent<TrafficSignal>();
        s.cycle = o->AddComponent<SemaphoreCycle>();
        s.cycle->semaphore = s.sim;
        s.cycle->peopleLights = {s.fwdPeople, s.lrPeople};
        // Each approach ties a lamp to its traffic lines and then its bus lines, which follow
        // different rules on yellow.
        s.cycle->approaches = {{s.fwd, {s.fwdLine}, {s.fwdBusLine}},
                               {s.lr, {s.lrLine}, {s.lrBusLine}}};
    }
    return s;
}

// Follows one continuous run, so the times are absolute and a wrong phase length shifts each later
// row. FWD at 1 s has 15 s to red: 10 s green, 4 s flicker and 2 s yellow end at 16 s. The round
// closes with FWD green again at 47 s, which is why the row at 48 s also expects 15.
TEST(SemaphoreSimulatorMY, TheJunctionRunsTheFullCycleWithAPedestrianPhaseEverySecondChange) {
    Engine engine;
    Semaphore s;
    engine.scenes().AddScene({"junction", [&] { s = BuildSemaphore(); }});
    engine.Boot(0);
    engine.Step(0.02f);
    // At each time, what FWD, LR and the pedestrian lamps show, who may cross, and how long
    // before the FWD and LR lamps show red.
    struct Expect {
        float at;
        const char *fwd, *lr, *people;
        bool fwdCars, lrCars, peopleCan;
        float fwdToRed, lrToRed;
    };
    const Expect script[] = {
        {1.0f, "G", "R", "R", true, false, false, 15.0f, 0.0f},    // FWD green
        {12.0f, "G", "R", "R", true, false, false, 4.0f, 0.0f},    // flickering, still green
        {15.0f, "Y", "R", "R", false, false, false, 1.0f, 0.0f},   // yellow once blinked out
        {16.5f, "R", "R", "R", false, false, false, 0.0f, 0.0f},   // all-red break
        {18.0f, "R", "YR", "R", false, false, false, 0.0f, 0.0f},  // LR prepares
        {20.0f, "R", "G", "R", false, true, false, 0.0f, 15.0f},   // LR green, stage 1
        {34.0f, "R", "Y", "R", false, false, false, 0.0f, 1.0f},   // LR yellow
        {36.0f, "R", "R", "G", false, false, true, 0.0f, 0.0f},    // pedestrian phase
        {41.5f, "R", "R", "G", false, false, false, 0.0f, 0.0f},   // pedestrian flicker
        {44.6f, "R", "R", "R", false, false, false, 0.0f, 0.0f},   // blinked out: break
        {46.0f, "YR", "R", "R", false, false, false, 0.0f, 0.0f},  // FWD prepares
        {48.0f, "G", "R", "R", true, false, false, 15.0f, 0.0f},   // FWD green again, stage 0
    };
    // The first frame has already run, so the first wait is 0.98 s; later waits are the gaps
    // between rows.
    float now = 0.02f;
    for (const Expect& e : script) {
        RunFor(engine, e.at - now);
        now = e.at;
        SCOPED_TRACE(e.at);
        EXPECT_EQ(Shows(s.fwd), e.fwd);
        EXPECT_EQ(Shows(s.lr), e.lr);
        EXPECT_EQ(Shows(s.fwdPeople), e.people);
        EXPECT_EQ(Shows(s.lrPeople), e.people);
        EXPECT_EQ(s.fwdZebra->CAR_CAN(), e.fwdCars);
        EXPECT_EQ(s.lrZebra->CAR_CAN(), e.lrCars);
        // The flickers differ: cars may still go while their green blinks at 12 s, but at 41.5 s
        // people may no longer start although their lamp still counts as green.
        EXPECT_EQ(s.fwdZebra->PEOPLE_CAN(), e.peopleCan);
        EXPECT_EQ(s.lrZebra->PEOPLE_CAN(), e.peopleCan);
        // Traffic may go only on green; a bus over its line may still leave it on yellow.
        EXPECT_EQ(s.fwdLine->IsRed, std::string(e.fwd) != "G");
        EXPECT_EQ(s.lrLine->IsRed, std::string(e.lr) != "G");
        // Searching for the letter makes "YR" closed to buses as well, while a plain "Y" leaves
        // the bus line open.
        EXPECT_EQ(s.fwdBusLine->IsRed, std::string(e.fwd).find('R') != std::string::npos);
        EXPECT_EQ(s.lrBusLine->IsRed, std::string(e.lr).find('R') != std::string::npos);
        EXPECT_NEAR(s.cycle->SecondsToRed(*s.fwd), e.fwdToRed, 0.1f);
        EXPECT_NEAR(s.cycle->SecondsToRed(*s.lr), e.lrToRed, 0.1f);
    }
}

// The simulator alone starts the flicker when the 10 s green is over, but does not go on to
// yellow. A further 60 s shows that it really waits and is not merely slow.
TEST(SemaphoreSimulatorMY, WithoutItsJunctionTheSemaphoreWaitsAfterTheGreen) {
    Engine engine;
    Semaphore s;
    engine.scenes().AddScene({"junction", [&] { s = BuildSemaphore(false); }});
    engine.Boot(0);
    RunFor(engine, 10.02f);
    EXPECT_TRUE(s.fwd->flickerGreen);
    EXPECT_FLOAT_EQ(s.fwd->flickerRate, 0.5f);
    RunFor(engine, 60.0f);
    EXPECT_EQ(Shows(s.fwd), "G");
    EXPECT_FALSE(s.sim->YELLOW_ON());
    // Writing YELLOW_ON, even false, closes the green direction's crossings to cars.
    EXPECT_TRUE(s.fwdZebra->CAR_CAN());
    s.sim->YELLOW_ON(false);
    EXPECT_FALSE(s.fwdZebra->CAR_CAN());
    // With the crossing closed to cars, a written count of 5 reads back as 0.
    s.fwdZebra->HOW_MANY(5);
    EXPECT_EQ(s.fwdZebra->HOW_MANY(), 0);
}

TEST(SemaphoreSimulatorMY, StageTwoStartsNeitherBreakNorPedestriansAndPrepareResetsItToZero) {
    Engine engine;
    Semaphore s;
    engine.scenes().AddScene({"junction", [&] { s = BuildSemaphore(false); }});
    engine.Boot(0);
    engine.Step(0.02f);
    s.sim->STAGE(2);
    s.sim->YELLOW_ON(true);
    // Just past the 2 s yellow, so its end has been handled. At stage 2 that end starts neither of
    // the two phases that could follow.
    RunFor(engine, 2.1f);
    EXPECT_FALSE(s.sim->YELLOW_ON());
    EXPECT_FALSE(s.sim->timeBreakDue());
    EXPECT_FALSE(s.sim->peoplePhase());
    EXPECT_EQ(Shows(s.fwd), "GR") << "green was left on by nobody switching it";
    // A prepare phase that ends at stage 2 sets stage 0.
    s.sim->ResetSemaphore();
    // The first part covers the 1 s break and the second the 2 s prepare phase, each with 0.1 s to
    // spare.
    RunFor(engine, 1.1f + 2.1f);
    EXPECT_EQ(s.sim->STAGE(), 0);
    EXPECT_EQ(Shows(s.lr), "G");
}

TEST(SemaphoreSimulatorMY, ALargeStepFiresEachTimerOnceAndTheBreakCountsFromTheNextFrame) {
    Engine engine;
    Semaphore s;
    engine.scenes().AddScene({"junction", [&] {
                                  s = BuildSemaphore(false);
                                  s.sim->Configure(10.0f, 0.05f, 0.05f, 5.0f, false);
                              }});
    engine.Boot(0);
    engine.Step(0.02f);
    s.sim->YELLOW_ON(true);
    engine.Step(0.3f);  // far past the yellow: ends it, sets the break, counts nothing of it
    EXPECT_TRUE(s.sim->timeBreakDue());
    EXPECT_FALSE(s.sim->YELLOW_ON());
    EXPECT_EQ(Shows(s.fwd), "GR");
    engine.Step(0.3f);  // the break ends once; the surplus does not run the prepare phase
    EXPECT_TRUE(s.sim->YELLOW_ON());
    EXPECT_EQ(Shows(s.lr), "YR");
    engine.Step(0.3f);
    EXPECT_EQ(Shows(s.lr), "G");
    EXPECT_EQ(s.sim->STAGE(), 1);
}

// The two heads name each other as second side, so mirroring has to stop at a head that already
// shows the state, or the calls would go back and forth without end.
TEST(TLGraphicsControlMY, TwoSidedHeadsMirrorAndStopWhereTheStateIsShown) {
    Engine engine;
    TLGraphicsControlMY *a = nullptr, *b = nullptr;
    engine.scenes().AddScene({"lamps", [&] {
                                  a = Lamp("A");
                                  b = Lamp("B");
                                  a->twoSided = b->twoSided = true;
                                  a->secondSide = b;
                                  b->secondSide = a;
                              }});
    engine.Boot(0);
    a->EnableGreen();
    EXPECT_TRUE(b->greenOn);
    EXPECT_TRUE(b->green->activeSelf());
    // A head already green does not touch its second head.
    b->green->SetActive(false);
    // Flag and object are both cleared by hand, so a mirrored call would be visible on b.
    b->greenOn = false;
    a->EnableGreen();
    EXPECT_FALSE(b->greenOn);
    b->EnableRed();
    EXPECT_TRUE(a->redOn && a->red->activeSelf());
    // A flicker blinks the green for its time, then shows it as the flag says.
    a->FlickerGreen(2.0f, 0.5f);
    int changes = 0;
    bool shown = a->green->activeSelf();
    // Runs 3 s, past the 2 s flicker, and counts changes of the light object itself, since the
    // blinking happens there.
    for (int i = 0; i < 150; ++i) {
        engine.Step(0.02f);
        changes += a->green->activeSelf() != shown;
        shown = a->green->activeSelf();
    }
    EXPECT_GE(changes, 3);
    EXPECT_FALSE(a->flickerGreen);
    EXPECT_TRUE(a->green->activeSelf());
}

}  // namespace
}  // namespace kerbside
