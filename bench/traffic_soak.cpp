// Thirty minutes of game time of free drive in the city with the pool at its largest and the
// bus driven round by the hands-free driver: the traffic's health figures and the speed of
// the whole headless game against real time. KERBSIDE_SOAK_SECONDS and KERBSIDE_SOAK_SEED set
// the drive's length and seed.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "content/city/TrafficSoak.h"

namespace kerbside {
namespace {

void BM_TrafficSoakThirtyMinutes(benchmark::State& state) {
    TrafficSoakOptions options;
    if (const char* seconds = std::getenv("KERBSIDE_SOAK_SECONDS")) {
        options.gameSeconds = static_cast<float>(std::atof(seconds));
    }
    // Another seed drives another tour and other traffic: the figures of one drive can be luck.
    if (const char* seed = std::getenv("KERBSIDE_SOAK_SEED")) {
        options.seed = static_cast<unsigned>(std::strtoul(seed, nullptr, 10));
    }
    for (auto _ : state) {
        const TrafficSoakFigures f = RunTrafficSoak(options);
        state.counters["game_s"] = f.gameSeconds;
        state.counters["x_real_time"] = f.gameSeconds / f.wallSeconds;
        state.counters["car_hours"] = f.carHours;
        state.counters["car_collisions"] = f.carCollisions;
        state.counters["other_traffic_collisions"] = f.otherTrafficCollisions;
        state.counters["collisions_per_car_hour"] = f.collisionsPerCarHour();
        state.counters["rescues"] = f.rescues;
        state.counters["below_ground"] = f.belowGround;
        state.counters["non_finite"] = f.nonFinite;
        state.counters["lost_cars"] = f.lostCars;
        state.counters["off_lane_car_s"] = f.offLaneCarSeconds;
        state.counters["junction_lock_s"] = f.longestJunctionLock;
        state.counters["stand_on_green_s"] = f.longestStandOnGreen;
        state.counters["overtaker_red_crossings"] = f.overtakerRedCrossings;
        state.counters["bike_red_crossings"] = f.bikeRedCrossings;
        state.counters["active_cars_end"] = f.activeCarsAtEnd;
        state.counters["bus_km"] = f.busKm;
        state.counters["bus_stand_s"] = f.longestBusStand;
        state.counters["rss_mb_warm"] = f.residentMbAfterWarmUp;
        state.counters["rss_mb_end"] = f.residentMbAtEnd;
        state.counters["objects_warm"] = static_cast<double>(f.objectsAfterWarmUp);
        state.counters["objects_end"] = static_cast<double>(f.objectsAtEnd);
    }
}
BENCHMARK(BM_TrafficSoakThirtyMinutes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kerbside

BENCHMARK_MAIN();
