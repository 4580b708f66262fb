/*
 * Synthesises the game's clips from sines and filtered noise. A generator typically builds its
 * layers, shapes them with envelopes, brings them to a common loudness, mixes them, and hands the
 * result to FinishLoop or FinishShot for the last filtering and level. Loops must join end to
 * start: their events wrap round, their tones fit whole cycles, or their noise is cross-faded.
 * Random generators start from fixed seeds, so the number and order of draws is part of a sound,
 * and an extra draw alters what follows it.
 */
#include "audio/SynthClips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace kerbside::synth {
namespace {

// As amplitudes, -3 dB is about 0.71 of full scale, -2 dB about 0.79 and the beeper's -8 dB about
// 0.40.
constexpr float kLoopPeakDb = -3.0f;
constexpr float kShotPeakDb = -2.0f;
// A pure tone carries over everything else: at the loops' level the beeper was piercing and
// drove the mix into its limiter.
constexpr float kBeeperPeakDb = -8.0f;

// Time is in seconds and the phase in radians.
float Sine(float hz, float t, float phase = 0.0f) {
    return std::sin(kTwoPi * hz * t + phase);
}

// A sine of whole-hertz frequency at sample `i`, with the phase kept exact so the tone repeats
// every second to the last bit.
float WholeHzSine(int hz, int i, float phase = 0.0f) {
    // Only the remainder within one second reaches the sine. At 311 Hz and i = kRate the product
    // is 311 * kRate, the remainder 0, and the value the same as at sample 0. The wide type keeps
    // the product from overflowing in long buffers.
    const long long cycle = (static_cast<long long>(hz) * i) % kRate;
    return static_cast<float>(std::sin(2.0 * std::numbers::pi * cycle / kRate + phase));
}

// sin(2π · cycles) from a table: plenty for the music's notes, and much cheaper.
float TableSine(double cycles) {
    // One entry more than the size, so that interpolating from the last step can read table[i + 1]
    // without wrapping the index.
    constexpr int kSize = 4096;
    static const std::vector<float> table = [] {
        std::vector<float> t(kSize + 1);
        for (int i = 0; i <= kSize; ++i) {
            t[static_cast<std::size_t>(i)] =
                static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kSize));
        }
        return t;
    }();
    // Takes whole cycles, not radians. For 1.25 cycles the fraction 0.25 lands on entry 1024, the
    // crest, and gives 1.
    const double p = (cycles - std::floor(cycles)) * kSize;
    const auto i = static_cast<std::size_t>(p);
    const auto f = static_cast<float>(p - static_cast<double>(i));
    return table[i] + (table[i + 1] - table[i]) * f;
}

// Equal temperament with note 69 at 440 Hz; twelve notes up doubles the frequency. Note 72 gives
// about 523 Hz and note 76 about 659 Hz.
float MidiHz(int note) {
    return 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
}

// Sets the average loudness rather than the peak: a buffer at RMS 0.3 asked for 0.15 is multiplied
// by 0.5. Peaks may end above 1, so the finishing steps set the final level.
void ScaleToRms(Buffer& x, float rms) {
    double sum = 0.0;
    for (float s : x) {
        sum += double(s) * s;
    }
    const double current = std::sqrt(sum / std::max<std::size_t>(x.size(), 1));
    // An empty or silent buffer stays as it is; dividing by its zero level would fill it with
    // invalid numbers.
    if (current <= 0.0) {
        return;
    }
    const auto gain = static_cast<float>(rms / current);
    for (float& s : x) {
        s *= gain;
    }
}

// Adds over the shorter of the two lengths, and `into` never grows. Layers are therefore made
// equally long before mixing, or the end of the longer one would go unheard.
void Mix(Buffer& into, const Buffer& layer, float gain) {
    for (std::size_t i = 0; i < into.size() && i < layer.size(); ++i) {
        into[i] += gain * layer[i];
    }
}

// Loud parts rounded off gently, then the level set: the last step of every loop. A steady
// sound may start anywhere, so it starts where it is quietest; others keep their start.
Buffer FinishLoop(Buffer x, float drive, bool steady = true) {
    // Brought to a known peak first, so that `drive` bends the wave equally whatever level the mix
    // arrived at.
    Normalize(x, 0.0f);
    for (float& s : x) {
        s = Saturate(s, drive);
    }
    // Saturation can shift the wave off centre, so the lowest frequencies and the mean are taken
    // out after it. The peak level comes last because each step before it can change the peak.
    FilterLoop(x, Biquad::HighPass(22.0f));
    RemoveMean(x);
    StartQuietly(x, steady);
    Normalize(x, kLoopPeakDb);
    return x;
}

Buffer FinishShot(Buffer x, float fadeIn, float fadeOut) {
    FilterOnce(x, Biquad::HighPass(25.0f));
    FadeEdges(x, fadeIn, fadeOut);
    RemoveMean(x);
    // Removing the mean lifts the faded ends off zero again, which would click, so the edges are
    // faded a second time before the level is set.
    FadeEdges(x, fadeIn, fadeOut);
    Normalize(x, kShotPeakDb);
    return x;
}

// Band-limited noise loops: made longer, then the overhang cross-faded over the head.
template <class Filter>
Buffer NoiseLoop(int length, int overlap, Random& rng, Filter filter) {
    // The noise is filtered at the full length, overhang included, so the part that is blended
    // over the head has the same colour as the rest.
    return CrossfadeLoop(FilteredNoise(length + overlap, rng, filter), length);
}

// One ringing mode of a struck body. The decay is on the same scale of seconds as the time given
// to Strike, and a smaller one dies sooner.
struct Resonance {
    float hz, decay, gain;
};

// Everything RenderEngine needs for one engine. The designs below fill it by position, so a field
// added or moved here shifts their numbers.
struct EngineDesign {
    float firingHz;
    int cylinders;
    // Loudness of each cylinder, used in turn. Only the first `cylinders` entries are read, so
    // that count must lie between 1 and 6; the spare ones are filled with 1.
    std::array<float, 6> cylinderGain;
    float thumpWidth;  // share of the firing period the pressure pulse lasts
    // Modes excited afresh by each firing; they give the engine its timbre.
    std::array<Resonance, 3> body;
    float clatter;  // injector knock, the diesel's rattle
    float clatterHz;
    float breath;  // exhaust noise between the pulses
    // Cutoff applied three times in a row at the end, which sets how muffled the engine is.
    float lowpassHz;
    // Strength of the saturation inside RenderEngine; FinishLoop adds its own afterwards.
    float drive;
    std::uint64_t seed;
};

