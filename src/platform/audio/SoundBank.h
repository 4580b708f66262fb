#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SynthDsp.h"

namespace kerbside {

// How to make one named clip: its length, whether it repeats seamlessly, and the function
// that synthesises its samples at synth::kRate.
struct ClipRecipe {
    std::string name;
    bool loop = false;
    float seconds = 0.0f;
    synth::Buffer (*make)() = nullptr;
};

// The library of synthesised clips. The game registers its recipes at start-up; a clip is
// handed out at once and its samples are made the first time something needs them (the
// device, the mixer), then shared; the same name always gives the same samples.
class SoundBank {
public:
    // Adds recipes in order; a name already known keeps its first recipe, so registering the
    // same list again changes nothing.
    static void Register(const std::vector<ClipRecipe>& recipes);
    static std::vector<ClipRecipe> Recipes();
    // Null, with a warning, for a name the bank does not know.
    static std::shared_ptr<AudioClip> Get(const std::string& name);
    static bool IsLoop(const std::string& name);
    // Makes every registered clip's samples now, in registration order; the audio system
    // runs this off the main thread at start-up when a sound device is open, so no sound
    // waits for its first use.
    static void MakeAll();
};

}  // namespace kerbside
