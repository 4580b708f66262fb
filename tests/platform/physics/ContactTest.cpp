#include <gtest/gtest.h>

#include <set>

#include "platform/debug/DebugLines.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "PhysicsScene.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"

namespace kerbside {
namespace {

using testing::PhysicsScene;

struct Event {
    int frame;
    std::string what;
    Collider* other;
};

// Writes every trigger and collision hook into its list, with the frame it came in.
class ContactLog : public Behaviour {
public:
    std::vector<Event> events;
    std::vector<Collision> collisions;
    std::function<void(Collider*)> onEnter;

    void OnTriggerEnter(Collider* other) override {
        Add("enter", other);
        if (onEnter) {
            onEnter(other);
        }
    }
    void OnTriggerStay(Collider* other) override { Add("stay", other); }
    void OnTriggerExit(Collider* other) override { Add("exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        Add("collision", c.collider);
        collisions.push_back(c);
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const Event& e : events) {
            n += e.what == what;
        }
        return n;
    }

private:
    void Add(const char* what, Collider* other) {
        events.push_back({Time::frameCount(), what, other});
    }
};

// A floating ball moving at a steady speed along +x.
Rigidbody* MakeMover(const Vector3& start, float speed) {
    GameObject* go = GameObject::Create("Mover");
    go->transform()->SetPosition(start);
    go->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->angularDrag = 0.0f;
    rb->SetVelocity(Vector3(speed, 0.0f, 0.0f));
    return rb;
}

TEST(TriggerTest, BodyPassingThroughGetsEnterThenStaysThenOneExit) {
    PhysicsScene scene;
    BoxCollider* trigger =
        PhysicsScene::MakeTrigger("Gate", Vector3(0.0f, 5.0f, 0.0f), Vector3(2.0f));
    auto* gateLog = trigger->gameObject()->AddComponent<ContactLog>();
    Rigidbody* mover = MakeMover(Vector3(-4.0f, 5.0f, 0.0f), 5.0f);
    auto* log = mover->gameObject()->AddComponent<ContactLog>();
    scene.Seconds(2.0f);

    ASSERT_FALSE(log->events.empty());
    EXPECT_EQ(log->Count("enter"), 1);
    EXPECT_EQ(log->Count("exit"), 1);
    EXPECT_EQ(log->events.front().what, "enter");
    EXPECT_EQ(log->events.back().what, "exit");
    // Inside, a stay arrives on every step between the enter and the exit.
    for (std::size_t i = 1; i + 1 < log->events.size(); ++i) {
        EXPECT_EQ(log->events[i].what, "stay");
        EXPECT_EQ(log->events[i].frame, log->events[i - 1].frame + 1);
    }
    EXPECT_EQ(log->events.back().frame, log->events[log->events.size() - 2].frame + 1);
    // Three metres of overlap (2 m box plus the ball) at 5 m/s and 50 steps a second.
    EXPECT_NEAR(double(log->Count("stay")), 3.0 / 5.0 * 50.0, 3.0);
    for (const Event& e : log->events) {
        EXPECT_EQ(e.other, trigger);
    }
    // The trigger's own object hears the same story about the ball.
    ASSERT_EQ(gateLog->events.size(), log->events.size());
    EXPECT_EQ(gateLog->events.front().other, mover->GetComponent<Collider>());
}

TEST(TriggerTest, DisabledTriggerGivesNoFurtherStayNorExit) {
    PhysicsScene scene;
    BoxCollider* trigger =
        PhysicsScene::MakeTrigger("Zone", Vector3(0.0f, 5.0f, 0.0f), Vector3(4.0f));
    Rigidbody* mover = MakeMover(Vector3(0.0f, 5.0f, 0.0f), 0.0f);
    auto* log = mover->gameObject()->AddComponent<ContactLog>();
    scene.Steps(5);
    ASSERT_EQ(log->Count("enter"), 1);
    ASSERT_GE(log->Count("stay"), 2);
    int stays = log->Count("stay");
    trigger->SetEnabled(false);
    scene.Steps(5);
    EXPECT_EQ(log->Count("stay"), stays);
    EXPECT_EQ(log->Count("exit"), 0);
    // Back on, it is a new visit.
    trigger->SetEnabled(true);
    scene.Steps(3);
    EXPECT_EQ(log->Count("enter"), 2);
}

TEST(TriggerTest, CallbackThatDestroysAndDisablesIsSafe) {
    PhysicsScene scene;
    BoxCollider* first = PhysicsScene::MakeTrigger("A", Vector3(0.0f, 5.0f, 0.0f), Vector3(4.0f));
    BoxCollider* second = PhysicsScene::MakeTrigger("B", Vector3(0.0f, 5.0f, 0.0f), Vector3(4.0f));
    Rigidbody* mover = MakeMover(Vector3(0.0f, 5.0f, 0.0f), 0.0f);
    auto* log = mover->gameObject()->AddComponent<ContactLog>();
    log->onEnter = [&](Collider* other) {
        // Whichever comes first switches the other trigger off and destroys itself.
        (other == first ? second : first)->SetEnabled(false);
        Destroy(other->gameObject());
    };
    scene.Steps(4);
    EXPECT_EQ(log->Count("enter"), 1);
    EXPECT_EQ(log->Count("stay"), 0);
}

TEST(TriggerTest, StaticTriggerIgnoresStaticColliders) {
    PhysicsScene scene;
    auto* log = PhysicsScene::MakeTrigger("OnGround", Vector3(0.0f, 0.0f, 0.0f), Vector3(2.0f))
                    ->gameObject()
                    ->AddComponent<ContactLog>();
    scene.Steps(3);
    EXPECT_TRUE(log->events.empty());
}

// A trigger riding on a body hears the boxes it sweeps through, but not the static triangle
// mesh of the street it hovers in, whose triangles a mesh trigger still meets bodies with.
TEST(TriggerTest, TriggerOnABodyPassesOverStaticMeshesButMeetsBoxes) {
    PhysicsScene scene;
    GameObject* street = GameObject::Create("Street");
    street->AddComponent<MeshCollider>()->SetMesh({{-20.0f, 5.0f, -20.0f},
                                                   {20.0f, 5.0f, -20.0f},
                                                   {20.0f, 5.0f, 20.0f},
                                                   {-20.0f, 5.0f, 20.0f}},
                                                  {0, 2, 1, 0, 3, 2});
    GameObject* puddle = GameObject::Create("Puddle");
    auto* wet = puddle->AddComponent<MeshCollider>();
    wet->SetMesh({{-1.0f, 5.0f, -20.0f}, {1.0f, 5.0f, -20.0f}, {1.0f, 5.0f, 20.0f}}, {0, 2, 1});
    wet->SetTrigger(true);
    BoxCollider* box = PhysicsScene::MakeTrigger("Gate", Vector3(0.0f, 5.0f, 0.0f), Vector3(2.0f));
    box->SetTrigger(false);
    Rigidbody* mover = MakeMover(Vector3(-4.0f, 5.0f, 0.0f), 5.0f);
    mover->SetKinematic(true);
    mover->GetComponent<Collider>()->SetTrigger(true);
    auto* log = mover->gameObject()->AddComponent<ContactLog>();
    for (int i = 0; i < 100; ++i) {
        mover->MovePosition(Vector3(-4.0f + 0.1f * float(i), 5.0f, 0.0f));
        scene.Steps(1);
    }
    std::set<Collider*> met;
    for (const Event& e : log->events) {
        met.insert(e.other);
    }
    EXPECT_EQ(met, (std::set<Collider*>{box, wet}));
}

// A trigger moved from one body to another rides on the new one and reports to it.
TEST(TriggerTest, TriggerMovedToAnotherBodyRidesOnItAndReportsToIt) {
    PhysicsScene scene;
    auto car = [](const char* name, float x) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(Vector3(x, 5.0f, 0.0f));
        go->AddComponent<Rigidbody>()->SetKinematic(true);
        return go;
    };
    GameObject* a = car("A", 0.0f);
    GameObject* b = car("B", 20.0f);
    auto* logA = a->AddComponent<ContactLog>();
    auto* logB = b->AddComponent<ContactLog>();
    GameObject* sensor = GameObject::Create("Sensor", a->transform());
    sensor->AddComponent<BoxCollider>()->SetTrigger(true);
    GameObject* post = GameObject::Create("Post");
    post->transform()->SetPosition(Vector3(20.0f, 5.0f, 0.0f));
    post->AddComponent<BoxCollider>();
    scene.Steps(3);
    EXPECT_EQ(logA->Count("enter"), 0);
    sensor->transform()->SetParent(b->transform(), false);
    scene.Steps(3);
    EXPECT_EQ(logB->Count("enter"), 1);
    EXPECT_EQ(logA->Count("enter"), 0);
}

TEST(CollisionTest, EnterComesOnceAndNamesTheOtherCollider) {
    PhysicsScene scene;
    Rigidbody* box = PhysicsScene::MakeBox("Box", Vector3(0.0f, 2.0f, 0.0f), Vector3(1.0f));
    auto* boxLog = box->gameObject()->AddComponent<ContactLog>();
    auto* groundLog = scene.ground->AddComponent<ContactLog>();
    scene.Seconds(2.0f);

    ASSERT_EQ(boxLog->collisions.size(), 1u);
    const Collision& hit = boxLog->collisions.front();
    EXPECT_EQ(hit.collider, scene.ground->GetComponent<Collider>());
    EXPECT_EQ(hit.gameObject, scene.ground);
    EXPECT_EQ(hit.rigidbody, nullptr);
    // Falling 1.5 m: the ground comes up at about 5.4 m/s relative to the box.
    EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2.0f * 9.81f * 1.5f), 0.4f);
    ASSERT_FALSE(hit.contacts.empty());
    for (const ContactPoint& cp : hit.contacts) {
        EXPECT_NEAR(cp.normal.y, 1.0f, 1e-3f);  // away from the ground, into the box
        EXPECT_NEAR(cp.point.y, 0.0f, 0.05f);
        EXPECT_EQ(cp.thisCollider, box->GetComponent<Collider>());
    }

    ASSERT_EQ(groundLog->collisions.size(), 1u);
    EXPECT_EQ(groundLog->collisions.front().collider, box->GetComponent<Collider>());
    EXPECT_EQ(groundLog->collisions.front().rigidbody, box);
    EXPECT_NEAR(groundLog->collisions.front().contacts.front().normal.y, -1.0f, 1e-3f);
}

