/*
 * Holds sound recipes by name and hands out one shared clip for each. Get creates a clip without
 * its samples, which are made on the first data() call; MakeAll makes those calls ahead of time on
 * several threads. One mutex guards the recipes and the clip map.
 */
#include "platform/audio/SoundBank.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <spdlog/spdlog.h>

namespace kerbside {
namespace {

// The warm-up and scene preparation ask from other threads.
struct Bank {
    std::mutex mutex;
    std::vector<ClipRecipe> recipes;
    std::map<std::string, std::shared_ptr<AudioClip>> made;
};

Bank& bank() {
    static Bank b;
    return b;
}

// Returns a copy, usable after the lock is released. The mutex is not recursive, so callers must
// not already hold it.
std::optional<ClipRecipe> FindRecipe(const std::string& name) {
    Bank& b = bank();
    std::lock_guard lock(b.mutex);
    for (const ClipRecipe& r : b.recipes) {
        if (r.name == name) {
            return r;
        }
    }
    return std::nullopt;
}

}  // namespace

void SoundBank::Register(const std::vector<ClipRecipe>& recipes) {
    Bank& b = bank();
    std::lock_guard lock(b.mutex);
    for (const ClipRecipe& recipe : recipes) {
        const bool known = std::any_of(b.recipes.begin(), b.recipes.end(),
                                       [&](const ClipRecipe& r) { return r.name == recipe.name; });
        // The first recipe registered under a name wins, and one without a maker is ignored.
        if (!known && recipe.make) {
            b.recipes.push_back(recipe);
        }
    }
}

std::vector<ClipRecipe> SoundBank::Recipes() {
    Bank& b = bank();
    std::lock_guard lock(b.mutex);
    return b.recipes;
}

std::shared_ptr<AudioClip> SoundBank::Get(const std::string& name) {
    const std::optional<ClipRecipe> recipe = FindRecipe(name);
    if (!recipe) {
        spdlog::warn("Audio: no sound called \"{}\"", name);
        return nullptr;
    }
    Bank& b = bank();
    std::lock_guard lock(b.mutex);
    auto& clip = b.made[name];
    if (!clip) {
        clip = std::make_shared<AudioClip>(name, synth::kRate, synth::Samples(recipe->seconds),
                                           recipe->make);
    }
    return clip;
}

void SoundBank::MakeAll() {
    // A few workers take the clips in list order.
    const std::vector<ClipRecipe> recipes = Recipes();
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // Each increment claims a different index, so no two workers take the same entry.
        for (std::size_t i = next++; i < recipes.size(); i = next++) {
            Get(recipes[i].name)->data();
        }
    };
    // The calling thread counts as a worker: 8 cores give 4 - 1 = 3, so two threads are added; an
    // unknown count of 0 adds none.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 4u) - 1;
    std::vector<std::jthread> threads;
    for (unsigned w = 1; w < workers; ++w) {
        threads.emplace_back(work);
    }
    work();
}

bool SoundBank::IsLoop(const std::string& name) {
    const std::optional<ClipRecipe> recipe = FindRecipe(name);
    return recipe && recipe->loop;
}

}  // namespace kerbside