// One firing per period, each a smooth pressure pulse that rings the engine's body; the
// cylinders differ a little and every firing wanders, which is what makes it an engine and
// not a buzz. Firings wrap round the loop, so the loop is exactly periodic. Content stays
// below a few kHz, so even at pitch 2.7 nothing folds back above the Nyquist rate.
Buffer RenderEngine(const EngineDesign& d) {
    // Every engine is rendered at this one length, the traffic's included.
    constexpr float kSeconds = seconds::DieselEngine;
    const int n = Samples(kSeconds);
    // Rounded to a whole number of firings, and the period then stretched to fit. If the loop were
    // 4 seconds and the rate 27.3 Hz, 109 firings would run at 27.25 Hz. The product must round to
    // at least 1, or the period would divide by zero.
    const int firings = static_cast<int>(std::lround(kSeconds * d.firingHz));
    const float period = kSeconds / firings;
    Random rng(d.seed);
    Buffer clatterNoise(static_cast<std::size_t>(n));
    for (float& s : clatterNoise) {
        s = rng.Bipolar();
    }
    // Filtered as a loop, since this noise is multiplied into the sound across the join.
    FilterLoop(clatterNoise, Biquad::BandPass(d.clatterHz, 1.1f));
    Buffer breathNoise(static_cast<std::size_t>(n));
    for (float& s : breathNoise) {
        s = rng.Bipolar();
    }
    FilterLoop(breathNoise, Biquad::LowPass(380.0f));

    Buffer pulses(static_cast<std::size_t>(n), 0.0f);
    Buffer knock(static_cast<std::size_t>(n), 0.0f);
    const float width = d.thumpWidth * period;
    for (int k = 0; k < firings; ++k) {
        // Each firing strays by a small share of the period. A negative draw for the first one
        // puts its start before zero, so the wrapping has to carry it to the end of the buffer.
        const double start = (k + 0.02 * rng.Bipolar()) * period;
        const float amp = d.cylinderGain[static_cast<std::size_t>(k % d.cylinders)] *
                          (1.0f + 0.07f * rng.Bipolar());
        std::array<float, 3> phase{};
        for (float& p : phase) {
            p = rng.Range(-0.4f, 0.4f);
        }
        // The window of three periods lets the body ring on under the next firings, and whatever
        // passes the end of the loop is added at its start.
        AddWrapped(pulses, start, 3.0f * period, [&](float tau) {
            float s = 0.0f;
            if (tau < width) {
                // A squared half sine: it leaves zero and returns to it with no slope, so the
                // pulse has no corner that would click. Halfway through the width it reaches 1.
                const float b = std::sin(std::numbers::pi_v<float> * tau / width);
                s += b * b;
            }
            for (std::size_t j = 0; j < d.body.size(); ++j) {
                const Resonance& r = d.body[j];
                s += r.gain * Strike(tau, 0.0012f, r.decay) * Sine(r.hz, tau, phase[j]);
            }
            return amp * s;
        });
        // The injector knock follows just after the pulse and is much shorter. This is only its
        // envelope; the noise is multiplied in below.
        AddWrapped(knock, start + 0.0006, 0.03f,
                   [&](float tau) { return amp * Strike(tau, 0.0007f, 0.0035f); });
    }
    // A copy, because the untouched pulses are still needed to shape the breath noise.
    Buffer x = pulses;
    for (int i = 0; i < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        // The rattle is heard only under the knock envelopes. The breath has a constant share of
        // 0.4 and swells with each pulse, so the exhaust seems to puff in time.
        x[u] += d.clatter * knock[u] * clatterNoise[u] * 4.0f +
                d.breath * breathNoise[u] * (0.4f + pulses[u]);
    }
    FilterLoop(x, Biquad::HighPass(18.0f));
    Normalize(x, 0.0f);
    for (float& s : x) {
        s = Saturate(s, d.drive);
    }
    // The saturation above adds harmonics, so the low-pass comes after it. Three passes cut far
    // more steeply than one.
    for (int stage = 0; stage < 3; ++stage) {
        FilterLoop(x, Biquad::LowPass(d.lowpassHz));
    }
    return x;
}

}  // namespace

// The bus heard from outside: six slightly uneven cylinders, a marked injector rattle and a fairly
// open top end.
Buffer DieselEngine() {
    EngineDesign d{kEngineFiringHz,
                   6,
                   {1.0f, 0.86f, 1.08f, 0.93f, 1.04f, 0.9f},
                   0.45f,
                   {{{185.0f, 0.012f, 0.55f}, {470.0f, 0.006f, 0.35f}, {1150.0f, 0.003f, 0.2f}}},
                   0.22f,
                   1900.0f,
                   0.12f,
                   4200.0f,
                   1.7f,
                   11};
    return FinishLoop(RenderEngine(d), 1.2f);
}

// The same firing rate and length as the outside engine, but with lower body modes, about a third
// of the rattle and a cutoff of 900 Hz instead of 4200.
Buffer DieselEngineInterior() {
    EngineDesign d{kEngineFiringHz,
                   6,
                   {1.0f, 0.9f, 1.05f, 0.95f, 1.02f, 0.92f},
                   0.5f,
                   {{{120.0f, 0.016f, 0.6f}, {330.0f, 0.008f, 0.25f}, {800.0f, 0.003f, 0.08f}}},
                   0.08f,
                   1400.0f,
                   0.1f,
                   900.0f,
                   1.4f,
                   12};
    Buffer x = RenderEngine(d);
    // The cab booms low and keeps the rattle out.
    FilterLoop(x, Biquad::Peak(95.0f, 1.2f, 5.0f));
    // Comes after the boost at 95 Hz, which lies far below this cutoff and so survives it.
    FilterLoop(x, Biquad::LowPass(700.0f));
    return FinishLoop(std::move(x), 1.1f);
}

// Every traffic engine is set to one loudness, a little under the bus's idle from a car's
// length away, whatever its timbre; `trimDb` leans a voice louder or quieter than the rest.
constexpr float kTrafficRmsDb = -18.0f;

// An engine and its offset from the common loudness. With the base of -18 dB, the van's trim of
// 1.5 gives -16.5 dB, an RMS of about 0.15, and the scooter's -3 gives -21 dB, about 0.09.
struct TrafficDesign {
    EngineDesign engine;
    float trimDb;
};

