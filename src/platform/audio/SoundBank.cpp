#include "platform/audio/SoundBank.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include <spdlog/spdlog.h>

#include "platform/audio/SynthClips.h"

namespace kerbside {
namespace {

struct Recipe {
    SoundBank::Entry entry;
    synth::Buffer (*make)();
    float seconds;
};

const std::vector<Recipe>& Recipes() {
    // The music first: it plays from the first frame, and clips are made in this order.
    static const std::vector<Recipe> recipes{
        {{sounds::Music, true}, synth::MusicLoop, synth::seconds::MusicLoop},
        {{sounds::Engine, true}, synth::DieselEngine, synth::seconds::DieselEngine},
        {{sounds::EngineInterior, true},
         synth::DieselEngineInterior,
         synth::seconds::DieselEngineInterior},
        {{sounds::TrafficEngine, true}, synth::TrafficEngine, synth::seconds::TrafficEngine},
        {{sounds::AmbientOutside, true}, synth::CityAmbience, synth::seconds::CityAmbience},
        {{sounds::AmbientInside, true}, synth::CabinAmbience, synth::seconds::CabinAmbience},
        {{sounds::BrakeHiss, false}, synth::BrakeHiss, synth::seconds::BrakeHiss},
        {{sounds::Crash, false}, synth::Crash, synth::seconds::Crash},
        {{sounds::Horn, true}, synth::Horn, synth::seconds::Horn},
        {{sounds::IndicatorTick, true}, synth::IndicatorTick, synth::seconds::IndicatorTick},
        {{sounds::ReverseBeeper, true}, synth::ReverseBeeper, synth::seconds::ReverseBeeper},
        {{sounds::GearShift, false}, synth::GearShift, synth::seconds::GearShift},
        {{sounds::FuelHum, true}, synth::FuelHum, synth::seconds::FuelHum},
        {{sounds::BusStopChime, false}, synth::BusStopChime, synth::seconds::BusStopChime},
        {{sounds::Footsteps, true}, synth::Footsteps, synth::seconds::Footsteps},
        {{sounds::DoorOpen, false}, synth::PneumaticDoor, synth::seconds::PneumaticDoor},
        {{sounds::PressureRelease, false}, synth::PressureRelease, synth::seconds::PressureRelease},
        {{sounds::ButtonClick, false}, synth::ButtonClick, synth::seconds::ButtonClick},
        {{sounds::BlockClick, false}, synth::BlockClick, synth::seconds::BlockClick},
        {{sounds::CardShuffle, true}, synth::CardShuffle, synth::seconds::CardShuffle},
    };
    return recipes;
}

const Recipe* FindRecipe(const std::string& name) {
    for (const Recipe& r : Recipes()) {
        if (name == r.entry.name) {
            return &r;
        }
    }
    return nullptr;
}

}  // namespace

const std::vector<SoundBank::Entry>& SoundBank::Entries() {
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> out;
        for (const Recipe& r : Recipes()) {
            out.push_back(r.entry);
        }
        return out;
    }();
    return entries;
}

std::shared_ptr<AudioClip> SoundBank::Get(const std::string& name) {
    // The warm-up and scene preparation ask from other threads.
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<AudioClip>> made;
    const Recipe* recipe = FindRecipe(name);
    if (!recipe) {
        spdlog::warn("Audio: no sound called \"{}\"", name);
        return nullptr;
    }
    std::lock_guard lock(mutex);
    auto& clip = made[name];
    if (!clip) {
        clip = std::make_shared<AudioClip>(name, synth::kRate, synth::Samples(recipe->seconds),
                                           recipe->make);
    }
    return clip;
}

void SoundBank::MakeAll() {
    // A few workers take the clips in list order.
    std::atomic<std::size_t> next{0};
    auto work = [&next] {
        for (std::size_t i = next++; i < Recipes().size(); i = next++) {
            Get(Recipes()[i].entry.name)->data();
        }
    };
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 4u) - 1;
    std::vector<std::jthread> threads;
    for (unsigned w = 1; w < workers; ++w) {
        threads.emplace_back(work);
    }
    work();
}

bool SoundBank::IsLoop(const std::string& name) {
    const Recipe* recipe = FindRecipe(name);
    return recipe && recipe->entry.loop;
}

}  // namespace kerbside