TEST(CollisionTest, ChildColliderReportsToItsObjectAndTheBodyObject) {
    PhysicsScene scene;
    GameObject* root = GameObject::Create("Car");
    root->transform()->SetPosition(Vector3(0.0f, 2.0f, 0.0f));
    root->AddComponent<Rigidbody>();
    GameObject* shell = GameObject::Create("Shell", root->transform());
    shell->AddComponent<BoxCollider>();
    auto* rootLog = root->AddComponent<ContactLog>();
    auto* shellLog = shell->AddComponent<ContactLog>();
    scene.Seconds(1.5f);
    EXPECT_EQ(rootLog->Count("collision"), 1);
    EXPECT_EQ(shellLog->Count("collision"), 1);
    ASSERT_EQ(rootLog->collisions.size(), 1u);
    EXPECT_EQ(rootLog->collisions.front().contacts.front().thisCollider,
              shell->GetComponent<Collider>());
}

TEST(LayerTest, IgnoredLayerPairPassesThroughAndCanBeRestored) {
    PhysicsScene scene;
    scene.ground->SetLayer(12);
    Rigidbody* ghost = PhysicsScene::MakeBox("Ghost", Vector3(0.0f, 1.0f, 0.0f), Vector3(1.0f));
    ghost->gameObject()->SetLayer(8);
    Rigidbody* solid = PhysicsScene::MakeBox("Solid", Vector3(5.0f, 1.0f, 0.0f), Vector3(1.0f));
    Physics::IgnoreLayerCollision(8, 12);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(12, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 0));
    scene.Seconds(1.0f);
    EXPECT_LT(ghost->transform()->position().y, -1.0f);
    EXPECT_NEAR(solid->transform()->position().y, 0.5f, 0.05f);

    Physics::IgnoreLayerCollision(8, 12, false);
    ghost->transform()->SetPosition(Vector3(0.0f, 1.0f, 0.0f));
    ghost->SetVelocity(Vec3::zero);
    scene.Seconds(1.0f);
    EXPECT_NEAR(ghost->transform()->position().y, 0.5f, 0.05f);
}

