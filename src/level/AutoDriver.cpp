#include "level/AutoDriver.h"

#include <algorithm>
#include <cmath>

#include "bus/SimpleCarController.h"
#include "level/GamePlay.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/WheelCollider.h"
#include "signals/TrafficSignal.h"
#include "traffic/TrafficPool.h"

namespace kerbside {

bool AutoDriver::enabled_ = false;

void AutoDriver::Release() {
    if (GamePlay* g = GamePlay::instance) {
        g->Accelerate = false;
        g->Brake = false;
        g->Left = false;
        g->Right = false;
    }
}

bool AutoDriver::HeldBack(const Transform& bus) {
    // Room kept ahead of the bus's nose, which is about half its length before its root.
    constexpr float kNose = 6.0f;
    auto ahead = [&](const Vector3& p, float reach, float halfWidth) {
        const Vector3 local = bus.InverseTransformPoint(p);
        return local.z > kNose - 1.0f && local.z < kNose + reach && std::abs(local.x) < halfWidth;
    };
    // Only cars going its way: one crossing in front waits for the bus, which would wait for it.
    if (TrafficPool* pool = TrafficPool::Instance) {
        for (GameObject* car : pool->CarsInPool) {
            const Transform& t = *car->transform();
            if (car->activeInHierarchy() && glm::dot(t.forward(), bus.forward()) > 0.5f &&
                ahead(t.position(), 10.0f, 2.2f)) {
                return true;
            }
        }
    }
    if (signalLines_.empty()) {
        for (GameObject* line : GameObject::FindGameObjectsWithTag("Signal")) {
            if (auto* signal = line->GetComponent<TrafficSignal>()) {
                signalLines_.push_back(signal);
            }
        }
    }
    for (TrafficSignal* signal : signalLines_) {
        const Transform& line = *signal->transform();
        if (signal->IsRed && glm::dot(bus.forward(), line.up()) < 0.0f &&
            ahead(line.position(), 6.0f, 3.0f)) {
            return true;
        }
    }
    return false;
}

void AutoDriver::Steer(float wanted) {
    GamePlay* g = GamePlay::instance;
    const float steer = g->_currentCar->horizontalInput();
    g->Right = wanted >= 0.99f || wanted > steer + 0.04f;
    g->Left = !g->Right && (wanted <= -0.99f || wanted < steer - 0.04f);
}

void AutoDriver::Park() {
    GamePlay* g = GamePlay::instance;
    SimpleCarController* bus = g->_currentCar;
    if (!manoeuvre_) {
        manoeuvre_.emplace(*bay);
    }
    ParkingBus pose;
    auto axle = [](WheelCollider* a, WheelCollider* b) {
        return (a->transform()->position() + b->transform()->position()) * 0.5f;
    };
    pose.rearAxle = axle(bus->WheelColl_BL, bus->WheelColl_BR);
    pose.frontAxle = axle(bus->WheelColl_FL, bus->WheelColl_FR);
    pose.centre = bus->transform()->position();
    if (Transform* body = bus->transform()->Find("BodyCollider")) {
        pose.halfLength = body->gameObject()->GetComponent<BoxCollider>()->size.z * 0.5f;
    }
    pose.speed = bus->CurrentSpeed;
    pose.steer = bus->horizontalInput();
    pose.maxSteer = bus->MaxSteerAngle;
    const ParkingCommand c = manoeuvre_->Step(pose);
    Steer(c.steer);
    if (g->Direction != c.direction) {
        // Stand still before changing gear.
        g->Accelerate = false;
        g->Brake = true;
        if (bus->CurrentSpeed <= 0.0f) {
            g->ChangeDirection();
        }
        return;
    }
    g->Accelerate = c.speed > 0.0f && bus->CurrentSpeed < c.speed;
    g->Brake = c.speed <= 0.0f || bus->CurrentSpeed > c.speed + 2.0f;
}

void AutoDriver::FixedUpdate() {
    GamePlay* g = GamePlay::instance;
    SimpleCarController* bus = g ? g->_currentCar : nullptr;
    if (!bus) {
        return;
    }
    if (g->SelectControllerPanel && g->SelectControllerPanel->activeSelf()) {
        g->ChangeControls(0);
        g->SelectControllerPanel->SetActive(false);
    }
    if (g->RevivePanel && g->RevivePanel->activeSelf()) {
        Release();
        if (takeRevive) {
            // As the revive control's advert would on its reward.
            g->WatchRewardedVideo();
            g->TakeReward_Revive();
        }
        return;
    }
    if (g->OutcomeShown() || (next_ >= static_cast<int>(points.size()) && !bay)) {
        Release();
        return;
    }
    if (g->AssignedControl != GamePlay::GameControl::Paddle) {
        g->ChangeControls(0);
    }
    if (next_ >= static_cast<int>(points.size())) {
        Park();
        return;
    }
    const DrivePoint& point = points[next_];
    if (g->atStop()) {
        stopSeen_ = true;
        Release();
        return;
    }
    if (stopSeen_) {
        // The stop this point stood for has been served.
        stopSeen_ = false;
        if (point.stop) {
            ++next_;
            return;
        }
    }

    const Vector3 local = bus->transform()->InverseTransformPoint(point.position);
    const float distance = std::sqrt(local.x * local.x + local.z * local.z);
    if (!point.stop && (distance < 5.0f || (local.z < 0.0f && distance < 12.0f))) {
        ++next_;
        if (next_ >= static_cast<int>(points.size()) && loop) {
            next_ = 0;
        }
        return;
    }

    // Aim at the point; the paddles move the steering a little each step, so press towards
    // the wanted angle and let go near it.
    const float angle = std::atan2(local.x, std::max(local.z, 0.5f)) * Mathf::Rad2Deg;
    Steer(std::clamp(angle / std::max(bus->MaxSteerAngle, 1.0f) * 1.6f, -1.0f, 1.0f));

    float target = point.speed;
    if (point.stop) {
        // Come in slowly so the stop catches the bus below its speed limit.
        target = std::clamp(distance * 0.6f, 5.0f, point.speed);
    }
    // Slow down for sharp turns.
    target = std::min(target, std::max(8.0f, point.speed - std::abs(angle) * 0.4f));
    const float speed = bus->CurrentSpeed;
    const bool held = heedTraffic && HeldBack(*bus->transform());
    g->Accelerate = !held && speed < target - 1.0f;
    g->Brake = held || speed > target + 3.0f;
    if (g->Direction != 1) {
        g->ChangeDirection();
    }
}

}  // namespace kerbside
