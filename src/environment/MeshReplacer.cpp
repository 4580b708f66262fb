#include "environment/MeshReplacer.h"

#include "core/PrefKeys.h"
#include "environment/Weather.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/MeshRenderer.h"

namespace kerbside {

void MeshReplacer::Start() {
    renderer_ = gameObject()->GetComponent<MeshRenderer>();
    const int mode = PlayerPrefs::GetInt(keys::Mode, 0);
    // The weather switcher has already warned about a stored value out of range.
    const Weather weather = WeatherFromStored(PlayerPrefs::GetInt(keys::Weather, 0));
    std::shared_ptr<Material> chosen;
    if (mode == 0) {
        chosen = DayMaterial;
    } else if (mode >= 1 && mode <= 3) {
        chosen = weather == Weather::Day         ? DayMaterial
                 : weather == Weather::NightRain ? NightMaterial
                                                 : SnowMaterial;
    }
    // An unknown mode, or a material the scene left out, keeps the mesh as it was built.
    if (renderer_ && chosen) {
        renderer_->SetMaterial(chosen);
    }
}

}  // namespace kerbside