// In TrafficVoice order. Petrol fours for the cars, a diesel's knock for the van and the taxi,
// a loping big engine for the pick-up and a buzzy single for the scooters.
const std::array<TrafficDesign, kTrafficVoices> kTrafficDesigns{{
    {{kTrafficFiringHz[0],
      4,
      {1.0f, 0.95f, 1.03f, 0.97f, 1.0f, 1.0f},
      0.55f,
      {{{250.0f, 0.01f, 0.4f}, {680.0f, 0.005f, 0.2f}, {1450.0f, 0.002f, 0.05f}}},
      0.04f,
      2500.0f,
      0.08f,
      2500.0f,
      1.3f,
      13},
     0.0f},
    {{kTrafficFiringHz[1],
      3,
      {1.0f, 0.88f, 1.08f, 1.0f, 1.0f, 1.0f},
      0.45f,
      {{{330.0f, 0.008f, 0.45f}, {920.0f, 0.005f, 0.3f}, {1900.0f, 0.002f, 0.1f}}},
      0.05f,
      2800.0f,
      0.1f,
      2800.0f,
      1.5f,
      14},
     -1.0f},
    {{kTrafficFiringHz[2],
      4,
      {1.0f, 0.93f, 1.05f, 0.96f, 1.0f, 1.0f},
      0.5f,
      {{{210.0f, 0.012f, 0.5f}, {560.0f, 0.006f, 0.25f}, {1250.0f, 0.003f, 0.08f}}},
      0.1f,
      2100.0f,
      0.08f,
      2300.0f,
      1.35f,
      15},
     0.0f},
    {{kTrafficFiringHz[3],
      4,
      {1.0f, 0.9f, 1.06f, 0.94f, 1.0f, 1.0f},
      0.45f,
      {{{170.0f, 0.014f, 0.55f}, {430.0f, 0.007f, 0.3f}, {1000.0f, 0.003f, 0.12f}}},
      0.18f,
      1900.0f,
      0.1f,
      2200.0f,
      1.6f,
      16},
     1.5f},
    {{kTrafficFiringHz[4],
      6,
      {1.0f, 0.78f, 1.12f, 0.86f, 1.05f, 0.8f},
      0.45f,
      {{{135.0f, 0.016f, 0.6f}, {370.0f, 0.008f, 0.3f}, {880.0f, 0.003f, 0.1f}}},
      0.03f,
      2000.0f,
      0.07f,
      1800.0f,
      1.7f,
      17},
     1.5f},
    {{kTrafficFiringHz[5],
      1,
      {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
      0.3f,
      {{{520.0f, 0.006f, 0.5f}, {1350.0f, 0.004f, 0.35f}, {2300.0f, 0.002f, 0.15f}}},
      0.02f,
      2600.0f,
      0.18f,
      2800.0f,
      1.8f,
      18},
     -3.0f},
}};

// The voice indexes the designs unchecked, so it must lie from 0 to kTrafficVoices - 1.
Buffer TrafficEngine(int voice) {
    const TrafficDesign& d = kTrafficDesigns[static_cast<std::size_t>(voice)];
    Buffer x = FinishLoop(RenderEngine(d.engine), 1.1f);
    // Replaces the peak level set by FinishLoop: voices with the same peak would differ in
    // loudness according to how spiky their waves are.
    ScaleToRms(x, std::pow(10.0f, (kTrafficRmsDb + d.trimDb) / 20.0f));
    return x;
}

// Three noise layers, a deep rumble, swelling road noise and a thin layer of air, are built with
// an overhang of 1.5 seconds and closed into a loop together.
Buffer CityAmbience() {
    const int n = Samples(seconds::CityAmbience);
    const int overlap = Samples(1.5f);
    Random rng(21);
    Buffer rumble = FilteredNoise(n + overlap, rng, Biquad::LowPass(160.0f));
    FilterOnce(rumble, Biquad::LowPass(160.0f));
    // Each layer is brought to an RMS of 1, so the gains in the mix below are the true balance
    // between them.
    ScaleToRms(rumble, 1.0f);
    Buffer traffic = FilteredNoise(n + overlap, rng, Biquad::BandPass(650.0f, 0.6f));
    ScaleToRms(traffic, 1.0f);
    // Cars passing by: slow swells over the road noise.
    std::array<std::pair<float, float>, 8> passes{};
    for (auto& [centre, width] : passes) {
        centre = rng.Range(0.0f, 13.5f);
        width = rng.Range(0.8f, 2.2f);
    }
    for (std::size_t i = 0; i < traffic.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        float swell = 0.3f;
        for (const auto& [centre, width] : passes) {
            // Each pass is a bell curve in time. One car alone lifts the level from 0.3 to 1.1 at
            // its centre and to about 0.59 one width away; overlapping passes add up.
            const float z = (t - centre) / width;
            swell += 0.8f * std::exp(-z * z);
        }
        traffic[i] *= swell;
    }
    Buffer air = FilteredNoise(n + overlap, rng, Biquad::HighPass(2500.0f));
    FilterOnce(air, Biquad::LowPass(6500.0f));
    ScaleToRms(air, 1.0f);
    Buffer x = rumble;
    Mix(x, traffic, 0.45f);
    Mix(x, air, 0.06f);
    // Closed only after the swells are applied, so that a car passing at the end also fades over
    // into the beginning.
    x = CrossfadeLoop(x, n);
    // From here the buffer is a loop, so the filter has to be the looping kind or it would open
    // the join again.
    FilterLoop(x, Biquad::LowPass(5000.0f));
    return FinishLoop(std::move(x), 1.05f);
}

// The city's noise heard from the seats: lower bands than outside, a slowly shifting road noise
// and a faint rattle, closed into a loop at the end.
Buffer CabinAmbience() {
    const int n = Samples(seconds::CabinAmbience);
    const int overlap = Samples(1.0f);
    Random rng(22);
    Buffer rumble = FilteredNoise(n + overlap, rng, Biquad::LowPass(110.0f));
    FilterOnce(rumble, Biquad::LowPass(110.0f));
    ScaleToRms(rumble, 1.0f);
    Buffer road = FilteredNoise(n + overlap, rng, Biquad::BandPass(320.0f, 0.8f));
    ScaleToRms(road, 1.0f);
    for (std::size_t i = 0; i < road.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The product of two slow sines drifts without an obvious rhythm and keeps the factor
        // between 0.6 and 1. It need not fit the loop, because the cross-fade follows.
        road[i] *= 0.8f + 0.2f * std::sin(kTwoPi * 0.37f * t) * std::sin(kTwoPi * 0.11f * t);
    }
    // Now and then a fitting rattles.
    Buffer rattle(static_cast<std::size_t>(n + overlap), 0.0f);
    Biquad ring = Biquad::BandPass(2100.0f, 4.0f);
    for (int k = 0; k < 14; ++k) {
        const double at = rng.Range(0.0f, 8.8f);
        const float gain = rng.Range(0.3f, 1.0f);
        AddWrapped(rattle, at, 0.03f,
                   [&](float tau) { return gain * Strike(tau, 0.0005f, 0.004f); });
    }
    for (float& s : rattle) {
        // Short bursts of noise drive a narrow filter, which rings at its own pitch as a loose
        // part would.
        s = ring.Process(s * rng.Bipolar());
    }
    // Set to 0.15 here and mixed at 0.2, the rattle ends at an RMS of 0.03 against the rumble's 1.
    ScaleToRms(rattle, 0.15f);
    Buffer x = rumble;
    Mix(x, road, 0.35f);
    Mix(x, rattle, 0.2f);
    return FinishLoop(CrossfadeLoop(x, n), 1.05f);
}

// Rain loops of `n` samples: a steady hiss of drops and single drops ticking nearby; `roof`
// turns the ticks into the duller drumming on a bus roof.
Buffer Rain(int n, Random& rng, bool roof) {
    const int overlap = Samples(1.0f);
    Buffer hiss = NoiseLoop(n, overlap, rng,
                            roof ? Biquad::BandPass(1400.0f, 0.5f) : Biquad::HighPass(1800.0f));
    FilterLoop(hiss, Biquad::LowPass(roof ? 3000.0f : 9000.0f));
    ScaleToRms(hiss, 1.0f);
    Buffer drops(static_cast<std::size_t>(n), 0.0f);
    Biquad ring = roof ? Biquad::BandPass(700.0f, 1.5f) : Biquad::BandPass(3200.0f, 2.0f);
    const float seconds = static_cast<float>(n) / kRate;
    // Drops are counted by the second, 90 on a roof and 40 outside, so the density does not depend
    // on the length: ten seconds get 900 or 400.
    for (int k = 0; k < static_cast<int>(seconds * (roof ? 90.0f : 40.0f)); ++k) {
        const float gain = rng.Range(0.2f, 1.0f);
        AddWrapped(drops, rng.Range(0.0f, seconds), 0.03f,
                   [&](float tau) { return gain * Strike(tau, 0.0003f, roof ? 0.008f : 0.003f); });
    }
    for (float& d : drops) {
        d = ring.Process(d * (0.6f + 0.4f * rng.Bipolar()));
    }
    ScaleToRms(drops, roof ? 0.7f : 0.35f);
    // The hiss has an RMS of 1, so the drops' level set just above is their share of the rain:
    // twice as much on the roof as outside.
    Mix(hiss, drops, 1.0f);
    return hiss;
}

// Wind: a low roar whose gusts swell and fade, with a whistle riding the strongest.
Buffer Wind(int n, Random& rng, float whistle) {
    Buffer roar = NoiseLoop(n, Samples(1.5f), rng, Biquad::BandPass(380.0f, 0.7f));
    ScaleToRms(roar, 1.0f);
    Buffer sing = NoiseLoop(n, Samples(1.5f), rng, Biquad::BandPass(1250.0f, 6.0f));
    ScaleToRms(sing, 1.0f);
    // Whole cycles over the loop, so the gusts join end to start.
    const float seconds = static_cast<float>(n) / kRate;
    // For a loop of 10 seconds, 2.5 slow cycles round to 3, giving 0.3 Hz, and 6.67 fast ones to
    // 7, giving 0.7 Hz. A loop under 2 seconds would round the slow gust to nothing.
    const float slow = std::round(seconds / 4.0f) / seconds;
    const float fast = std::round(seconds / 1.5f) / seconds;
    for (std::size_t i = 0; i < roar.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float gust =
            0.55f + 0.3f * std::sin(kTwoPi * slow * t) + 0.15f * std::sin(kTwoPi * fast * t + 1.0f);
        // The gust stays between 0.1 and 1. Cubing it for the whistle holds that back until the
        // wind is strong: at 0.5 the roar is halved, but the whistle falls to an eighth.
        roar[i] = roar[i] * gust + sing[i] * whistle * gust * gust * gust;
    }
    return roar;
}

// Starts from the finished city loop and asks for exactly as many samples of rain, so both repeat
// together. The mix has a new peak, so it is finished again.
Buffer RainAmbience() {
    Random rng(23);
    Buffer x = CityAmbience();
    Mix(x, Rain(static_cast<int>(x.size()), rng, false), 0.5f);
    return FinishLoop(std::move(x), 1.05f);
}

Buffer CabinRain() {
    Random rng(24);
    Buffer x = CabinAmbience();
    // The cabin loop is already at its final level while the rain arrives at an RMS of about 1, so
    // even at 0.6 the drumming stands well forward.
    Mix(x, Rain(static_cast<int>(x.size()), rng, true), 0.6f);
    return FinishLoop(std::move(x), 1.05f);
}

Buffer WindAmbience() {
    Random rng(25);
    // Snow deadens the traffic's noise.
    Buffer x = CityAmbience();
    // Applied before the wind is mixed in, so only the traffic is dulled and the wind keeps its
    // top.
    FilterLoop(x, Biquad::LowPass(1200.0f));
    Mix(x, Wind(static_cast<int>(x.size()), rng, 0.25f), 0.9f);
    return FinishLoop(std::move(x), 1.05f);
}

Buffer CabinWind() {
    Random rng(26);
    Buffer x = CabinAmbience();
    Buffer wind = Wind(static_cast<int>(x.size()), rng, 0.12f);
    // The cutoff lies below the whistle's band around 1250 Hz, so inside the bus mostly the roar
    // is left.
    FilterLoop(wind, Biquad::LowPass(900.0f));
    Mix(x, wind, 0.5f);
    return FinishLoop(std::move(x), 1.05f);
}

Buffer BrakeHiss() {
    const int n = Samples(seconds::BrakeHiss);
    Random rng(31);
    Buffer x = FilteredNoise(n, rng, Biquad::HighPass(1800.0f));
    // Soft on top, so it hisses without sizzling.
    FilterOnce(x, Biquad::LowPass(6000.0f));
    FilterOnce(x, Biquad::LowPass(6000.0f));
    FilterOnce(x, Biquad::Peak(3400.0f, 1.0f, 3.0f));
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The slow attack lets the air build up rather than strike, and a long decay follows.
        x[static_cast<std::size_t>(i)] *= Strike(t, 0.025f, 0.45f);
    }
    return FinishShot(std::move(x), 0.002f, 0.25f);
}

