#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/BuildList.h"
#include "content/city/CityStreetLife.h"
#include "core/PrefKeys.h"
#include "passengers/StreetWalker.h"
#include "platform/object/FlatMath.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/AdService.h"
#include "signals/SemaphorePeopleMY.h"
#include "signals/SemaphoreSimulatorMY.h"
#include "signals/TrafficSignal.h"
#include "support/DrawingTest.h"
#include "traffic/Bike_TrafficHandler.h"
#include "traffic/TrafficLod.h"
#include "traffic/TrafficPool.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Vehicle_TrafficHandler.h"
#include "traffic/Vehicle_Traffic_OverTake.h"

namespace kerbside {
namespace {

// The city's street life drawn close up: each subject must show in the middle of the frame
// (drawn with and without it). With KERBSIDE_SCREENS_DIR set each frame is also written there
// as a PNG for looking at.
class StreetLifeScreens : public DrawingTest {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;

    bool OpenCity(int weather = 0) {
        if (!OpenWindow(kWidth, kHeight)) {
            return false;
        }
        engine.Module<AdService>().SetFill(false);
        engine.prefs().SetInt(keys::FirstTime, 1);
        engine.prefs().SetInt(keys::Mode, 0);
        engine.prefs().SetInt(keys::Weather, weather);
        RegisterScenes(engine.scenes());
        engine.Boot(2);
        QualitySettings::SetQualityLevel(5);
        GameObject* shot = GameObject::Create("ShotCam");
        camera = shot->AddComponent<Camera>();
        camera->depth = 50.0f;
        camera->fieldOfView = 50.0f;
        return true;
    }

    // Between shots nothing is drawn: the cameras are off, which is much quicker.
    void Step() {
        std::vector<Camera*> cameras = Camera::allCameras();
        for (Camera* c : cameras) {
            c->SetEnabled(false);
        }
        engine.Step(0.02f);
        for (Camera* c : cameras) {
            c->SetEnabled(true);
        }
    }

    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            Step();
        }
    }

    // Runs until `found` gives a subject or `seconds` pass.
    GameObject* RunUntil(float seconds, const std::function<GameObject*()>& found) {
        for (float t = 0.0f; t < seconds; t += 0.02f) {
            Step();
            if (GameObject* o = found()) {
                return o;
            }
        }
        return nullptr;
    }

    std::vector<std::uint8_t> Frame() {
        int w = 0, h = 0;
        renderer->DrawFrame(kWidth, kHeight);
        return renderer->ReadPixels(w, h);
    }

    // Looks at `subject` from `offset` in its own frame, and checks it shows.
    void Shoot(const std::string& name, GameObject* subject, const Vector3& offset) {
        Transform* t = subject->transform();
        ShootAt(name, t->TransformPoint(offset), t->position() + Vector3(0.0f, 0.8f, 0.0f),
                {subject}, 0.03f);
    }

    // Looks from `eye` at `target` and checks that `subjects` change the middle of the frame
    // by at least `least`.
    void ShootAt(const std::string& name, const Vector3& eye, const Vector3& target,
                 const std::vector<GameObject*>& subjects, float least) {
        SCOPED_TRACE(name);
        camera->transform()->SetPosition(eye);
        camera->transform()->LookAt(target);
        const std::vector<std::uint8_t> with = Frame();
        if (const char* dir = std::getenv("KERBSIDE_SCREENS_DIR")) {
            std::filesystem::create_directories(dir);
            renderer->SaveScreenshot(std::filesystem::path(dir) / (name + ".png"));
        }
        std::vector<MeshRenderer*> renderers;
        for (GameObject* subject : subjects) {
            for (MeshRenderer* r : subject->GetComponentsInChildren<MeshRenderer>()) {
                r->SetEnabled(false);
                renderers.push_back(r);
            }
        }
        const std::vector<std::uint8_t> without = Frame();
        for (MeshRenderer* r : renderers) {
            r->SetEnabled(true);
        }
        EXPECT_GT(CentreChange(with, without), least) << "it shows in the middle of the frame";
    }

