/*
 * Drives an engine frame by frame and checks when components receive their hooks, in what order,
 * and what remains after objects are destroyed. Components append lines to a shared journal; a
 * test typically builds objects, clears the journal to drop the lines of the set-up, steps the
 * engine and compares what was written. Switching objects and components on or off acts at once,
 * while destruction and scene changes wait for a step. The later tests cover registries, lookup by
 * name and tag, and activity within the hierarchy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/object/World.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

// Shared by the components below, so lines of different objects stand in the order of their calls.
// It outlives a test, which is why SetUp clears it.
std::vector<std::string> journal;

// Writes every hook it receives into the journal as "<label>.<hook>".
class Recorder : public Behaviour {
public:
    std::string label;
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* hook) { journal.push_back(label + "." + hook); }
};

// The label is set only after AddComponent returns, so a hook that runs inside that call logs an
// empty label. Tests that compare the first Awake and OnEnable lines create the recorder in a
// scene builder or under an inactive parent, where waking waits.
Recorder* MakeRecorder(const std::string& label, Transform* parent = nullptr) {
    auto* r = GameObject::Create(label, parent)->AddComponent<Recorder>();
    r->label = label;
    return r;
}

std::vector<std::string> Only(const std::string& hook) {
    std::vector<std::string> out;
    for (const auto& line : journal) {
        // The dot keeps "Update" from matching "a.LateUpdate" or "a.FixedUpdate".
        if (line.ends_with("." + hook)) {
            out.push_back(line);
        }
    }
    return out;
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    Engine engine;
};

TEST_F(LifecycleTest, SceneObjectsWakeInCreationOrderAndStartBeforeFirstUpdate) {
    engine.scenes().AddScene({"a", [] {
                                  MakeRecorder("first");
                                  MakeRecorder("second");
                              }});
    engine.scenes().AddScene({"b", {}, {}});
    engine.Boot(0);
    // The labels are already there, so waking waited until the builder had set them; then each
    // object gets both hooks before the next one wakes.
    EXPECT_EQ(journal, (std::vector<std::string>{"first.Awake", "first.OnEnable", "second.Awake",
                                                 "second.OnEnable"}));
    journal.clear();
    engine.Step(0.02f);
    ASSERT_GE(journal.size(), 4u);
    EXPECT_EQ(journal[0], "first.Start");
    EXPECT_EQ(journal[1], "second.Start");
    EXPECT_EQ(Only("Update"), (std::vector<std::string>{"first.Update", "second.Update"}));

    journal.clear();
    // The load is carried out by the next step, where both recorders are disabled before either is
    // destroyed, so that an OnDisable can still reach the other objects of its scene.
    SceneManager::LoadScene(1);
    engine.Step(0.02f);
    std::vector<std::string> teardown;
    for (const auto& line : journal) {
        if (line.ends_with("OnDisable") || line.ends_with("OnDestroy")) {
            teardown.push_back(line);
        }
    }
    EXPECT_EQ(teardown, (std::vector<std::string>{"first.OnDisable", "second.OnDisable",
                                                  "first.OnDestroy", "second.OnDestroy"}));
}

TEST_F(LifecycleTest, BuilderFieldsAreSetBeforeAwake) {
    struct Reader : Behaviour {
        int field = 0;
        int seenInAwake = -1;
        void Awake() override { seenInAwake = field; }
    };
    Reader* r;
    {
        // While the scope is open, Awake is held back although AddComponent has already returned
        // the component. Closing the scope runs it, and by then field is 7.
        World::BuildScope scope(engine.world());
        r = GameObject::Create("r")->AddComponent<Reader>();
        r->field = 7;
        EXPECT_EQ(r->seenInAwake, -1);
    }
    EXPECT_EQ(r->seenInAwake, 7);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    Recorder* child = MakeRecorder("child", parent->transform());
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child->isActiveAndEnabled());
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(journal.back(), "child.OnDisable");
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoUpdateAndStartsWhenEnabled) {
    Recorder* r = MakeRecorder("r");
    // Disabled before its first step, so Start is still due. It is not lost but comes in the first
    // step after enabling.
    r->SetEnabled(false);
    journal.clear();
    engine.Step(0.02f);
    EXPECT_TRUE(journal.empty());
    r->SetEnabled(true);
    engine.Step(0.02f);
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "r.OnEnable");
    EXPECT_EQ(journal[1], "r.Start");
}

TEST_F(LifecycleTest, DestroyIsDeferredAndWeakHandleReadsNull) {
    Recorder* r = MakeRecorder("r");
    GameObject* child = GameObject::Create("child", r->transform());
    Ref<GameObject> objectRef(r->gameObject());
    Ref<Recorder> componentRef(r);
    Ref<GameObject> childRef(child);
    engine.Step(0.02f);
    // Destroy only marks the object; the next step takes it away together with its components and
    // children, which is why all three handles turn null.
    Destroy(r->gameObject());
    EXPECT_TRUE(objectRef);  // still there until the end of the frame
    journal.clear();
    engine.Step(0.02f);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(objectRef.Get(), nullptr);
    EXPECT_EQ(journal.back(), "r.OnDestroy");
    // A new object may reuse the slot; the old handle must still read null.
    GameObject::Create("reuse");
    EXPECT_FALSE(objectRef);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    GameObject* go = GameObject::Create("timed");
    Ref<GameObject> ref(go);
    Destroy(go, 0.5f);
    for (int i = 0; i < 20; ++i) {
        engine.Step(0.02f);
    }
    // 20 steps of 0.02 s make 0.4 s, short of the 0.5 s delay; the 10 steps that follow bring it
    // to 0.6 s.
    EXPECT_TRUE(ref);
    for (int i = 0; i < 10; ++i) {
        engine.Step(0.02f);
    }
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    Recorder* r = MakeRecorder("r");
    Ref<GameObject> objectRef(r->gameObject());
    Destroy(r);
    engine.Step(0.02f);
    EXPECT_TRUE(objectRef);
    EXPECT_EQ(objectRef->GetComponent<Recorder>(), nullptr);
}

// Overrides Update only; its other per-frame hooks are the empty ones.
class UpdateOnly : public Behaviour {
public:
    std::string label;
    void Update() override { journal.push_back(label + ".Update"); }
};

TEST_F(LifecycleTest, ComponentsLeftInAHookKeepTheirOrderWhileOthersDropOutAndJoin) {
    MakeRecorder("a");
    GameObject::Create("idle")->AddComponent<Behaviour>();
    auto* u = GameObject::Create("u")->AddComponent<UpdateOnly>();
    u->label = "u";
    Recorder* b = MakeRecorder("b");
    Recorder* w = MakeRecorder("w");
    w->gameObject()->SetActive(false);
    GameObject::Create("idle, off")->AddComponent<Behaviour>()->gameObject()->SetActive(false);
    engine.Step(0.02f);
    journal.clear();
    engine.Step(0.02f);
    EXPECT_EQ(Only("Update"), (std::vector<std::string>{"a.Update", "u.Update", "b.Update"}));
    EXPECT_EQ(Only("LateUpdate"), (std::vector<std::string>{"a.LateUpdate", "b.LateUpdate"}));

    // Disabled, it skips frames but keeps its place; newcomers go last, also one of a kind
    // already known to leave other hooks empty.
    u->SetEnabled(false);
    MakeRecorder("c");
    auto* v = GameObject::Create("v")->AddComponent<UpdateOnly>();
    v->label = "v";
    engine.Step(0.02f);
    u->SetEnabled(true);
    w->gameObject()->SetActive(true);
    Destroy(b);
    engine.Step(0.02f);
    journal.clear();
    engine.Step(0.02f);
    // "w" comes before "c" though it was switched on later, since its place dates from its
    // creation; "b" was destroyed in the step before.
    EXPECT_EQ(Only("Update"), (std::vector<std::string>{"a.Update", "u.Update", "w.Update",
                                                        "c.Update", "v.Update"}));
}

// In its Update, switches other objects on and off.
class Switcher : public Behaviour {
public:
    std::vector<std::pair<GameObject*, bool>> switches;
    void Update() override {
        journal.push_back("switch.Update");
        for (auto [object, on] : switches) {
            object->SetActive(on);
        }
        switches.clear();
    }
};

// What a hook switches on or off during a pass counts at once for those further along in it.
TEST_F(LifecycleTest, ComponentsSwitchedDuringAPassAreCalledByTheirStateThen) {
    Recorder* before = MakeRecorder("before");
    auto* switcher = GameObject::Create("switch")->AddComponent<Switcher>();
    Recorder* on = MakeRecorder("on");
    Recorder* off = MakeRecorder("off");
    Recorder* after = MakeRecorder("after");
    engine.Step(0.02f);
    on->gameObject()->SetActive(false);
    engine.Step(0.02f);
    // The order of creation is "before", "switch", "on", "off", "after". In the coming step
    // "before" has already had its call when it is switched off, so it still appears; "on" and
    // "off" lie ahead, so the one is called and the other skipped. In the step after that "before"
    // is missing too.
    switcher->switches = {
        {before->gameObject(), false}, {on->gameObject(), true}, {off->gameObject(), false}};
    journal.clear();
    engine.Step(0.02f);
    EXPECT_EQ(Only("Update"), (std::vector<std::string>{"before.Update", "switch.Update",
                                                        "on.Update", "after.Update"}));
    journal.clear();
    engine.Step(0.02f);
    EXPECT_EQ(Only("Update"),
              (std::vector<std::string>{"switch.Update", "on.Update", "after.Update"}));
}

// Lists itself with its world while enabled, as lights and cameras do.
class Listed : public Behaviour {
public:
    // Goes through the world of its own object, not World::Current(), so a component leaves the
    // list it joined even while another engine is current. The list holds plain pointers, so a
    // component must be out of it before it is destroyed.
    void OnEnable() override { gameObject()->world().registry<Listed>().Add(this); }
    void OnDisable() override { gameObject()->world().registry<Listed>().Remove(this); }
};

TEST_F(LifecycleTest, RegistriesHoldEnabledComponentsOfTheirOwnEngineOnly) {
    auto* a = GameObject::Create("a")->AddComponent<Listed>();
    auto* b = GameObject::Create("b")->AddComponent<Listed>();
    a->SetEnabled(false);
    EXPECT_EQ(World::Current().registry<Listed>().items(), std::vector<Listed*>{b});
    a->SetEnabled(true);
    // Enabling appends, so "a" comes back behind "b".
    EXPECT_EQ(World::Current().registry<Listed>().items(), (std::vector<Listed*>{b, a}));
    {
        // A new engine becomes the current one, so its registry starts empty and "c" goes there.
        // When it ends, the outer engine is current again with its list unchanged.
        Engine inner;
        EXPECT_TRUE(World::Current().registry<Listed>().items().empty());
        GameObject::Create("c")->AddComponent<Listed>();
        EXPECT_EQ(World::Current().registry<Listed>().items().size(), 1u);
    }
    EXPECT_EQ(World::Current().registry<Listed>().items(), (std::vector<Listed*>{b, a}));
    Destroy(b->gameObject());
    engine.Step(0.02f);
    EXPECT_EQ(World::Current().registry<Listed>().items(), std::vector<Listed*>{a});
}

TEST_F(LifecycleTest, FindByNameAndTagSkipsInactiveObjects) {
    GameObject* bus = GameObject::Create("Bus");
    bus->SetTag("Player");
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetTag("Player");
    hidden->SetActive(false);
    EXPECT_EQ(GameObject::Find("Bus"), bus);
    // The hidden object has a matching name and tag; being inactive is what keeps it out of both
    // searches.
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), std::vector<GameObject*>{bus});
    GameObject* wheel = GameObject::Create("Wheel", bus->transform());
    GameObject::Create("Rim", wheel->transform());
    // The path names a child of the bus, then a child of that child. An index past the last child
    // gives null.
    EXPECT_EQ(bus->transform()->Find("Wheel/Rim")->gameObject()->name(), "Rim");
    EXPECT_EQ(bus->transform()->GetChild(0), wheel->transform());
    EXPECT_EQ(bus->transform()->GetChild(3), nullptr);
}

// Whatever was asked before, an object's activity follows every switch and move above it.
TEST_F(LifecycleTest, ActiveInHierarchyFollowsSwitchesAndParents) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root->transform());
    GameObject* leaf = GameObject::Create("leaf", mid->transform());
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    EXPECT_TRUE(leaf->activeInHierarchy());
    root->SetActive(false);
    EXPECT_FALSE(mid->activeInHierarchy());
    EXPECT_FALSE(leaf->activeInHierarchy());
    mid->SetActive(false);
    root->SetActive(true);
    EXPECT_FALSE(leaf->activeInHierarchy());
    mid->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    // Takes leaf out from under mid, so from here on its activity depends on off and no longer on
    // root or mid.
    leaf->transform()->SetParent(off->transform());
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(mid->activeInHierarchy());
    off->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    // leaf is no longer below mid, so this makes no cycle: the chain is now off, leaf, mid.
    // Switching leaf off therefore reaches mid below it but not off above it.
    mid->transform()->SetParent(leaf->transform());
    leaf->SetActive(false);
    EXPECT_FALSE(mid->activeInHierarchy());
    EXPECT_TRUE(off->activeInHierarchy());
}

}  // namespace
}  // namespace kerbside