// A low thump, two bands of crushed noise and ringing panels are summed sample by sample, then
// small high pings are scattered over the first second.
Buffer Crash() {
    const int n = Samples(seconds::Crash);
    Random rng(41);
    Buffer x(static_cast<std::size_t>(n), 0.0f);
    Buffer crunch = FilteredNoise(n, rng, Biquad::BandPass(900.0f, 0.6f));
    Buffer thud = FilteredNoise(n, rng, Biquad::LowPass(1200.0f));
    // The pitches are not multiples of one another, so they sound like sheet metal and not like a
    // note. Higher modes are quieter and die sooner, from 0.35 at 187 Hz down to 0.07 at 2473 Hz.
    constexpr std::array<Resonance, 6> panels{{{187.0f, 0.35f, 1.0f},
                                               {411.0f, 0.28f, 0.7f},
                                               {733.0f, 0.2f, 0.5f},
                                               {1129.0f, 0.15f, 0.35f},
                                               {1687.0f, 0.1f, 0.22f},
                                               {2473.0f, 0.07f, 0.14f}}};
    std::array<float, 6> phase{};
    for (float& p : phase) {
        // Random phases stop the six modes from rising together into one sharp peak.
        p = rng.Range(0.0f, kTwoPi);
    }
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        float s = 1.6f * Strike(t, 0.001f, 0.08f) * Sine(68.0f, t);
        s += 1.2f * Strike(t, 0.001f, 0.05f) * thud[static_cast<std::size_t>(i)] * 3.0f;
        s += 1.0f * Strike(t, 0.002f, 0.15f) * crunch[static_cast<std::size_t>(i)] * 3.0f;
        for (std::size_t j = 0; j < panels.size(); ++j) {
            s += 0.25f * panels[j].gain * Strike(t, 0.002f, panels[j].decay) *
                 Sine(panels[j].hz, t, phase[j]);
        }
        x[static_cast<std::size_t>(i)] = s;
    }
    // Bits of glass and trim settling.
    for (int k = 0; k < 14; ++k) {
        const double at = rng.Range(0.05f, 0.9f);
        const float hz = rng.Range(2400.0f, 4800.0f);
        const float gain = rng.Range(0.03f, 0.09f);
        AddWrapped(x, at, 0.08f, [&](float tau) {
            return tau > 0.075f ? 0.0f : gain * Strike(tau, 0.0006f, 0.015f) * Sine(hz, tau);
        });
    }
    Normalize(x, 0.0f);
    for (float& s : x) {
        s = Saturate(s, 1.8f);
    }
    // Takes the edge off the harmonics that the saturation has just added.
    FilterOnce(x, Biquad::LowPass(7000.0f));
    FilterOnce(x, Biquad::LowPass(7000.0f));
    return FinishShot(std::move(x), 0.0008f, 0.3f);
}