TEST(LayerTest, MatrixBelongsToTheEngine) {
    {
        PhysicsScene scene;
        Physics::IgnoreLayerCollision(3, 4);
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 4));
    }
    PhysicsScene fresh;
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
}

// A body out of the world is met by nothing and moves by itself no more; back in, it goes on
// from where its Transform was put, with the velocity it had.
TEST(SimulatedTest, BodyOutOfTheWorldGoesOnFromWhereItWasPut) {
    PhysicsScene scene;
    Rigidbody* mover = MakeMover(Vector3(0.0f, 5.0f, 0.0f), 2.0f);
    Rigidbody* dropped =
        PhysicsScene::MakeBox("Dropped", Vector3(20.0f, 3.0f, 0.0f), Vector3(1.0f));
    auto hitFromAbove = [](float x) {
        return Physics::Raycast(Vector3(x, 9.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), 4.0f);
    };
    scene.Steps(1);
    ASSERT_TRUE(hitFromAbove(mover->transform()->position().x));
    mover->SetSimulated(false);
    dropped->SetSimulated(false);
    const float held = dropped->transform()->position().y;
    scene.Seconds(1.0f);
    EXPECT_FALSE(hitFromAbove(mover->transform()->position().x));
    EXPECT_EQ(dropped->transform()->position().y, held);
    EXPECT_NEAR(mover->velocity().x, 2.0f, 1e-4f);

    mover->transform()->SetPosition(Vector3(-10.0f, 5.0f, 0.0f));
    mover->SetSimulated(true);
    scene.Seconds(1.0f);
    EXPECT_NEAR(mover->transform()->position().x, -8.0f, 0.05f);
    EXPECT_TRUE(hitFromAbove(mover->transform()->position().x));
}

