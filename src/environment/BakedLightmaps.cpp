/*
 * Bakes lightmaps and weather covers, remembering the last result so that an equal request gets
 * the same textures back at once. Requests are compared by value; on a mismatch the light is baked
 * once, each look is made from that bake, and the result becomes the kept set. One lock spans the
 * whole call, so a second caller waits for a running bake and can then reuse it.
 */
#include "environment/BakedLightmaps.h"

#include <chrono>
#include <mutex>

#include <spdlog/spdlog.h>

namespace kerbside {
namespace {

struct Kept {
    LightBakeInput input;
    std::vector<LightmapLook> looks;
    bool covers = false;
    BakedLightmaps maps;
};

}  // namespace

BakedLightmaps BakeLightmaps(const LightBakeInput& input, const std::vector<LightmapLook>& looks,
                             bool covers) {
    // Scene content may be prepared on a worker thread.
    static std::mutex guard;
    static std::unique_ptr<Kept> kept;
    const std::lock_guard lock(guard);
    if (kept && kept->covers == covers && kept->looks == looks && kept->input == input) {
        spdlog::info("Lightmaps {}x{} kept from the last load", kept->maps.width,
                     kept->maps.height);
        return kept->maps;
    }
    // The old set goes first, so two never take memory at once.
    kept.reset();
    const auto started = std::chrono::steady_clock::now();
    const LightBake bake = BakeLight(input);
    BakedLightmaps maps{bake.width, bake.height};
    for (const LightmapLook& look : looks) {
        maps.lightmaps.push_back(MakeLightmap(bake, look));
    }
    if (covers) {
        maps.wet = MakeCover(bake, CoverKind::Wet);
        maps.snow = MakeCover(bake, CoverKind::Snow);
    }
    const auto took =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
    spdlog::info("Lightmaps {}x{} baked in {:.0f} ms", bake.width, bake.height, took.count());
    kept = std::make_unique<Kept>(Kept{input, looks, covers, std::move(maps)});
    // The copy shares its textures with the kept set, so dropping that set later does not free
    // maps a scene still holds.
    return kept->maps;
}

}  // namespace kerbside