Buffer Horn() {
    // A major third, each note a brassy stack of harmonics with the diaphragm's brightness
    // around 2 kHz; a twin 1 Hz above each gives a slow beat. Whole-hertz pitches make one
    // second exactly periodic.
    const int n = Samples(seconds::Horn);
    constexpr std::array<int, 4> notes{311, 392, 312, 393};
    constexpr std::array<float, 4> gains{1.0f, 0.9f, 0.3f, 0.27f};
    Buffer x(static_cast<std::size_t>(n), 0.0f);
    // Scattered phases keep the harmonics from lining up into a spike.
    Random rng(35);
    for (std::size_t v = 0; v < notes.size(); ++v) {
        // Harmonics stop below 9 kHz: 28 of them for 311 Hz, the last at 8708, and 22 for 392 Hz.
        for (int h = 1; notes[v] * h < 9000; ++h) {
            const int f = notes[v] * h;
            const float z = (f - 2200.0f) / 800.0f;
            // Amplitude falls with the harmonic's number but is raised up to threefold near 2200
            // Hz. For 311 Hz the seventh harmonic, at 2177, comes out at about 0.52 of the note's
            // gain, where the slope alone would give 0.17.
            const float a = gains[v] * (1.0f + 2.0f * std::exp(-z * z)) / std::pow(h, 0.9f);
            const float phase = rng.Range(0.0f, kTwoPi);
            for (int i = 0; i < n; ++i) {
                x[static_cast<std::size_t>(i)] += a * WholeHzSine(f, i, phase);
            }
        }
    }
    Normalize(x, 0.0f);
    for (float& s : x) {
        // The squared term makes the wave lopsided, 1 becoming 1.15 and -1 becoming -0.85, which
        // adds even harmonics. The offset it brings is removed in FinishLoop.
        s = Saturate(s + 0.15f * s * s, 1.5f);
    }
    FilterLoop(x, Biquad::LowPass(7000.0f));
    return FinishLoop(std::move(x), 1.0f);
}

Buffer IndicatorTick() {
    // A relay: a bright tick, then a softer tock half a cycle later; 85 a minute.
    const int n = Samples(seconds::IndicatorTick);
    Buffer x(static_cast<std::size_t>(n), 0.0f);
    auto relay = [](float scale) {
        // The scale is captured by value, because the inner function is used after the outer call
        // has returned. A scale of 0.8 lowers the 2000 Hz partial to 1600.
        return [scale](float tau) {
            return Strike(tau, 0.0004f, 0.01f) *
                       (Sine(2000.0f * scale, tau) + 0.6f * Sine(3300.0f * scale, tau)) +
                   0.5f * Strike(tau, 0.0005f, 0.012f) * Sine(850.0f * scale, tau);
        };
    };
    AddWrapped(x, 0.005, 0.2f, relay(1.0f));
    Buffer tock(static_cast<std::size_t>(n), 0.0f);
    AddWrapped(tock, 0.355, 0.2f, relay(0.8f));
    Mix(x, tock, 0.8f);
    // Only the level is set. FinishLoop would by default move the start of the loop, and the tick
    // would no longer come right after the sound begins.
    Normalize(x, kLoopPeakDb);
    return x;
}

Buffer ReverseBeeper() {
    const int n = Samples(seconds::ReverseBeeper);
    Buffer x(static_cast<std::size_t>(n), 0.0f);
    AddWrapped(x, 0.0, 0.5f, [](float tau) {
        // Ramps of 6 ms at both ends of the half-second tone; switching a sine on or off at full
        // level would click. Outside the tone the loop stays silent.
        const float env = SmoothStep01(tau / 0.006f) * SmoothStep01((0.5f - tau) / 0.006f);
        return env * (Sine(1000.0f, tau) + 0.18f * Sine(2000.0f, tau) + 0.08f * Sine(3000.0f, tau));
    });
    // The lower level is set directly, since FinishLoop would raise the beeper to the level of the
    // other loops.
    Normalize(x, kBeeperPeakDb);
    return x;
}

Buffer GearShift() {
    const int n = Samples(seconds::GearShift);
    Random rng(51);
    Buffer body = FilteredNoise(n, rng, Biquad::LowPass(1200.0f));
    Buffer click = FilteredNoise(n, rng, Biquad::BandPass(2500.0f, 1.5f));
    Buffer x(static_cast<std::size_t>(n), 0.0f);
    // Adds one knock, made of two low tones, dull noise and a brief click, starting at `start`
    // seconds. The noise is read by position in the clip, so the two knocks use different
    // stretches of it and do not sound copied.
    auto clunk = [&](float start, float gain) {
        for (int i = 0; i < n; ++i) {
            const float tau = static_cast<float>(i) / kRate - start;
            if (tau < 0.0f) {
                continue;
            }
            const auto u = static_cast<std::size_t>(i);
            x[u] +=
                gain * (Strike(tau, 0.002f, 0.05f) * (Sine(95.0f, tau) + 0.5f * Sine(210.0f, tau)) +
                        1.2f * Strike(tau, 0.001f, 0.02f) * body[u] +
                        0.8f * Strike(tau, 0.0005f, 0.006f) * click[u]);
        }
    };
    clunk(0.004f, 1.0f);
    // The second knock comes 111 ms after the first at half its strength, as the lever settles
    // into place.
    clunk(0.115f, 0.5f);
    return FinishShot(std::move(x), 0.001f, 0.06f);
}

Buffer FuelHum() {
    // The pump motor (whole-hertz partials, periodic over the loop) and fuel running through
    // the hose (noise, cross-faded round).
    const int n = Samples(seconds::FuelHum);
    const int overlap = Samples(0.5f);
    Buffer x(static_cast<std::size_t>(n), 0.0f);
    constexpr std::array<float, 6> partials{1.0f, 0.5f, 0.32f, 0.18f, 0.1f, 0.06f};
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        float s = 0.0f;
        for (std::size_t h = 0; h < partials.size(); ++h) {
            // Partials at 100, 200 and so on up to 600 Hz, each weaker than the one before.
            s += partials[h] * WholeHzSine(100 * static_cast<int>(h + 1), i);
        }
        // A faint whine whose strength swings between half and one and a half times its middle.
        // The swing takes two seconds, so the loop closes only if its length is a multiple of two
        // seconds.
        s += 0.05f * (1.0f + 0.5f * Sine(0.5f, t)) * WholeHzSine(620, i);
        x[static_cast<std::size_t>(i)] = s;
    }
    ScaleToRms(x, 1.0f);
    Random rng(61);
    Buffer flow = FilteredNoise(n + overlap, rng, Biquad::BandPass(480.0f, 0.7f));
    Buffer wobble = FilteredNoise(n + overlap, rng, Biquad::LowPass(3.0f));
    ScaleToRms(wobble, 1.0f);
    for (std::size_t i = 0; i < flow.size(); ++i) {
        // The wobble is noise below about 3 Hz at an RMS of 1, so the flow typically varies
        // between 0.6 and 1.4 of its level, like fuel running unevenly.
        flow[i] *= 1.0f + 0.4f * wobble[i];
    }
    flow = CrossfadeLoop(flow, n);
    ScaleToRms(flow, 1.0f);
    Mix(x, flow, 0.5f);
    FilterLoop(x, Biquad::LowPass(3500.0f));
    return FinishLoop(std::move(x), 1.1f);
}