TEST(SimulatedTest, PairsEndWhileOutAndBeginAgainBack) {
    PhysicsScene scene;
    BoxCollider* zone = PhysicsScene::MakeTrigger("Zone", Vector3(0.0f, 5.0f, 0.0f), Vector3(4.0f));
    Rigidbody* mover = MakeMover(Vector3(0.0f, 5.0f, 0.0f), 0.0f);
    mover->SetKinematic(true);
    // A trigger riding on the body, over a static post.
    GameObject* post = GameObject::Create("Post");
    post->transform()->SetPosition(Vector3(0.0f, 5.0f, 3.0f));
    post->AddComponent<BoxCollider>();
    GameObject* probe = GameObject::Create("Probe", mover->transform());
    probe->transform()->SetLocalPosition(Vector3(0.0f, 0.0f, 3.0f));
    auto* probeBox = probe->AddComponent<BoxCollider>();
    probeBox->SetTrigger(true);
    auto* log = mover->gameObject()->AddComponent<ContactLog>();
    auto count = [&](const char* what, const Collider* other) {
        return std::count_if(log->events.begin(), log->events.end(),
                             [&](const Event& e) { return e.what == what && e.other == other; });
    };
    scene.Steps(4);
    ASSERT_EQ(count("enter", zone), 1);
    ASSERT_EQ(count("enter", post->GetComponent<Collider>()), 1);
    mover->SetSimulated(false);
    scene.Steps(4);
    const std::size_t out = log->events.size();
    EXPECT_EQ(count("exit", zone), 1);
    EXPECT_EQ(count("exit", post->GetComponent<Collider>()), 1);
    scene.Steps(3);
    EXPECT_EQ(log->events.size(), out);
    // Back in and dynamic in the same frame: the body and its rider both rejoin.
    mover->SetSimulated(true);
    mover->SetKinematic(false);
    scene.Steps(3);
    EXPECT_EQ(count("enter", zone), 2);
    EXPECT_EQ(count("enter", post->GetComponent<Collider>()), 2);
    EXPECT_GE(count("stay", zone), 4);
}