    // Mean colour change over the middle third of the frame, 0..1.
    static float CentreChange(const std::vector<std::uint8_t>& a,
                              const std::vector<std::uint8_t>& b) {
        double sum = 0.0;
        int count = 0;
        for (int row = kHeight / 3; row < 2 * kHeight / 3; ++row) {
            for (int x = kWidth / 3; x < 2 * kWidth / 3; ++x) {
                const std::size_t i = (static_cast<std::size_t>(row) * kWidth + x) * 4;
                for (int c = 0; c < 3; ++c) {
                    sum += std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c]));
                }
                ++count;
            }
        }
        return static_cast<float>(sum / (count * 3 * 255.0));
    }

    void ComeBackOnWheels(bool bike, const std::string& name);

    // The node of the loop through `start` nearest `p` whose link on heads east.
    static Transform* EastboundOnLoop(Transform* start, const Vector3& p) {
        Transform* best = start;
        Transform* n = start;
        for (int i = 0; i < 2000; ++i) {
            Transform* next = n->gameObject()->GetComponent<Traffic_Node>()->NextNodes.front();
            if (next->position().x > n->position().x + 1.0f &&
                FlatDistance(n->position(), p) < FlatDistance(best->position(), p)) {
                best = n;
            }
            n = next;
        }
        return best;
    }

    template <class Driver>
    static std::vector<Driver*> Drivers() {
        std::vector<Driver*> out;
        GameObject* life = GameObject::Find("StreetLife");
        for (int i = 0; life && i < life->transform()->childCount(); ++i) {
            if (auto* d = life->transform()->GetChild(i)->gameObject()->GetComponent<Driver>()) {
                out.push_back(d);
            }
        }
        return out;
    }

    Camera* camera = nullptr;
};

TEST_F(StreetLifeScreens, BikesAndAnOvertake) {
    if (!OpenCity()) {
        return;
    }
    Run(3.0f);
    const auto bikes = Drivers<Bike_TrafficHandler>();
    ASSERT_GE(bikes.size(), 3u);
    Shoot("Bicycle", bikes[0]->gameObject(), {2.4f, 1.4f, 2.6f});
    Shoot("Scooter", bikes[2]->gameObject(), {-2.2f, 1.5f, 3.0f});
    // A bicycle put on the lane ahead of an overtaking car: the car swerves out past it.
    auto* car = Drivers<Vehicle_Traffic_OverTake>().front();
    Transform* ahead = bikes[1]->transform();
    ahead->SetPositionAndRotation(car->transform()->TransformPoint({0.0f, 0.3f, 9.0f}),
                                  car->transform()->rotation());
    bikes[1]->CurrentNode = car->CurrentNode;
    GameObject* overtaking =
        RunUntil(4.0f, [car] { return car->isOverTaking ? car->gameObject() : nullptr; });
    ASSERT_NE(overtaking, nullptr) << "the car sees the bike and swerves";
    Run(0.8f);
    Shoot("Overtake", overtaking, {1.5f, 7.0f, -11.0f});
}