Buffer BusStopChime() {
    // Ding-dong: two soft bars, the second a third lower.
    const int n = Samples(seconds::BusStopChime);
    Buffer x(static_cast<std::size_t>(n), 0.0f);
    // One struck bar: the note itself, with partials at 4 and 10 times its pitch that are weaker
    // and fade much sooner, so only the stroke sounds bright.
    auto bar = [](float hz) {
        return [hz](float tau) {
            return Strike(tau, 0.003f, 0.9f) * Sine(hz, tau) +
                   0.15f * Strike(tau, 0.002f, 0.25f) * Sine(4.0f * hz, tau) +
                   0.04f * Strike(tau, 0.001f, 0.07f) * Sine(10.0f * hz, tau);
        };
    };
    AddWrapped(x, 0.01, 1.9f, bar(MidiHz(76)));
    // Struck while the first is still ringing, so the two notes overlap. Note 76 is about 659 Hz
    // and note 72 about 523 Hz.
    AddWrapped(x, 0.46, 1.9f, bar(MidiHz(72)));
    return FinishShot(std::move(x), 0.001f, 0.25f);
}

Buffer Footsteps() {
    // Four steps on paving: heel, then the scuff of the sole.
    const int n = Samples(seconds::Footsteps);
    Random rng(71);
    // Heel and scuff are continuous noises shaped by separate envelopes. Filtering before the
    // envelope keeps the filter from smearing the sharp start of a step.
    Buffer heel(static_cast<std::size_t>(n), 0.0f);
    for (float& s : heel) {
        s = rng.Bipolar();
    }
    FilterLoop(heel, Biquad::LowPass(900.0f));
    Buffer scuff(static_cast<std::size_t>(n), 0.0f);
    for (float& s : scuff) {
        s = rng.Bipolar();
    }
    FilterLoop(scuff, Biquad::BandPass(2000.0f, 1.0f));
    Buffer envHeel(static_cast<std::size_t>(n), 0.0f);
    Buffer envScuff(static_cast<std::size_t>(n), 0.0f);
    Buffer thump(static_cast<std::size_t>(n), 0.0f);
    for (int k = 0; k < 4; ++k) {
        // Two steps a second, each a little early or late. The lead of 0.02 exceeds the jitter of
        // 0.015, so the first step stays inside the clip.
        const double at = 0.5 * k + 0.02 + 0.015 * rng.Bipolar();
        const float gain = rng.Range(0.75f, 1.0f);
        AddWrapped(envHeel, at, 0.2f,
                   [&](float tau) { return gain * Strike(tau, 0.002f, 0.025f); });
        // The sole touches 60 ms after the heel, with the same gain, so a heavy step is heavy in
        // both parts.
        AddWrapped(envScuff, at + 0.06, 0.2f,
                   [&](float tau) { return gain * Strike(tau, 0.004f, 0.03f); });
        AddWrapped(thump, at, 0.3f,
                   [&](float tau) { return gain * Strike(tau, 0.002f, 0.04f) * Sine(75.0f, tau); });
    }
    Buffer x(static_cast<std::size_t>(n), 0.0f);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = 2.0f * envHeel[i] * heel[i] + 0.9f * envScuff[i] * scuff[i] + 0.6f * thump[i];
    }
    FilterLoop(x, Biquad::HighPass(30.0f));
    FilterLoop(x, Biquad::LowPass(5000.0f));
    // The finishing is done here without FinishLoop, so the wave is not saturated and the steps
    // keep their place in the loop.
    RemoveMean(x);
    Normalize(x, kLoopPeakDb);
    return x;
}

Buffer PneumaticDoor() {
    const int n = Samples(seconds::PneumaticDoor);
    Random rng(81);
    Buffer hiss = FilteredNoise(n, rng, Biquad::HighPass(1500.0f));
    FilterOnce(hiss, Biquad::LowPass(6500.0f));
    FilterOnce(hiss, Biquad::LowPass(6500.0f));
    Buffer slide = FilteredNoise(n, rng, Biquad::LowPass(400.0f));
    ScaleToRms(hiss, 1.0f);
    ScaleToRms(slide, 1.0f);
    Buffer x(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const auto u = static_cast<std::size_t>(i);
        // Air rushes out at the start and again, at about a third of the strength, as the door
        // ends its travel. The shifted times are negative until then, so Strike must give silence
        // for negative times.
        const float burst = Strike(t, 0.01f, 0.12f) + 0.35f * Strike(t - 1.22f, 0.008f, 0.3f);
        // The slide swells in from 0.12 to 0.27 seconds and dies away from 1.08 to 1.2, just when
        // the thunk of the closing stop begins.
        const float travel = SmoothStep01((t - 0.12f) / 0.15f) * SmoothStep01((1.2f - t) / 0.12f);
        const float motor = Sine(140.0f, t) + 0.4f * Sine(280.0f, t) + 0.15f * Sine(420.0f, t);
        const float thunk = Strike(t - 1.2f, 0.002f, 0.06f) * Sine(85.0f, t - 1.2f);
        x[u] = 0.6f * burst * hiss[u] + travel * (0.35f * slide[u] + 0.12f * motor) + 0.9f * thunk;
    }
    return FinishShot(std::move(x), 0.002f, 0.2f);
}

Buffer PressureRelease() {
    // A strong hiss whose pitch sinks as the tank empties, after a low chuff.
    const int n = Samples(seconds::PressureRelease);
    Random rng(91);
    Buffer x(static_cast<std::size_t>(n), 0.0f);
    Biquad band = Biquad::BandPass(5000.0f, 0.8f);
    Biquad chuff = Biquad::LowPass(500.0f);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The filter follows the falling pitch in steps of 64 samples, often enough to glide
        // without working out new coefficients for each sample. Its centre starts at 5000 Hz, is
        // near 3420 after 0.6 seconds and tends to 2500.
        if (i % 64 == 0) {
            band.Retune(Biquad::BandPass(2500.0f + 2500.0f * std::exp(-t / 0.6f), 0.8f));
        }
        const float white = rng.Bipolar();
        // One noise feeds both filters. The chuff's envelope is far shorter than the hiss's, so
        // the low part is heard only at the opening.
        x[static_cast<std::size_t>(i)] = band.Process(white) * Strike(t, 0.015f, 0.7f) +
                                         1.5f * chuff.Process(white) * Strike(t, 0.002f, 0.04f);
    }
    FilterOnce(x, Biquad::LowPass(6500.0f));
    FilterOnce(x, Biquad::LowPass(6500.0f));
    return FinishShot(std::move(x), 0.002f, 0.35f);
}

Buffer KerbThud() {
    // A dull low knock with a rubbery slap on top, gone in a few tenths.
    const int n = Samples(seconds::KerbThud);
    Random rng(95);
    Buffer slap = FilteredNoise(n, rng, Biquad::LowPass(900.0f));
    Buffer x = Render(n, [](float t) {
        // This value is multiplied by t inside the sine, so the pitch heard falls twice as fast:
        // at 0.2 seconds it is 65 here, but the ear gets 70 - 50 * 0.2 = 60 Hz.
        const float sink = 70.0f - 25.0f * t;  // the body settles, the knock sinks
        return Strike(t, 0.003f, 0.09f) * Sine(sink, t) +
               0.45f * Strike(t, 0.002f, 0.035f) * Sine(140.0f, t);
    });
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The slap's envelope is shorter than those of the tones, so it colours only the moment of
        // contact.
        x[static_cast<std::size_t>(i)] += 0.5f * Strike(t, 0.001f, 0.015f) * slap[i];
    }
    return FinishShot(std::move(x), 0.001f, 0.08f);
}

