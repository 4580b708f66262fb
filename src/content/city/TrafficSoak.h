#pragma once

#include <cstddef>
#include <vector>

#include "content/city/CityTraffic.h"
#include "level/AutoDriver.h"

namespace kerbside {

// A long free drive in the city, headless: the pool at its largest and the bus driven round
// the city by the hands-free driver, which stops behind traffic and at red lines.
struct TrafficSoakOptions {
    float gameSeconds = 1800.0f;
    float warmUpSeconds = 120.0f;  // memory and objects are compared from here on
    unsigned seed = 1;
};

// What the drive did to the traffic.
struct TrafficSoakFigures {
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    double carHours = 0.0;  // time traffic cars spent active
    int carCollisions = 0;  // collisions between two of the pool's cars
    // Collisions of the pool's cars with overtaking cars and bikes, which heed no signals.
    int otherTrafficCollisions = 0;
    int rescues = 0;                 // vehicles put back on the road
    int belowGround = 0;             // traffic car samples below the ground
    int nonFinite = 0;               // traffic car samples with a NaN or infinite position
    int lostCars = 0;                // active cars off the lanes at the end
    double offLaneCarSeconds = 0.0;  // time cars spent off the lanes
    // Longest time that two or more cars stood still together inside one junction square.
    double longestJunctionLock = 0.0;
    // Longest time one car stood still with its signal open.
    double longestStandOnGreen = 0.0;
    // Overtaking cars and bikes (which heed no signals) driving into a junction from an approach
    // whose line is closed.
    int overtakerRedCrossings = 0;
    int bikeRedCrossings = 0;
    int activeCarsAtEnd = 0;
    int carsInPool = 0;
    double busKm = 0.0;
    // Longest time the hands-free bus stood within a few metres of one spot.
    double longestBusStand = 0.0;
    double residentMbAfterWarmUp = 0.0;
    double residentMbAtEnd = 0.0;
    std::size_t objectsAfterWarmUp = 0;
    std::size_t objectsAtEnd = 0;

    double collisionsPerCarHour() const { return carHours > 0.0 ? carCollisions / carHours : 0.0; }
};

TrafficSoakFigures RunTrafficSoak(const TrafficSoakOptions& options);

// A drive along the traffic lanes from the lane node nearest `start`, taking turns at random
// (from `seed`), about `metres` long; points are at least `spacing` apart.
std::vector<DriveGoal> LaneTour(const CityTrafficNetwork& net, const Vector3& start, float metres,
                                float spacing, unsigned seed);

}  // namespace kerbside
