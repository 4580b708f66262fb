#include <gtest/gtest.h>

#include <cmath>

#include "BusWorld.h"
#include "bus/KerbBump.h"
#include "platform/audio/AudioSource.h"

namespace kerbside {
namespace {

using testing::BusWorld;

// The bus drives up onto a 15 cm pavement: nothing on the flat road before it, then a bump at
// the front wheels' climb and one at the rear's, each jolting the body and thudding.
TEST(KerbBump, MountingAKerbJoltsTheBodyAndThuds) {
    BusWorld w;
    {
        World::BuildScope scope(w.engine.world());
        GameObject* pavement = GameObject::Create("Pavement");
        pavement->transform()->SetPosition({0.0f, 0.075f, 40.0f});
        pavement->AddComponent<BoxCollider>()->SetSize({30.0f, 0.15f, 40.0f});
    }
    auto* kerb = w.bus->GetComponent<KerbBump>();
    ASSERT_NE(kerb, nullptr);
    AudioSource* thud =
        w.bus->transform()->Find("KerbThud")->gameObject()->GetComponent<AudioSource>();
    w.Steps(20);
    w.Pedals(true, false);
    const float front = w.bus->WheelColl_FL->transform()->position().z;
    ASSERT_TRUE(w.StepUntil(
        [&] { return w.bus->WheelColl_FL->transform()->position().z > 19.0f - 0.6f; }, 2000));
    EXPECT_EQ(kerb->bumps(), 0) << "the flat road from " << front << " gave a bump";
    float biggestLift = 0.0f;
    bool thudded = false;
    ASSERT_TRUE(w.StepUntil(
        [&] {
            biggestLift = std::max(biggestLift, std::abs(w.bus->r_body->velocity().y));
            thudded = thudded || thud->isPlaying();
            return kerb->bumps() >= 2;
        },
        600));
    EXPECT_TRUE(thudded);
    EXPECT_GT(biggestLift, 0.3f) << "the body felt the kerb";
    EXPECT_NE(kerb->CameraOffset(), 0.0f) << "the cameras are still ringing";
    // Once no wheel has met a step for a while, the cameras are still again.
    w.Pedals(false, true);
    int quiet = 0;
    for (int i = 0; i < 600 && quiet < 30; ++i) {
        const int before = kerb->bumps();
        w.Steps(1);
        quiet = kerb->bumps() == before ? quiet + 1 : 0;
    }
    EXPECT_EQ(quiet, 30);
    EXPECT_EQ(kerb->CameraOffset(), 0.0f);
}

}  // namespace
}  // namespace kerbside
