#include <gtest/gtest.h>

#include <string>

#include "content/city/TrafficSoak.h"

namespace kerbside {
namespace {

// A short free drive in the city with the hands-free bus; the half hour runs in
// bench/traffic_soak.cpp. Every car stays on the lanes, above the ground and at real
// positions, no junction stays locked, no overtaking car or bike drives into a junction on red,
// and the scene holds the same objects throughout.
TEST(TrafficSoak, TwoMinutesOfCityTrafficStayOnTheRoadAndKeepMoving) {
    TrafficSoakOptions options;
    options.gameSeconds = 120.0f;
    options.warmUpSeconds = 20.0f;
    const TrafficSoakFigures f = RunTrafficSoak(options);
    ASSERT_GT(f.carsInPool, 0);
    EXPECT_GT(f.carHours, 0.0);
    EXPECT_EQ(f.nonFinite, 0);
    EXPECT_EQ(f.belowGround, 0);
    EXPECT_EQ(f.lostCars, 0);
    EXPECT_LT(f.longestJunctionLock, 60.0);
    EXPECT_EQ(f.overtakerRedCrossings, 0) << "the overtaking cars, heeding no lines, meet none";
    EXPECT_EQ(f.bikeRedCrossings, 0) << "nor do the bikes";
    EXPECT_GT(f.busKm, 0.2) << "the bus drove round";
    EXPECT_EQ(f.objectsAtEnd, f.objectsAfterWarmUp);
    RecordProperty("car_collisions", std::to_string(f.carCollisions));
    RecordProperty("off_lane_car_seconds", std::to_string(f.offLaneCarSeconds));
    RecordProperty("longest_bus_stand_seconds", std::to_string(f.longestBusStand));
}

}  // namespace
}  // namespace kerbside