// Three short partials: the lowest rings longest and gives the click some body, while the upper
// ones supply its edge.
Buffer ButtonClick() {
    const int n = Samples(seconds::ButtonClick);
    Buffer x = Render(n, [](float t) {
        return Strike(t, 0.0008f, 0.012f) * Sine(1400.0f, t) +
               0.3f * Strike(t, 0.0005f, 0.006f) * Sine(3100.0f, t) +
               0.4f * Strike(t, 0.001f, 0.02f) * Sine(520.0f, t);
    });
    // The fade-in is only half a millisecond, because a longer one would swallow the attack that
    // makes this a click.
    return FinishShot(std::move(x), 0.0005f, 0.02f);
}

Buffer BlockClick() {
    // A wooden block: inharmonic partials that die fast.
    const int n = Samples(seconds::BlockClick);
    Random rng(101);
    Buffer knock = FilteredNoise(n, rng, Biquad::BandPass(1500.0f, 1.2f));
    Buffer x = Render(n, [](float t) {
        // The upper partials lie at about 2.7 and 4.8 times the lowest. Exact multiples would make
        // it sound like a plucked string instead of wood.
        return Strike(t, 0.0008f, 0.03f) * Sine(820.0f, t) +
               0.5f * Strike(t, 0.0006f, 0.012f) * Sine(2210.0f, t) +
               0.2f * Strike(t, 0.0005f, 0.006f) * Sine(3950.0f, t);
    });
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        x[static_cast<std::size_t>(i)] += 0.8f * Strike(t, 0.0003f, 0.002f) * knock[i];
    }
    return FinishShot(std::move(x), 0.0005f, 0.03f);
}

Buffer CardShuffle() {
    // A riffle that speeds up and slows down, then the deck bridged back together.
    const int n = Samples(seconds::CardShuffle);
    Random rng(111);
    Buffer flick(static_cast<std::size_t>(n), 0.0f);
    double at = 0.05;
    for (int k = 0; k < 44; ++k) {
        const float progress = k / 43.0f;
        // The pause between cards is 28 ms at both ends of the riffle and 12 ms in the middle.
        // Dividing by 43 takes the progress from exactly 0 to exactly 1 over the 44 cards.
        const float gap = 0.028f - 0.016f * std::sin(std::numbers::pi_v<float> * progress);
        const float gain = rng.Range(0.4f, 1.0f);
        AddWrapped(flick, at, 0.02f,
                   [gain](float tau) { return gain * Strike(tau, 0.0003f, 0.0025f); });
        // Jitter of up to a fifth keeps the riffle from buzzing at a steady pitch. Even with each
        // gap at its longest the last card falls at about 0.97 seconds, before the bridge begins
        // at 1.05.
        at += gap * rng.Range(0.8f, 1.2f);
    }
    Buffer paper = FilteredNoise(n, rng, Biquad::BandPass(3500.0f, 0.9f));
    Buffer whoosh = FilteredNoise(n, rng, Biquad::BandPass(1200.0f, 0.5f));
    ScaleToRms(paper, 1.0f);
    ScaleToRms(whoosh, 1.0f);
    Buffer x(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const auto u = static_cast<std::size_t>(i);
        // The whoosh rises from 1.05 to 1.17 seconds, holds briefly, and falls from 1.22 to 1.42.
        const float bridge = SmoothStep01((t - 1.05f) / 0.12f) * SmoothStep01((1.42f - t) / 0.2f);
        x[u] = flick[u] * paper[u] + 0.25f * bridge * whoosh[u];
    }
    FilterLoop(x, Biquad::LowPass(9000.0f));
    // The loop starts and ends in silence; only the very edges need a guard.
    FadeEdges(x, 0.002f, 0.05f);
    Normalize(x, kLoopPeakDb);
    return x;
}

