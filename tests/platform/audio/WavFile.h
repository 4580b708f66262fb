/*
 * Loads a 16-bit mono PCM WAV file into float samples so that tests can measure a dump.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace kerbside::testing {

// Reads the 16-bit mono WAV files the audio dump writes; empty on any mismatch.
struct Wav {
    int rate = 0;
    std::vector<float> samples;
};

inline Wav ReadWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
               std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
    };
    auto u16 = [&](std::size_t at) { return std::uint16_t(bytes[at] | bytes[at + 1] << 8); };
    Wav wav;
    // The size test comes first, so the header reads after it stay inside the buffer. Offsets 20,
    // 22 and 34 hold the format (1 is PCM), the channel count and the bits per sample.
    if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        u16(20) != 1 || u16(22) != 1 || u16(34) != 16) {
        return wav;
    }
    const std::uint32_t dataBytes = u32(40);
    if (44 + std::size_t(dataBytes) > bytes.size()) {
        return wav;
    }
    wav.rate = static_cast<int>(u32(24));
    for (std::size_t i = 44; i + 1 < 44 + std::size_t(dataBytes); i += 2) {
        // The cast restores the sign: 0xFFFF becomes -1, and -32768 lands just below -1.0.
        wav.samples.push_back(static_cast<std::int16_t>(u16(i)) / 32767.0f);
    }
    return wav;
}

}  // namespace kerbside::testing