// A kinematic body moved by its Transform reads the same velocity out of the world as in it,
// step by step through a turn, and none once it stands.
TEST(SimulatedTest, KinematicBodyMovedOutOfTheWorldReadsTheVelocityOfOneInIt) {
    PhysicsScene scene;
    Physics::IgnoreLayerCollision(8, 9);
    auto make = [](const char* name, int layer) {
        Rigidbody* rb = PhysicsScene::MakeBox(name, Vector3(0.0f, 5.0f, 0.0f),
                                              Vector3(1.0f, 1.0f, 4.0f), 100.0f);
        rb->gameObject()->SetLayer(layer);
        rb->SetKinematic(true);
        return rb;
    };
    Rigidbody* in = make("In", 8);
    Rigidbody* out = make("Out", 9);
    scene.Steps(2);
    out->SetSimulated(false);
    // A quarter turn to the right while driving on.
    for (int i = 1; i <= 30; ++i) {
        const Quaternion heading = Quat::Euler(0.0f, 3.0f * static_cast<float>(i), 0.0f);
        for (Rigidbody* rb : {in, out}) {
            rb->transform()->SetPositionAndRotation(
                rb->transform()->position() + heading * Vector3(0.0f, 0.0f, 0.2f), heading);
        }
        scene.Steps(1);
        ASSERT_EQ(out->velocity(), in->velocity()) << "step " << i;
        ASSERT_EQ(out->angularVelocity(), in->angularVelocity()) << "step " << i;
    }
    EXPECT_NEAR(glm::length(in->velocity()), 10.0f, 1e-3f);
    // Back in on the step it stands: the velocity is still worked out from its last move.
    out->SetSimulated(true);
    scene.Steps(1);
    EXPECT_EQ(in->velocity(), Vec3::zero);
    EXPECT_EQ(out->velocity(), Vec3::zero);
    for (int i = 0; i < 2; ++i) {
        out->SetSimulated(i == 0);
        for (Rigidbody* rb : {in, out}) {
            rb->transform()->SetPosition(rb->transform()->position() + Vector3(0.1f, 0.0f, 0.0f));
        }
        scene.Steps(1);
        EXPECT_EQ(out->velocity(), in->velocity()) << (i == 0 ? "back in" : "out again");
    }
}

struct RayCase {
    const char* name;
    int layerMask;
    const char* expected;  // object hit, or "" for none
    float distance;
};

class RaycastTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(RaycastTest, NearestSolidHitThroughTriggers) {
    const RayCase& c = GetParam();
    PhysicsScene scene;
    PhysicsScene::MakeTrigger("Trigger", Vector3(0.0f, 1.0f, 2.0f), Vector3(1.0f));
    GameObject* near = GameObject::Create("Near");
    near->transform()->SetPosition(Vector3(0.0f, 1.0f, 5.0f));
    near->AddComponent<BoxCollider>();
    near->SetLayer(3);
    Rigidbody* far = PhysicsScene::MakeBox("Far", Vector3(0.0f, 1.0f, 10.0f), Vector3(1.0f));
    far->useGravity = false;
    RaycastHit hit;
    bool found = Physics::Raycast(Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 2.0f), hit,
                                  Physics::kInfinity, c.layerMask);
    EXPECT_EQ(found, std::string(c.expected) != "");
    EXPECT_EQ(Physics::Raycast(Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f),
                               Physics::kInfinity, c.layerMask),
              found);
    if (!found) {
        return;
    }
    EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit.transform, hit.collider->transform());
    EXPECT_EQ(hit.rigidbody, hit.collider->attachedRigidbody());
    EXPECT_FALSE(Physics::Raycast(Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f),
                                  c.distance - 0.01f, c.layerMask));
}

INSTANTIATE_TEST_SUITE_P(Rays, RaycastTest,
                         ::testing::Values(RayCase{"all", Physics::AllLayers, "Near", 4.5f},
                                           RayCase{"skipNear", ~(1 << 3), "Far", 9.5f},
                                           RayCase{"onlyNear", 1 << 3, "Near", 4.5f},
                                           RayCase{"none", 1 << 20, "", 0.0f}),
                         [](const ::testing::TestParamInfo<RayCase>& info) {
                             return std::string(info.param.name);
                         });

// A body's box meets a static mesh wherever the mesh is: found after falling from far above it,
// met side on while clear of the floor, and met when the mesh moved or changed into a body that
// was clear of it.
struct MeshMeetCase {
    const char* name;
    Vector3 start;
    Vector3 velocity;
    bool floating;  // no gravity
    // Changes the mesh (floor at y = 0 unless moved) after the first second.
    std::function<void(MeshCollider*)> change;
    // Where the box's centre must end: above `minY`, and short of `maxX`.
    float minY, maxX;
};

class MeshMeetTest : public ::testing::TestWithParam<MeshMeetCase> {};