Buffer MusicLoop() {
    // Eight bars at 84 a minute over a gentle progression: a warm pad, a soft electric piano
    // breaking the chords, a round bass, a bell melody and a brushed shaker. Every note that
    // rings past the last bar wraps to the first, so the loop never seams.
    constexpr float kBeat = seconds::MusicBeat;
    constexpr float kBar = 4.0f * kBeat;
    constexpr int kBars = seconds::MusicBars;
    // The clip must last exactly kBars bars, or notes that wrap round would come in off the beat.
    const int n = Samples(seconds::MusicLoop);
    // The bass and the four chord tones are MIDI note numbers; the table holds one chord for each
    // bar.
    struct Chord {
        int bass;
        std::array<int, 4> tones;
    };
    constexpr std::array<Chord, kBars> chords{{{36, {52, 55, 59, 62}},
                                               {45, {52, 55, 57, 60}},
                                               {38, {53, 57, 60, 64}},
                                               {43, {53, 57, 60, 62}},
                                               {36, {52, 55, 59, 62}},
                                               {40, {55, 59, 62, 64}},
                                               {41, {57, 60, 64, 67}},
                                               {43, {55, 60, 62, 65}}}};
    // `eighth` is the position in the bar counted from 0, and `eighths` is the length. The entry
    // {0, 3, 74, 1} starts one and a half beats into the first bar and lasts half a beat.
    struct Note {
        int bar, eighth, midi, eighths;
    };
    constexpr std::array<Note, 26> melody{
        {{0, 0, 76, 3}, {0, 3, 74, 1}, {0, 4, 72, 4}, {1, 0, 69, 2}, {1, 2, 72, 2}, {1, 4, 76, 4},
         {2, 0, 74, 3}, {2, 3, 72, 1}, {2, 4, 69, 2}, {2, 6, 72, 2}, {3, 0, 74, 6}, {3, 6, 67, 2},
         {4, 0, 76, 3}, {4, 3, 79, 1}, {4, 4, 81, 4}, {5, 0, 79, 2}, {5, 2, 76, 2}, {5, 4, 74, 4},
         {6, 0, 72, 3}, {6, 3, 74, 1}, {6, 4, 76, 2}, {6, 6, 69, 2}, {7, 0, 74, 4}, {7, 4, 72, 2},
         {7, 6, 74, 2}, {7, 7, 74, 1}}};
    // The pad, the piano and the shaker draw from this one generator in turn, so a change to the
    // pad's draws also alters the two after it.
    Random rng(121);

    // Pad: three detuned oscillators per tone from a soft harmonic table.
    constexpr int kTable = 2048;
    Buffer table(kTable, 0.0f);
    // Ten harmonics falling off with the power 1.6: the second has about 0.33 of the first and the
    // tenth about 0.025, which keeps the pad mellow.
    for (int h = 1; h <= 10; ++h) {
        for (int i = 0; i < kTable; ++i) {
            table[static_cast<std::size_t>(i)] +=
                std::sin(kTwoPi * h * i / kTable) / std::pow(static_cast<float>(h), 1.6f);
        }
    }
    auto lookup = [&table](double phase) {
        const double p = (phase - std::floor(phase)) * kTable;
        const auto i = static_cast<int>(p);
        const auto frac = static_cast<float>(p - i);
        const float a = table[static_cast<std::size_t>(i)];
        // Wraps to the first entry after the last, so this table needs no extra one at its end.
        const float b = table[static_cast<std::size_t>((i + 1) % kTable)];
        return a + (b - a) * frac;
    };
    Buffer pad(static_cast<std::size_t>(n), 0.0f);
    for (int b = 0; b < kBars; ++b) {
        std::vector<std::pair<double, double>> oscillators;  // phase offset, cycles per second
        for (int tone : chords[static_cast<std::size_t>(b)].tones) {
            // Offsets in hundredths of a semitone. At 440 Hz they give 440, about 441.5 and about
            // 438.2 Hz, which drift against each other and make the pad shimmer.
            for (float cents : {0.0f, 6.0f, -7.0f}) {
                // Each oscillator starts at a random point of its cycle; starting together, all
                // twelve of a chord would add up to a surge.
                oscillators.emplace_back(rng.Uniform(),
                                         MidiHz(tone) * std::pow(2.0f, cents / 1200.0f));
            }
        }
        AddWrapped(pad, b * kBar, kBar + 1.2f, [&](float tau) {
            // The chord swells in over 0.7 seconds, holds to the end of its bar and then dies away
            // under the next chord's swell. At the end of the window, 1.2 seconds later, only
            // about 3 percent is left.
            const float env =
                SmoothStep01(tau / 0.7f) * (tau < kBar ? 1.0f : std::exp(-(tau - kBar) / 0.35f));
            float s = 0.0f;
            for (const auto& [offset, hz] : oscillators) {
                s += lookup(offset + hz * tau);
            }
            return env * s;
        });
    }
    FilterLoop(pad, Biquad::LowPass(2200.0f));

    // Electric piano: a decaying FM tone, one chord tone per beat.
    Buffer keys(static_cast<std::size_t>(n), 0.0f);
    // The order in which the chord's tones are played. With the octave added, the first bar gives
    // notes 64, 71, 67 and 74.
    constexpr std::array<int, 4> pattern{0, 2, 1, 3};
    for (int b = 0; b < kBars; ++b) {
        for (int beat = 0; beat < 4; ++beat) {
            const int tone =
                chords[static_cast<std::size_t>(b)].tones[pattern[static_cast<std::size_t>(beat)]] +
                12;
            const float hz = MidiHz(tone);
            const float velocity = (beat == 0 ? 0.8f : 0.6f) * rng.Range(0.9f, 1.0f);
            AddWrapped(keys, b * kBar + beat * kBeat, 2.2f, [=](float tau) {
                // The modulation fades faster than the note, so the stroke is bright and the tail
                // almost a pure sine. The index is in radians and TableSine takes cycles, hence
                // the division by kTwoPi below.
                const float index = 1.4f * std::exp(-tau / 0.25f);
                return velocity * Strike(tau, 0.003f, 0.8f) *
                       TableSine(double(hz) * tau + index / kTwoPi * TableSine(double(hz) * tau));
            });
        }
    }

    // Bass: the root on beats one and three, the fifth leading on.
    Buffer bass(static_cast<std::size_t>(n), 0.0f);
    for (int b = 0; b < kBars; ++b) {
        const int root = chords[static_cast<std::size_t>(b)].bass;
        // Each entry gives the start and the length in beats, then the note. The last one, seven
        // semitones up, fills the final eighth of the bar.
        const std::array<std::tuple<float, float, int>, 3> hits{
            {{0.0f, 1.9f, root}, {2.0f, 1.4f, root}, {3.5f, 0.45f, root + 7}}};
        for (const auto& [beat, beats, midi] : hits) {
            const float hz = MidiHz(midi);
            const float length = beats * kBeat;
            AddWrapped(bass, b * kBar + beat * kBeat, length + 0.1f, [=](float tau) {
                // The release starts at `length` and reaches zero 0.08 seconds later, inside the
                // window of length + 0.1, so the note is never cut off while it still sounds.
                const float env = SmoothStep01(tau / 0.008f) *
                                  (0.55f + 0.45f * std::exp(-tau / 0.3f)) *
                                  SmoothStep01((length + 0.08f - tau) / 0.08f);
                return env * (TableSine(double(hz) * tau) + 0.3f * TableSine(2.0 * hz * tau) +
                              0.08f * TableSine(3.0 * hz * tau));
            });
        }
    }

    // Bell melody.
    Buffer bell(static_cast<std::size_t>(n), 0.0f);
    for (const Note& note : melody) {
        const float hz = MidiHz(note.midi);
        const float hold = note.eighths * 0.5f * kBeat;
        AddWrapped(bell, note.bar * kBar + note.eighth * 0.5f * kBeat, hold + 1.2f, [=](float tau) {
            // Full level while the note is held, then a quick fade. After the 1.2 seconds that the
            // window allows, less than 1 percent is left.
            const float release = tau < hold ? 1.0f : std::exp(-(tau - hold) / 0.25f);
            return release * (Strike(tau, 0.004f, 0.9f) * TableSine(double(hz) * tau) +
                              0.25f * Strike(tau, 0.002f, 0.3f) * TableSine(2.0 * hz * tau) +
                              0.08f * Strike(tau, 0.001f, 0.1f) * TableSine(4.0 * hz * tau));
        });
    }

    // Soft kick on one and three, shaker on the eighths.
    Buffer drums(static_cast<std::size_t>(n), 0.0f);
    Buffer shake = FilteredNoise(n, rng, Biquad::HighPass(6500.0f));
    FilterLoop(shake, Biquad::LowPass(11000.0f));
    Buffer shakeEnv(static_cast<std::size_t>(n), 0.0f);
    // One accent for each eighth of the bar; those between the beats are about twice as strong,
    // which gives the shaker its lilt.
    constexpr std::array<float, 8> accents{0.35f, 0.7f, 0.4f, 0.75f, 0.35f, 0.7f, 0.45f, 0.8f};
    for (int b = 0; b < kBars; ++b) {
        for (int e = 0; e < 8; ++e) {
            const float gain = accents[static_cast<std::size_t>(e)];
            AddWrapped(shakeEnv, b * kBar + e * 0.5f * kBeat, 0.2f,
                       [gain](float tau) { return gain * Strike(tau, 0.003f, 0.03f); });
        }
        for (int beat : {0, 2}) {
            AddWrapped(drums, b * kBar + beat * kBeat, 0.6f, [](float tau) {
                // The phase is the frequency summed over time, for a pitch of 50 + 60 * exp(-tau /
                // 0.03): the kick starts at 110 Hz and drops quickly to 50. Putting the falling
                // pitch straight into a sine would bend it wrongly.
                const float phase =
                    kTwoPi * (50.0f * tau + 60.0f * 0.03f * (1.0f - std::exp(-tau / 0.03f)));
                return Strike(tau, 0.002f, 0.16f) * std::sin(phase);
            });
        }
    }
    for (std::size_t i = 0; i < drums.size(); ++i) {
        drums[i] = 0.5f * drums[i] + 0.5f * shakeEnv[i] * shake[i];
    }

    // The raw layers differ widely in level, the pad being a sum of twelve oscillators. At equal
    // RMS, the gains below alone decide the balance.
    ScaleToRms(pad, 1.0f);
    ScaleToRms(keys, 1.0f);
    ScaleToRms(bass, 1.0f);
    ScaleToRms(bell, 1.0f);
    ScaleToRms(drums, 1.0f);
    Buffer x = pad;
    for (float& s : x) {
        s *= 0.55f;
    }
    Mix(x, keys, 0.45f);
    Mix(x, bass, 0.6f);
    Mix(x, bell, 0.42f);
    Mix(x, drums, 0.25f);
    FilterLoop(x, Biquad::LowPass(10000.0f));
    // Not treated as steady: the music has to begin on its first beat, not at its quietest point.
    return FinishLoop(std::move(x), 1.1f, false);
}

}  // namespace kerbside::synth