// A bike on the cycle track or an overtaking car on the ring road, far from the bus and off its
// wheels, comes back onto them as the bus comes up behind it along the ring: drawn close up as
// it does, and from the bus's own camera once the bus is near.
void StreetLifeScreens::ComeBackOnWheels(bool bike, const std::string& name) {
    SCOPED_TRACE(name);
    Run(1.0f);
    GameObject* rider = bike ? Drivers<Bike_TrafficHandler>().front()->gameObject()
                             : Drivers<Vehicle_Traffic_OverTake>().front()->gameObject();
    auto* riding = rider->GetComponent<Bike_TrafficHandler>();
    auto* driving = rider->GetComponent<Vehicle_Traffic_OverTake>();
    Transform*& heading = riding ? riding->CurrentNode : driving->CurrentNode;
    auto full = [&] { return riding ? riding->simulatedInFull() : driving->simulatedInFull(); };
    auto speed = [&] { return (riding ? riding->CurrentSpeed : driving->CurrentSpeed) / 3.6f; };
    // The rider on its loop's south straight, heading east, and the bus 90 m behind it on the
    // ring's lane that way.
    Transform* from = EastboundOnLoop(heading, {-100.0f, 0.0f, -290.0f});
    rider->transform()->SetPositionAndRotation(from->position() + Vector3(0.0f, 0.3f, 0.0f),
                                               Quat::LookRotation(Vec3::right));
    heading = from->gameObject()->GetComponent<Traffic_Node>()->NextNodes.front();
    Vector3 busAt = EastboundOnLoop(Drivers<Vehicle_Traffic_OverTake>().front()->CurrentNode,
                                    from->position() + Vector3(-90.0f, 0.0f, -3.0f))
                        ->position() +
                    Vector3(0.0f, 0.5f, 0.0f);
    GameObject* bus = GameObject::FindWithTag("Player");
    auto moveBus = [&](float v) {
        busAt.x += v * 0.02f;
        bus->transform()->SetPositionAndRotation(busAt, Quat::LookRotation(Vec3::right));
        auto* body = bus->GetComponent<Rigidbody>();
        body->SetVelocity(Vec3::right * v);
        body->SetAngularVelocity(Vec3::zero);
    };
    for (int i = 0; i < 150; ++i) {
        moveBus(0.0f);
        Step();
    }
    ASSERT_FALSE(full()) << "far from the bus";
    // Up behind it, 15 m/s faster. Between the shots no camera draws, so it is the bus coming
    // near, not into sight, that puts it back on its wheels.
    auto gap = [&] { return rider->transform()->position().x - busAt.x; };
    auto busView = [&](const std::string& shot) {
        camera->SetEnabled(false);
        Frame();
        if (const char* dir = std::getenv("KERBSIDE_SCREENS_DIR")) {
            renderer->SaveScreenshot(std::filesystem::path(dir) / (name + shot + ".png"));
        }
        camera->SetEnabled(true);
    };
    for (int i = 0; i < 1000 && !full(); ++i) {
        moveBus(speed() + 15.0f);
        Step();
    }
    ASSERT_TRUE(full());
    EXPECT_NEAR(gap(), TrafficLod::kNearBus, 2.0f);
    EXPECT_FALSE(rider->GetComponent<Rigidbody>()->isKinematic());
    ShootAt(name + "BackOnItsWheels", rider->transform()->TransformPoint({2.6f, 1.6f, 3.2f}),
            rider->transform()->position() + Vector3(0.0f, 0.8f, 0.0f), {rider}, 0.01f);
    busView("FromTheBus");
    while (gap() > 15.0f) {
        moveBus(speed() + 15.0f);
        Step();
        ASSERT_TRUE(full()) << "once back on its wheels it stays on them";
    }
    // From above and behind the bus, which hides what is just ahead of it on its own lane.
    const Vector3 at = rider->transform()->position();
    ShootAt(name + "NearTheBus", at + Vector3(-10.0f, 6.0f, 6.0f), at, {rider}, 0.002f);
    EXPECT_LT(rider->transform()->position().z, -280.0f) << "still on its loop";
}

TEST_F(StreetLifeScreens, FarRidersComeBackOnTheirWheelsAsTheBusNearsByDay) {
    if (!OpenCity(0)) {
        return;
    }
    ComeBackOnWheels(true, "BikeDay");
    ComeBackOnWheels(false, "OvertakerDay");
}

TEST_F(StreetLifeScreens, FarRidersComeBackOnTheirWheelsAsTheBusNearsByNight) {
    if (!OpenCity(1)) {
        return;
    }
    ComeBackOnWheels(true, "BikeNight");
    ComeBackOnWheels(false, "OvertakerNight");
}

// The node of the network nearest `p` that `fits`.
Transform* NearestNode(const Vector3& p, const std::function<bool(const Vector3&)>& fits) {
    Transform* network = GameObject::Find("TrafficNetwork")->transform();
    Transform* best = nullptr;
    for (int i = 0; i < network->childCount(); ++i) {
        Transform* n = network->GetChild(i);
        if (n->gameObject()->GetComponent<Traffic_Node>() && fits(n->position()) &&
            (!best || Vec3::Distance(n->position(), p) < Vec3::Distance(best->position(), p))) {
            best = n;
        }
    }
    return best;
}

