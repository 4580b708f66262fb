#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/BuildList.h"
#include "core/PrefKeys.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/AdService.h"
#include "support/DrawingTest.h"
#include "traffic/Bike_TrafficHandler.h"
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

    bool OpenCity() {
        if (!OpenWindow(kWidth, kHeight)) {
            return false;
        }
        engine.Module<AdService>().SetFill(false);
        engine.prefs().SetInt(keys::FirstTime, 1);
        engine.prefs().SetInt(keys::Mode, 0);
        RegisterScenes(engine.scenes());
        engine.Boot(2);
        QualitySettings::SetQualityLevel(5);
        GameObject* shot = GameObject::Create("ShotCam");
        camera = shot->AddComponent<Camera>();
        camera->depth = 50.0f;
        camera->fieldOfView = 50.0f;
        return true;
    }

    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            engine.Step(0.02f);
        }
    }

    // Runs until `found` gives a subject or `seconds` pass.
    GameObject* RunUntil(float seconds, const std::function<GameObject*()>& found) {
        for (float t = 0.0f; t < seconds; t += 0.02f) {
            engine.Step(0.02f);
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
        SCOPED_TRACE(name);
        Transform* t = subject->transform();
        camera->transform()->SetPosition(t->TransformPoint(offset));
        camera->transform()->LookAt(t->position() + Vector3(0.0f, 0.8f, 0.0f));
        const std::vector<std::uint8_t> with = Frame();
        if (const char* dir = std::getenv("KERBSIDE_SCREENS_DIR")) {
            std::filesystem::create_directories(dir);
            renderer->SaveScreenshot(std::filesystem::path(dir) / (name + ".png"));
        }
        const auto renderers = subject->GetComponentsInChildren<MeshRenderer>();
        for (MeshRenderer* r : renderers) {
            r->SetEnabled(false);
        }
        const std::vector<std::uint8_t> without = Frame();
        for (MeshRenderer* r : renderers) {
            r->SetEnabled(true);
        }
        EXPECT_GT(CentreChange(with, without), 0.03f) << "it shows in the middle of the frame";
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

}  // namespace
}  // namespace kerbside
