/*
 * Checks that the sound bank turns registered recipes into clips that are looked up by name, and
 * that an unknown name yields null and no loop. No bank object is passed around, so each test
 * registers names of its own.
 */
#include <gtest/gtest.h>

#include "platform/audio/SoundBank.h"

namespace kerbside {
namespace {

synth::Buffer Rising() {
    synth::Buffer b(synth::Samples(0.1f));
    for (std::size_t i = 0; i < b.size(); ++i) {
        b[i] = static_cast<float>(i) / b.size();
    }
    return b;
}

synth::Buffer Silence() {
    return synth::Buffer(synth::Samples(0.2f), 0.0f);
}

TEST(SoundBank, RegisteredRecipesAreMadeOnceAndTheFirstRecipeOfANameStays) {
    SoundBank::Register({{"BankTone", true, 0.1f, Rising}, {"BankQuiet", false, 0.2f, Silence}});
    // The same name again, with another recipe: ignored, so a clip never changes its samples.
    SoundBank::Register({{"BankTone", false, 0.2f, Silence}});

    const auto tone = SoundBank::Get("BankTone");
    ASSERT_NE(tone, nullptr);
    // Pointer equality: the second lookup hands back the clip of the first, not an equal copy.
    EXPECT_EQ(SoundBank::Get("BankTone"), tone);
    // Compares with a fresh run of the recipe, which works because Rising gives the same samples
    // at each call.
    EXPECT_EQ(tone->data(), Rising());
    EXPECT_EQ(tone->frequency(), synth::kRate);
    EXPECT_EQ(tone->samples(), synth::Samples(0.1f));
    EXPECT_TRUE(SoundBank::IsLoop("BankTone"));
    EXPECT_FALSE(SoundBank::IsLoop("BankQuiet"));

    EXPECT_EQ(SoundBank::Get("NoSuchSound"), nullptr);
    EXPECT_FALSE(SoundBank::IsLoop("NoSuchSound"));
}

TEST(SoundBank, WarmUpMakesEveryRegisteredClip) {
    SoundBank::Register({{"WarmA", false, 0.2f, Silence}, {"WarmB", true, 0.1f, Rising}});
    SoundBank::MakeAll();
    for (const ClipRecipe& recipe : SoundBank::Recipes()) {
        EXPECT_TRUE(SoundBank::Get(recipe.name)->ready()) << recipe.name;
    }
}

}  // namespace
}  // namespace kerbside