// An overtaking car on the ring road drives past the signalled junction at the city's south
// edge while cars queue at its red line, and never turns toward it.
TEST_F(StreetLifeScreens, AnOvertakingCarPassesASignalledJunctionOnTheRingRoad) {
    if (!OpenCity()) {
        return;
    }
    Run(1.0f);
    // The junction's east approach, westbound: three of the pool's cars come up to its line
    // while it is red.
    const Vector3 junction{55.0f, 0.0f, -250.0f};
    TrafficSignal* line = nullptr;
    for (GameObject* o : GameObject::FindGameObjectsWithTag("SignalEnemy")) {
        const Vector3 p = o->transform()->position();
        // The outermost of the lines there: the stop line's, not the open one inside it.
        if (std::abs(p.z - (junction.z + 1.75f)) < 1.0f && p.x > junction.x &&
            p.x < junction.x + 30.0f && o->transform()->up().x > 0.5f &&
            (!line || p.x > line->transform()->position().x)) {
            line = o->GetComponent<TrafficSignal>();
        }
    }
    ASSERT_NE(line, nullptr);
    ASSERT_NE(RunUntil(40.0f, [&] { return line->IsRed ? line->gameObject() : nullptr; }), nullptr);
    std::vector<GameObject*> queue;
    for (GameObject* car : TrafficPool::Instance->CarsInPool) {
        if (car->activeSelf() && queue.size() < 3) {
            queue.push_back(car);
        }
    }
    ASSERT_EQ(queue.size(), 3u);
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const Vector3 at = line->transform()->position() + Vector3(4.0f + 8.0f * i, -1.2f, 0.0f);
        queue[i]->transform()->SetPositionAndRotation(at, Quat::LookRotation(Vec3::left));
        queue[i]->GetComponent<Vehicle_TrafficHandler>()->CurrentNode = NearestNode(
            at, [&](const Vector3& n) { return std::abs(n.z - at.z) < 0.5f && n.x < at.x - 2.0f; });
    }
    // The first overtaking car, put on the ring straight south of the junction, heading east.
    auto* car = Drivers<Vehicle_Traffic_OverTake>().front();
    Transform* from =
        NearestNode({junction.x - 30.0f, 0.0f, -293.0f}, [](const Vector3&) { return true; });
    Transform* next = from->gameObject()->GetComponent<Traffic_Node>()->NextNodes.front();
    ASSERT_GT(next->position().x, from->position().x) << "the ring's forward way heads east here";
    car->transform()->SetPositionAndRotation(from->position() + Vector3(0.0f, 0.3f, 0.0f),
                                             Quat::LookRotation(Vec3::right));
    car->CurrentNode = next;
    Run(3.5f);
    EXPECT_TRUE(line->IsRed) << "the queue still waits";
    ShootAt("OvertakerByASignalledJunction",
            car->transform()->position() + Vector3(-4.0f, 55.0f, -28.0f),
            car->transform()->position() + Vector3(0.0f, 0.0f, 5.0f), {car->gameObject()}, 0.002f);
    EXPECT_LT(car->transform()->position().z, junction.z - 30.0f) << "it keeps to the ring";
}

// The bikes ride their own track beside the ring road, its barrier between them and the cars,
// and pause at its rest points with their brake lights on.
TEST_F(StreetLifeScreens, BikesRideTheCycleTrackAndPauseAtARestPoint) {
    if (!OpenCity()) {
        return;
    }
    Run(2.0f);
    const auto bikes = Drivers<Bike_TrafficHandler>();
    ASSERT_GE(bikes.size(), 2u);
    Shoot("CycleTrack", bikes[0]->gameObject(), {-3.0f, 2.6f, -6.0f});
    // The second bike, put on the lane a little before a rest point's stop node.
    Transform* stop = nullptr;
    Transform* network = GameObject::Find("TrafficNetwork")->transform();
    for (int i = 0; i < network->childCount() && !stop; ++i) {
        const auto* node = network->GetChild(i)->gameObject()->GetComponent<Traffic_Node>();
        stop = node && node->Stop ? network->GetChild(i) : nullptr;
    }
    ASSERT_NE(stop, nullptr);
    const Vector3 ahead = Vec3::Normalized(
        stop->gameObject()->GetComponent<Traffic_Node>()->NextNodes.front()->position() -
        stop->position());
    bikes[1]->transform()->SetPositionAndRotation(
        stop->position() - ahead * 14.0f + Vector3(0.0f, 0.3f, 0.0f), Quat::LookRotation(ahead));
    bikes[1]->CurrentNode = stop;
    GameObject* halted = RunUntil(8.0f, [&] {
        return bikes[1]->isBraking && bikes[1]->CurrentNode == stop ? bikes[1]->gameObject()
                                                                    : nullptr;
    });
    ASSERT_NE(halted, nullptr) << "it halts at the stop node";
    Run(1.0f);
    EXPECT_TRUE(bikes[1]->BackLights.front()->activeSelf()) << "brake lights on";
    Shoot("RestPoint", halted, {3.5f, 2.2f, 4.5f});
}