TEST_P(MeshMeetTest, BoxNeverPassesThroughAStaticMesh) {
    const MeshMeetCase& c = GetParam();
    PhysicsScene scene;
    scene.ground->SetActive(false);
    // A floor with a wall across it at x = 10.
    GameObject* street = GameObject::Create("Street");
    auto* mesh = street->AddComponent<MeshCollider>();
    mesh->SetMesh({{-40, 0, -40},
                   {40, 0, -40},
                   {40, 0, 40},
                   {-40, 0, 40},
                   {10, 0, -40},
                   {10, 0, 40},
                   {10, 3, -40},
                   {10, 3, 40}},
                  {0, 2, 1, 0, 3, 2, 4, 5, 6, 6, 5, 7});
    Rigidbody* box = PhysicsScene::MakeBox("Box", c.start, Vector3(1.0f), 10.0f);
    box->SetVelocity(c.velocity);
    box->useGravity = !c.floating;
    auto* log = box->gameObject()->AddComponent<ContactLog>();
    scene.Seconds(1.0f);
    if (c.change) {
        c.change(mesh);
    }
    scene.Seconds(3.0f);
    const Vector3 p = box->transform()->position();
    EXPECT_GT(p.y, c.minY);
    EXPECT_LT(p.x, c.maxX);
    EXPECT_FALSE(log->collisions.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeshMeetTest,
    ::testing::Values(
        MeshMeetCase{"FallsFromFarAbove", {0, 30, 0}, {0, 0, 0}, false, nullptr, 0.45f, 10.0f},
        MeshMeetCase{"FliesIntoTheWall", {0, 1.5f, 0}, {12, 0, 0}, true, nullptr, 0.0f, 9.55f},
        // Floating clear above the floor, then the floor rises into it.
        MeshMeetCase{"FloorMovedUpIntoIt",
                     {0, 2, 0},
                     {0, 0, 0},
                     true,
                     [](MeshCollider* m) {
                         m->transform()->SetPosition({0, 1.8f, 0});
                     },
                     2.2f,
                     10.0f},
        // Floating clear of the wall, then the wall slides into its side from metres away.
        MeshMeetCase{"WallMovedIntoItsSide",
                     {0, 1.5f, 0},
                     {0, 0, 0},
                     true,
                     [](MeshCollider* m) {
                         m->transform()->SetPosition({-9.55f, 0, 0});
                     },
                     0.0f,
                     0.0f},
        // Floating clear above the floor, then the mesh becomes a floor through it.
        MeshMeetCase{"MeshRebuiltThroughIt",
                     {0, 2, 0},
                     {0, 0, 0},
                     true,
                     [](MeshCollider* m) {
                         m->SetMesh(
                             {{-40, 1.8f, -40}, {40, 1.8f, -40}, {40, 1.8f, 40}, {-40, 1.8f, 40}},
                             {0, 2, 1, 0, 3, 2});
                     },
                     2.2f,
                     10.0f}),
    [](const ::testing::TestParamInfo<MeshMeetCase>& info) {
        return std::string(info.param.name);
    });

class MeshRayTest : public ::testing::TestWithParam<float> {};

// A long ray down a street of one triangle mesh finds the nearest of two walls, wherever the
// nearer one stands along the ray.
TEST_P(MeshRayTest, LongRayFindsTheNearestWallOfAMesh) {
    const float wall = GetParam();
    PhysicsScene scene;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (float z : {wall, 99.0f}) {
        int base = int(vertices.size());
        vertices.insert(vertices.end(), {Vector3(-5.0f, 0.0f, z), Vector3(5.0f, 0.0f, z),
                                         Vector3(-5.0f, 10.0f, z), Vector3(5.0f, 10.0f, z)});
        triangles.insert(triangles.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
    }
    // A long floor makes the mesh's box span the whole ray.
    int base = int(vertices.size());
    vertices.insert(vertices.end(), {Vector3(-5.0f, 0.0f, -1.0f), Vector3(5.0f, 0.0f, -1.0f),
                                     Vector3(-5.0f, 0.0f, 120.0f), Vector3(5.0f, 0.0f, 120.0f)});
    triangles.insert(triangles.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
    GameObject* street = GameObject::Create("Street");
    street->transform()->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
    street->AddComponent<MeshCollider>()->SetMesh(vertices, triangles);
    scene.ground->SetActive(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f, 1.5f, 0.0f), Vec3::forward, hit, 110.0f));
    EXPECT_NEAR(hit.distance, wall, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit.collider->gameObject(), street);
    EXPECT_FALSE(Physics::Raycast(Vector3(0.0f, 1.5f, 0.0f), Vec3::forward, wall - 0.01f));
}

INSTANTIATE_TEST_SUITE_P(WallDistances, MeshRayTest,
                         ::testing::Values(0.5f, 15.999f, 16.0f, 32.0f, 47.5f, 90.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             // "15.999" reads "15_999m": test names take letters, digits and _.
                             std::string name = fmt::format("{}m", info.param);
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST(RaycastTest, RayStartsAtOnceOnNewColliders) {
    PhysicsScene scene;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f, 10.0f, 0.0f), Vec3::down, hit));
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
    EXPECT_EQ(hit.collider->gameObject(), scene.ground);
    GameObject* roof = GameObject::Create("Roof");
    roof->transform()->SetPosition(Vector3(0.0f, 5.0f, 0.0f));
    roof->AddComponent<BoxCollider>();
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f, 10.0f, 0.0f), Vec3::down, hit));
    EXPECT_EQ(hit.collider->gameObject(), roof);
}

TEST(OverlapTest, SphereFindsTouchingColliders) {
    PhysicsScene scene;
    BoxCollider* trigger = PhysicsScene::MakeTrigger("T", Vector3(0.0f, 3.0f, 0.0f), Vector3(1.0f));
    std::vector<Collider*> found = Physics::OverlapSphere(Vector3(0.0f, 2.0f, 0.0f), 0.7f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], trigger);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0.0f, 1.2f, 0.0f), 1.4f).size(), 2u);
}

// The mask leaves out colliders on other layers, also one moved to another layer after it joined.
TEST(OverlapTest, SphereKeepsToTheMasksLayers) {
    PhysicsScene scene;
    BoxCollider* trigger = PhysicsScene::MakeTrigger("T", Vector3(0.0f, 3.0f, 0.0f), Vector3(1.0f));
    ASSERT_EQ(Physics::OverlapSphere(Vector3(0.0f, 1.2f, 0.0f), 1.4f).size(), 2u);
    trigger->gameObject()->SetLayer(5);
    const struct {
        int mask;
        std::vector<Collider*> found;
    } cases[] = {
        {1 << 5, {trigger}},
        {~(1 << 5), {scene.ground->GetComponent<Collider>()}},
        {0, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Physics::OverlapSphere(Vector3(0.0f, 1.2f, 0.0f), 1.4f, c.mask), c.found)
            << "mask " << c.mask;
    }
}

TEST(DebugLinesTest, ShowsTriggersBodiesStaticsAndWheelRays) {
    PhysicsScene scene;
    PhysicsScene::MakeTrigger("T", Vector3(0.0f, 3.0f, 0.0f), Vector3(1.0f));
    PhysicsScene::MakeBox("Resting", Vector3(-5.0f, 0.5f, 0.0f), Vector3(1.0f));
    Rigidbody* car = PhysicsScene::MakeBox("Car", Vector3(5.0f, 3.0f, 0.0f), Vector3(1.0f));
    GameObject::Create("Wheel", car->transform())->AddComponent<WheelCollider>();
    scene.Steps(2);
    std::vector<PhysicsDebugLine> lines = scene.engine.Module<PhysicsWorld>().DebugLines();
    auto count = [&](const Vector4& color) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const PhysicsDebugLine& l) { return l.color == color; });
    };
    EXPECT_EQ(count(Vector4(1.0f, 0.8f, 0.0f, 1.0f)), 12);  // the trigger's edges
    EXPECT_EQ(count(Vector4(1.0f, 0.3f, 0.9f, 1.0f)), 12);  // the ground
    EXPECT_EQ(count(Vector4(0.0f, 0.9f, 1.0f, 1.0f)), 1);   // one wheel ray
    EXPECT_GT(count(Vector4(1.0f, 0.1f, 0.1f, 1.0f)), 0);   // a box rests on the ground
}

// Seen from inside a shape, its outline would cross the whole view: the view leaves out
// solid shapes round the eye, and only while something draws from there.
TEST(DebugLinesTest, LeavesOutShapesAroundTheViewpoint) {
    PhysicsScene scene;
    PhysicsScene::MakeTrigger("CameraSensor", Vector3(0.0f, 3.0f, 0.0f), Vector3(1.0f));
    scene.Steps(1);
    auto triggerLines = [&] {
        const auto lines = scene.engine.Module<PhysicsWorld>().DebugLines();
        return std::count_if(lines.begin(), lines.end(), [](const PhysicsDebugLine& l) {
            return l.color == Vector4(1.0f, 0.8f, 0.0f, 1.0f);
        });
    };
    DebugLines::AddDrawer();
    DebugLines::SetViewpoint({0.1f, 3.0f, 0.0f});
    EXPECT_EQ(triggerLines(), 0);
    DebugLines::SetViewpoint({0.0f, 3.0f, 5.0f});
    EXPECT_EQ(triggerLines(), 12);
    DebugLines::SetViewpoint({0.1f, 3.0f, 0.0f});
    DebugLines::RemoveDrawer();
    EXPECT_EQ(triggerLines(), 12) << "no drawer, no viewpoint";
}

}  // namespace
}  // namespace kerbside