// Pedestrians gather at the kerbs of a semaphore junction while the cars have green, and all
// cross together on the people's green. Its stage is set so that the first yellow ends in the
// pedestrian phase.
TEST_F(StreetLifeScreens, PedestriansAtASemaphoreCrossing) {
    if (!OpenCity()) {
        return;
    }
    GameObject* signals = GameObject::Find("Signals");
    ASSERT_NE(signals, nullptr);
    SemaphoreSimulatorMY* semaphore = nullptr;
    for (int i = 0; !semaphore && i < signals->transform()->childCount(); ++i) {
        semaphore =
            signals->transform()->GetChild(i)->gameObject()->GetComponent<SemaphoreSimulatorMY>();
    }
    ASSERT_NE(semaphore, nullptr);
    semaphore->STAGE(1);
    Transform* junction = semaphore->transform();
    std::vector<StreetWalker*> walkers;
    for (StreetWalker* w : Drivers<StreetWalker>()) {
        if (std::any_of(w->route.begin(), w->route.end(), [&](const StreetWalker::Point& p) {
                return p.crossing && p.crossing->transform()->parent() == junction;
            })) {
            walkers.push_back(w);
        }
    }
    ASSERT_EQ(walkers.size(), static_cast<std::size_t>(kWalkersPerCrossing));
    // The middle of the junction, from the walkers' loops.
    Vector3 centre(0.0f);
    std::vector<GameObject*> figures;
    for (StreetWalker* w : walkers) {
        centre += w->route[0].position / static_cast<float>(walkers.size());
        figures.push_back(w->gameObject());
    }
    const Vector3 eye = centre + Vector3(-15.0f, 11.0f, -15.0f);
    Run(15.0f);
    const auto waiting =
        std::count_if(walkers.begin(), walkers.end(), [](StreetWalker* w) { return w->waiting(); });
    EXPECT_GE(waiting, kWalkersPerCrossing / 2) << "most wait at the kerbs on the cars' green";
    ShootAt("CrossingWaiting", eye, centre, figures, 0.004f);
    SemaphorePeopleMY* zebra = walkers[0]->route[0].crossing;
    for (const StreetWalker::Point& p : walkers[0]->route) {
        zebra = p.crossing ? p.crossing : zebra;
    }
    GameObject* open = RunUntil(15.0f, [&]() -> GameObject* {
        return zebra->PEOPLE_CAN() ? zebra->gameObject() : nullptr;
    });
    ASSERT_NE(open, nullptr) << "the people's green comes after the first yellow";
    Run(2.0f);
    for (StreetWalker* w : walkers) {
        EXPECT_FALSE(w->waiting()) << "every crossing is open at once";
    }
    // The crossings lie outside the square, on its arms: the view is of one out on them.
    const auto out = std::find_if(walkers.begin(), walkers.end(), [](StreetWalker* w) {
        return w->transform()->position().y < 0.05f;
    });
    ASSERT_NE(out, walkers.end()) << "someone is out on a crossing";
    const Vector3 onRoad = (*out)->transform()->position();
    ShootAt(
        "CrossingGreen",
        onRoad + (onRoad - centre) * 0.4f + Vector3(0.0f, 7.0f, 0.0f) + Vector3(-6.0f, 0.0f, -6.0f),
        onRoad, figures, 0.004f);
}

}  // namespace
}  // namespace kerbside
